#include "forms/Ui.h"

#include "db/DbError.h"

namespace forms {

void Ui::error(const db::DbError& e) {
    error(e.text());
}

} // namespace forms
