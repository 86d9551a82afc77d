/*
 * Keeps a check box and a bound field in step: the field link's callback refreshes the box from
 * the field, and each click writes the box's state back through commit.
 */
#include "forms/DbCheckBox.h"

#include "forms/FieldText.h"

namespace forms {

DbCheckBox::DbCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent), m_link(new FieldLink(this, [this] { refresh(); })) {
    connect(this, &QCheckBox::clicked, this, [this] {
        try {
            commit();
        } catch (const std::exception&) {
            // When the write throws, the box is reset to show what the field holds.
            refresh();
        }
    });
}

void DbCheckBox::bind(data::Dataset& dataset, const QString& field) {
    m_link->bind(&dataset, field);
}

void DbCheckBox::refresh() {
    const bool on = forms::isChecked(m_link->value());
    if (on != QCheckBox::isChecked())
        setChecked(on);
    // An unbound box stays enabled; a bound one is greyed only when its field cannot be written.
    setEnabled(m_link->canWrite() || !m_link->dataset());
}

QString DbCheckBox::commit() {
    if (m_link->fieldType() == QMetaType::Bool)
        m_link->write(QCheckBox::isChecked());
    else
        m_link->write(QCheckBox::isChecked() ? 1 : 0);
    return {};
}

} // namespace forms
