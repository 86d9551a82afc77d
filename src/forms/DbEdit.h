// A text edit bound to one field; names, series and letter indexes use the upper-case form.
#pragma once

#include "forms/FieldLink.h"

#include <QLineEdit>

namespace forms {

class DbEdit : public QLineEdit, public DataControl {
    Q_OBJECT
public:
    explicit DbEdit(QWidget* parent = nullptr);
    void bind(data::Dataset& dataset, const QString& field);
    // Every letter typed is taken in upper case ("Ёлкин" becomes "ЁЛКИН").
    void setUpperCase(bool upper) { m_upper = upper; }
    bool upperCase() const { return m_upper; }
    FieldLink& link() { return *m_link; }

    void refresh() override;
    QString commit() override;

private:
    void edited(const QString& text);
    FieldLink* m_link;
    bool m_upper = false;
};

} // namespace forms
