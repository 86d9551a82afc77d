/*
 * Edits a bound text field: refresh shows the field's value, and each edit, upper-cased first when
 * asked, is written at once through commit.
 */
#include "forms/DbEdit.h"

#include "forms/FieldText.h"
#include "forms/UpperCase.h"

namespace forms {

DbEdit::DbEdit(QWidget* parent) : QLineEdit(parent), m_link(new FieldLink(this, [this] { refresh(); })) {
    connect(this, &QLineEdit::textEdited, this, &DbEdit::edited);
}

void DbEdit::bind(data::Dataset& dataset, const QString& field) {
    m_link->bind(&dataset, field);
}

void DbEdit::refresh() {
    const QString t = fieldText(m_link->value());
    if (t != text())
        setText(t);
    // The edit is read-only only when it is bound to a field that cannot be written.
    setReadOnly(!m_link->canWrite() && m_link->dataset());
}

void DbEdit::edited(const QString& typed) {
    if (m_upper)
        raiseTyped(*this, typed);
    try {
        commit();
    } catch (const std::exception&) {
        refresh(); // the row refused the change; show what it holds
    }
}

QString DbEdit::commit() {
    // Empty text writes a null value, not an empty string.
    m_link->write(text().isEmpty() ? QVariant() : QVariant(text()));
    return {};
}

} // namespace forms
