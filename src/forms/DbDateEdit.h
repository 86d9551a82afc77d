// A date edit bound to one field: typed as dd.MM.yyyy (two-digit years read as 1950 to 2049),
// with a calendar to pick from.
#pragma once

#include "forms/FieldLink.h"

#include <QDate>
#include <QLineEdit>

namespace forms {

class DbDateEdit : public QLineEdit, public DataControl {
    Q_OBJECT
public:
    explicit DbDateEdit(QWidget* parent = nullptr);
    void bind(data::Dataset& dataset, const QString& field);
    FieldLink& link() { return *m_link; }

    // Sets the date as if picked from the calendar.
    void pick(const QDate& date);

    void refresh() override;
    QString commit() override;

private:
    void showCalendar();
    void write(const QDate& date);
    FieldLink* m_link;
};

} // namespace forms
