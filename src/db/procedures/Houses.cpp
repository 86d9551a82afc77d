/*
 * Parses a comma-separated house list into one text per house, orders house texts naturally, and
 * writes stored house texts back as one line with runs of consecutive plain numbers collapsed to
 * ranges. keyOf splits a text into its leading number and the rest, and houseLess, parseHouseList
 * and formatHouseList all order by that key. spHOUSES replaces a site street's UCH_ALL rows with a
 * parsed list. RETHOUSES returns the stored houses of a site street in list form as a single
 * value.
 */
#include "db/procedures/Houses.h"

#include "db/procedures/Catalogue.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace db::procedures {

namespace {

// What one stored house number is made of, for ordering and for writing runs as ranges.
struct HouseKey {
    // The int maximum is a sentinel, so plain() has to test it besides an empty rest.
    int number = std::numeric_limits<int>::max(); // texts without a leading number go last
    QString rest;
    bool plain() const { return rest.isEmpty() && number != std::numeric_limits<int>::max(); }
};

// Counts leading ASCII digits of the trimmed text: "12А" gives 12 and "А", "А5" gives the sentinel
// and "А5", and ten or more digits also keep the whole text as rest.
HouseKey keyOf(const QString& text) {
    const QString t = text.trimmed();
    qsizetype digits = 0;
    while (digits < t.size() && t.at(digits).unicode() >= '0' && t.at(digits).unicode() <= '9')
        ++digits;
    HouseKey k;
    // Up to nine digits count as a number; the server's definition reads them the same way.
    if (digits > 0 && digits <= 9) {
        // Nine digits at most (999999999) always fit an int, so toInt cannot overflow here.
        const int n = t.left(digits).toInt();
        k.number = n;
        k.rest = t.mid(digits);
    } else {
        k.rest = t;
    }
    return k;
}

// A house number fits the stored column (ten characters) with room to spare.
constexpr int MaxHouseNumber = 99999;
// A range longer than this is a typing error rather than a street.
constexpr int MaxRangeLength = 2000;

DbError badList(const QString& item) {
    return DbError(QStringLiteral("Неверный список домов: «%1». Номера домов перечисляются через запятую, "
                                  "например: 1, 3-9, 12А, 14/1")
                       .arg(item));
}

} // namespace

// Numbers decide first, then the rest by QString's code-unit order: "2" before "10", "12" before
// "12А" since the empty rest is smallest, and texts without a leading number come after all
// numbered ones.
bool houseLess(const QString& a, const QString& b) {
    const HouseKey ka = keyOf(a);
    const HouseKey kb = keyOf(b);
    if (ka.number != kb.number)
        return ka.number < kb.number;
    return ka.rest < kb.rest;
}

QStringList parseHouseList(const QString& list) {
    // One to five digits, then optionally one letter (Cyrillic or Latin, either case) or a slash
    // with one to four digits; "14 / 1" matches.
    static const QRegularExpression single(QStringLiteral("^(\\d{1,5})\\s*([А-ЯЁA-Z]|/\\s*\\d{1,4})?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression range(QStringLiteral("^(\\d{1,5})\\s*-\\s*(\\d{1,5})$"));
    QStringList houses;
    // A blank list means no houses; without this its single empty item would fail both patterns
    // and throw.
    if (list.trimmed().isEmpty())
        return houses;
    // Any item that fails, such as the empty one in "1,,2" or after a trailing comma, throws, so
    // nothing is returned from a partly bad list.
    for (const QString& raw : list.split(QLatin1Char(','))) {
        const QString item = raw.trimmed();
        if (const auto m = range.match(item); m.hasMatch()) {
            const int from = m.captured(1).toInt();
            const int to = m.captured(2).toInt();
            // "5-5" and "9-3" are rejected, as is any range spanning more than MaxRangeLength;
            // "3-9" expands to the seven texts 3 through 9.
            if (from < 1 || to <= from || to - from > MaxRangeLength)
                throw badList(item);
            for (int n = from; n <= to; ++n)
                houses << QString::number(n);
        } else if (const auto s = single.match(item); s.hasMatch()) {
            const int n = s.captured(1).toInt();
            if (n < 1 || n > MaxHouseNumber)
                throw badList(item);
            // Upper case and removed spaces normalise the suffix: "12а" becomes "12А", "14 / 1"
            // becomes "14/1", and QString::number drops leading zeros ("007" becomes "7").
            QString suffix = s.captured(2).toUpper();
            suffix.remove(QLatin1Char(' '));
            houses << QString::number(n) + suffix;
        } else {
            throw badList(item);
        }
    }
    std::sort(houses.begin(), houses.end(), houseLess);
    // std::unique only drops adjacent equals; the sort by houseLess puts equal texts next to each
    // other, since they have equal keys.
    houses.erase(std::unique(houses.begin(), houses.end()), houses.end());
    return houses;
}

QString formatHouseList(const QStringList& houses) {
    QStringList sorted;
    for (const QString& h : houses) {
        if (!h.trimmed().isEmpty())
            sorted << h.trimmed();
    }
    std::sort(sorted.begin(), sorted.end(), houseLess);
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());

    QStringList parts;
    // Each pass writes one group, from i to j, and resumes after it.
    for (qsizetype i = 0; i < sorted.size();) {
        const HouseKey first = keyOf(sorted[i]);
        qsizetype j = i;
        if (first.plain()) {
            while (j + 1 < sorted.size()) {
                const HouseKey next = keyOf(sorted[j + 1]);
                // A run grows only while the next text is plain and exactly one more: sorted
                // "1","2","3","5","5А" gives "1-3, 5, 5А".
                if (!next.plain() || next.number != keyOf(sorted[j]).number + 1)
                    break;
                ++j;
            }
        }
        if (j > i)
            parts << QStringLiteral("%1-%2").arg(first.number).arg(keyOf(sorted[j]).number);
        else
            parts << (first.plain() ? QString::number(first.number) : sorted[i]);
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

QString siteStreetHouses(Connection& c, int siteId, const QString& streetCode) {
    QSqlQuery q = c.exec(
        QStringLiteral("SELECT DOM FROM UCH_ALL WHERE UCH_ID = :UCH_ID AND STREET_CODE = :STREET_CODE"),
        {{u"UCH_ID"_s, siteId}, {u"STREET_CODE"_s, streetCode}});
    QStringList houses;
    while (q.next())
        houses << q.value(0).toString();
    return formatHouseList(houses);
}

namespace {

ProcResult spHouses(Connection& c, const QVariantList& a) {
    // Arguments come in the order declared in addHouses: UCH_ID, STREET_CODE, STREET_ID, HOUSES.
    if (a[0].isNull() || a[1].toString().trimmed().isEmpty())
        throw DbError(QStringLiteral("spHOUSES: не заданы участок и код улицы, дома не записаны"));
    // The whole list is checked before anything is touched.
    const QStringList houses = parseHouseList(a[3].toString());
    const QVariantMap street{{u"UCH_ID"_s, a[0]}, {u"STREET_CODE"_s, a[1]}};
    // Rows of the site street are replaced, not merged: the old ones go first, then one row per
    // parsed house.
    c.exec(QStringLiteral("DELETE FROM UCH_ALL WHERE UCH_ID = :UCH_ID AND STREET_CODE = :STREET_CODE"),
           street);
    QVariantMap row = street;
    row.insert(QStringLiteral("STREET_ID"), a[2]);
    const QString insert = QStringLiteral("INSERT INTO UCH_ALL (UCH_ID, STREET_CODE, STREET_ID, DOM) "
                                          "VALUES (:UCH_ID, :STREET_CODE, :STREET_ID, :DOM)");
    // An empty list keeps the street on the site, without houses, as the site dialog leaves it.
    if (houses.isEmpty()) {
        // A typed null string, so DOM is stored as NULL rather than as an empty text.
        row.insert(QStringLiteral("DOM"), QVariant(QMetaType(QMetaType::QString)));
        c.exec(insert, row);
    }
    for (const QString& h : houses) {
        row.insert(QStringLiteral("DOM"), h);
        c.exec(insert, row);
    }
    return {};
}

ProcResult retHouses(Connection& c, const QVariantList& a) {
    // Wraps the formatted list as a one-row, one-column result named RETHOUSES.
    return scalarResult(QStringLiteral("RETHOUSES"), siteStreetHouses(c, a[0].toInt(), a[1].toString()));
}

} // namespace

void addHouses(QList<ProcDef>& defs) {
    defs << ProcDef{QStringLiteral("spHOUSES"),
                    {{QStringLiteral("UCH_ID"), QMetaType::Int},
                     {QStringLiteral("STREET_CODE"), QMetaType::QString},
                     {QStringLiteral("STREET_ID"), QMetaType::Int},
                     {QStringLiteral("HOUSES"), QMetaType::QString}},
                    spHouses,
                    true};
    defs << ProcDef{
        QStringLiteral("RETHOUSES"),
        {{QStringLiteral("UCH_ID"), QMetaType::Int}, {QStringLiteral("STREET_CODE"), QMetaType::QString}},
        retHouses,
        false};
}

} // namespace db::procedures
