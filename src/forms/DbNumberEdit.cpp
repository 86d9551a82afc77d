/*
 * Edits a bound numeric field as text and writes it on every edit: commit converts the text to a
 * whole or decimal number by the field's type, and returns a message for text that does not
 * convert.
 */
#include "forms/DbNumberEdit.h"

#include "forms/FieldText.h"

#include <QLocale>
#include <QRegularExpressionValidator>

namespace forms {

DbNumberEdit::DbNumberEdit(QWidget* parent)
    : QLineEdit(parent), m_link(new FieldLink(this, [this] { refresh(); })) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*([.,]\\d*)?")), this));
    connect(this, &QLineEdit::textEdited, this, [this] {
        try {
            m_link->beginEdit();
            commit();
        } catch (const std::exception&) {
            refresh();
        }
    });
}

void DbNumberEdit::bind(data::Dataset& dataset, const QString& field) {
    m_link->bind(&dataset, field);
}

bool DbNumberEdit::integral() const {
    const QMetaType::Type t = m_link->fieldType();
    return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UnknownType;
}

void DbNumberEdit::refresh() {
    const QString t = fieldText(m_link->value());
    if (t != text())
        setText(t);
    setReadOnly(!m_link->canWrite() && m_link->dataset());
}

QString DbNumberEdit::commit() {
    QString t = text().trimmed();
    if (t.isEmpty()) {
        m_link->write(QVariant());
        return {};
    }
    // A comma is taken as the decimal point, so "3,5" is written as 3.5 to a decimal field.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    if (integral()) {
        const qlonglong n = t.toLongLong(&ok);
        if (ok)
            m_link->write(n);
    } else {
        const double d = t.toDouble(&ok);
        if (ok)
            m_link->write(d);
    }
    if (!ok)
        return QStringLiteral("«%1»: неверное число").arg(text());
    return {};
}

} // namespace forms
