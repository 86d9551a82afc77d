// Calendar arithmetic of the registry: ages and intervals given as years, months and days, with the
// month-end rule (31 January plus one month is the last day of February).
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace db::procedures {

// Adds years and months together (a year is twelve months), keeping the day where the target month
// has it and taking that month's last day otherwise; then adds the days. Negative amounts go back.
QDate addAge(const QDate& date, int years, int months, int days);
inline QDate subtractAge(const QDate& date, int years, int months, int days) {
    return addAge(date, -years, -months, -days);
}

// A date as the registry writes it: dd.MM.yyyy, yyyy-MM-dd, with or without a time. Empty when the
// text is not a date.
QDate parseDate(const QString& text);
// A date from a value read or bound: QDate, QDateTime or text.
QDate toDate(const QVariant& value);

// A whole number written as text (spaces around allowed); nothing for anything else.
std::optional<int> parseWholeNumber(const QString& text);

} // namespace db::procedures
