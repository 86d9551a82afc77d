/*
 * Parses typed dates in a day-month-year order and formats dates as dd.MM.yyyy. Blank or
 * separator-only text parses to an invalid QDate, meaning no date, while text that is not a date
 * gives std::nullopt. Two-digit years are placed in a century by twoDigitYearBase.
 */
#include "forms/DateText.h"

#include <QRegularExpression>

namespace forms {

namespace {
int fullYear(int year, int digits) {
    if (digits > 2)
        return year;
    // Two-digit years name the century window a living person's dates fall into.
    const int y = twoDigitYearBase % 100 <= year ? 1900 + year : 2000 + year;
    return y;
}
} // namespace

std::optional<QDate> parseDateText(const QString& text) {
    const QString t = text.trimmed();
    static const QRegularExpression blank(QStringLiteral("^[ ._/-]*$"));
    if (blank.match(t).hasMatch())
        return QDate();
    static const QRegularExpression separated(
        QStringLiteral("^(\\d{1,2})\\s*[./-]\\s*(\\d{1,2})\\s*[./-]\\s*(\\d{1,4})$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
    QRegularExpressionMatch m = separated.match(t);
    // The compact form is six or eight digits with no separators, such as 010203 or 01022003, read
    // as day, month and year.
    if (!m.hasMatch())
        m = compact.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const int day = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const QString y = m.captured(3);
    // A three-digit year matches the separated form but is rejected here as ambiguous.
    if (y.size() == 3)
        return std::nullopt;
    const QDate d(fullYear(y.toInt(), int(y.size())), month, day);
    // An impossible day, such as 31.02, fails QDate's check and gives std::nullopt.
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString dateText(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace forms
