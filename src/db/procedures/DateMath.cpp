/*
 * Converts registry date text and read or bound values into QDate, checks whole-number text, and
 * shifts a date by years, months and days. retdatr and the forecast code build their date work on
 * these helpers.
 */
#include "db/procedures/DateMath.h"

#include <QDateTime>
#include <QRegularExpression>

namespace db::procedures {

// Years are folded into months before one addMonths call, so 29.02.2020 plus one year gives
// 28.02.2021, and 31.01.2021 plus one month gives 28.02.2021; the days are added after the clamp.
// An invalid date stays invalid.
QDate addAge(const QDate& date, int years, int months, int days) {
    if (!date.isValid())
        return {};
    // QDate::addMonths clamps to the month's last day, which is the registry's rule.
    return date.addMonths(years * 12 + months).addDays(days);
}

QDate parseDate(const QString& text) {
    // Both patterns are anchored. The time part is matched only so that it is allowed: only group
    // 1 is converted, so "2021-03-05 14:30" gives 5 March 2021, while "2021-3-5" does not match
    // and gives an empty date.
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})([ T]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?$"));
    static const QRegularExpression russian(
        QStringLiteral("^(\\d{1,2}\\.\\d{1,2}\\.\\d{4})( \\d{1,2}:\\d{2}(:\\d{2})?)?$"));
    const QString t = text.trimmed();
    if (const auto m = iso.match(t); m.hasMatch())
        return QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
    // The d.M.yyyy form accepts one or two digits ("5.3.2021"). fromString still rejects an
    // impossible day such as 31.02.2021, which gives an invalid date.
    if (const auto m = russian.match(t); m.hasMatch())
        return QDate::fromString(m.captured(1), QStringLiteral("d.M.yyyy"));
    return {};
}

QDate toDate(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    default:
        return parseDate(value.toString());
    }
}

// toInt refuses fractions and values outside int ("1.5", "99999999999"), which give nullopt; " 12
// " gives 12.
std::optional<int> parseWholeNumber(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

} // namespace db::procedures
