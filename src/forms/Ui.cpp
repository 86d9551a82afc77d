/*
 * Runs work with its failures turned into error messages, the text chosen by the kind of failure.
 */
#include "forms/Ui.h"

#include "data/Dataset.h"
#include "db/DbError.h"

namespace forms {

void Ui::error(const db::DbError& e) {
    error(e.text());
}

bool Ui::guarded(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const data::Refusal& r) {
        error(r.message());
    } catch (const db::DbError& e) {
        error(e);
    } catch (const std::exception& e) {
        error(QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace forms
