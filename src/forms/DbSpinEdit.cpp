#include "forms/DbSpinEdit.h"

namespace forms {

DbSpinEdit::DbSpinEdit(QWidget* parent)
    : QSpinBox(parent), m_link(new FieldLink(this, [this] { refresh(); })) {
    // The value below the range stands for an empty field.
    setRange(-1, 9999);
    setSpecialValueText(QStringLiteral(" "));
    connect(this, &QSpinBox::valueChanged, this, [this] {
        if (m_showing)
            return;
        try {
            commit();
        } catch (const std::exception&) {
            refresh(); // the row refused the value; show what it holds
        }
    });
}

void DbSpinEdit::bind(data::Dataset& dataset, const QString& field) {
    m_link->bind(&dataset, field);
}

void DbSpinEdit::refresh() {
    m_showing = true;
    const QVariant v = m_link->value();
    setValue(v.isNull() || !v.isValid() ? minimum() : v.toInt());
    setReadOnly(m_link->dataset() && !m_link->canWrite());
    m_showing = false;
}

QString DbSpinEdit::commit() {
    if (!m_link->canWrite())
        return {};
    m_link->write(value() == minimum() && !specialValueText().isEmpty() ? QVariant() : QVariant(value()));
    return {};
}

} // namespace forms
