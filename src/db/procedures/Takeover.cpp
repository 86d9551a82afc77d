// Taking a person over from the insurance fund's register: the registry person made from a register
// entry, with the person's calendar, once only.
#include "db/procedures/Calendar.h"
#include "db/procedures/Catalogue.h"
#include "db/procedures/DateMath.h"
#include "db/procedures/Forecast.h"

#include <QSqlRecord>
#include <cmath>

using namespace Qt::StringLiterals;

namespace db::procedures {

namespace {

// A null of the given type, so binding still tells the database the column's type.
QVariant nullOf(QMetaType::Type t) {
    return QVariant(QMetaType(t));
}

// Trimmed text of a register field; a null field gives an empty string.
QString textOf(const QSqlRecord& r, const char* name) {
    return r.value(QLatin1String(name)).toString().trimmed();
}

// Empty text becomes a typed null; other text is cut to the column's size, as "ABCD" with size 2
// gives "AB".
QVariant textOrNull(const QString& s, int size) {
    return s.isEmpty() ? nullOf(QMetaType::QString) : QVariant(s.left(size));
}

// Read through double and rounded, so 12.6 gives 13; a value that is not a number or lies outside
// int's range becomes null instead of wrapping.
QVariant intOrNull(const QVariant& v) {
    if (v.isNull())
        return nullOf(QMetaType::Int);
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return nullOf(QMetaType::Int);
    return int(std::llround(d));
}

// The personal account number in its printed form "###-###-### ##"; other texts are kept as given.
QVariant snils(const QString& given) {
    QString digits;
    for (const QChar ch : given) {
        if (ch.isDigit())
            digits += ch;
    }
    // Only the digits count: "123 456 789 01" holds 11 digits and becomes "123-456-789 01", 14
    // characters, the size other text is cut to.
    if (digits.size() == 11)
        return QStringLiteral("%1-%2-%3 %4")
            .arg(digits.mid(0, 3), digits.mid(3, 3), digits.mid(6, 3), digits.mid(9, 2));
    return textOrNull(given, 14);
}

// The fund codes women as 2 where the registry writes 0.
QVariant sexOf(const QVariant& v) {
    if (v.isNull())
        return nullOf(QMetaType::Int);
    // Any code but 0, 1 or 2 becomes null.
    switch (v.toInt()) {
    case 1:
        return 1;
    case 0:
    case 2:
        return 0;
    default:
        return nullOf(QMetaType::Int);
    }
}

// A positive number is rounded and kept as its last ten digits, so 81234567890 gives "1234567890";
// zero, negatives and null give null.
QVariant phoneOf(const QVariant& v) {
    if (v.isNull() || v.toDouble() <= 0)
        return nullOf(QMetaType::QString);
    const QString digits = QString::number(qint64(std::llround(v.toDouble())));
    return digits.right(10);
}

// The site that serves the house: a site holding that house of the street, else one holding the
// whole street, else one holding the whole settlement; 0 (the common site) when none does.
int siteOf(Connection& c, const QVariant& streetId, const QString& house, const QString& cityCode) {
    // The house is bound twice, as DOM and DOM2, once per use; rows for that house sort before
    // whole-street rows (DOM null or empty), then the lowest site wins.
    if (!streetId.isNull()) {
        const QVariant site = c.scalar(
            QStringLiteral(
                "SELECT UCH_ID FROM UCH_ALL WHERE STREET_ID = :S AND (DOM = :DOM OR DOM IS NULL OR DOM = '') "
                "ORDER BY CASE WHEN DOM = :DOM2 THEN 0 ELSE 1 END, UCH_ID"),
            {{u"S"_s, streetId}, {u"DOM"_s, house}, {u"DOM2"_s, house}});
        // No row and a null site both fall through to the settlement's code.
        if (site.isValid() && !site.isNull())
            return site.toInt();
    }
    if (!cityCode.isEmpty()) {
        const QVariant site =
            c.scalar(QStringLiteral("SELECT UCH_ID FROM UCH_ALL WHERE STREET_CODE = :C ORDER BY UCH_ID"),
                     {{u"C"_s, cityCode}});
        if (site.isValid() && !site.isNull())
            return site.toInt();
    }
    return 0;
}

// Returns the registry person's key in returnValue: an existing person's, a new one's, or 0 for an
// unknown register entry.
ProcResult insfoms(Connection& c, const QVariantList& a) {
    ProcResult result;
    QSqlQuery q = c.exec(QStringLiteral("SELECT * FROM REESTR WHERE ID = :ID"), {{u"ID"_s, a[0]}});
    if (!q.next())
        return result; // an unknown entry: 0
    const QSqlRecord r = q.record();
    // Upper-cased with spaces collapsed because it is compared with FIO_UP below and stored as
    // FIO.
    QString fio = textOf(r, "FIO").simplified().toUpper();
    if (fio.isEmpty())
        fio = QStringList{textOf(r, "FAMILY"), textOf(r, "NAME"), textOf(r, "FATHER")}
                  .join(QLatin1Char(' '))
                  .simplified()
                  .toUpper();
    const QDate birth = toDate(r.value(QStringLiteral("DATE")));
    const QVariant number = intOrNull(r.value(QStringLiteral("NUMBER")));
    // The register row is released before the connection runs further statements.
    q.finish();

    // Already a registry person: the same policy and birth date, or the same name and birth date.
    if (birth.isValid()) {
        // A duplicate is looked for only with a birth date. A missing policy number is bound as
        // -1, which the NUMBER > 0 test keeps from matching; of several matches the lowest key
        // wins.
        const QVariant found =
            c.scalar(QStringLiteral("SELECT ID FROM PEOPLE WHERE ID > 0 AND DATAR = :D AND "
                                    "((NUMBER = :N AND NUMBER > 0) OR FIO_UP = :FIO) ORDER BY ID"),
                     {{u"D"_s, birth}, {u"N"_s, number.isNull() ? QVariant(-1) : number}, {u"FIO"_s, fio}});
        // An existing person is returned as is, with no new row and no calendar, so repeating the
        // takeover changes nothing.
        if (found.isValid() && !found.isNull()) {
            result.returnValue = found.toInt();
            return result;
        }
    }

    const QString cityStreet = textOf(r, "CITYSTREET");
    // The first 11 characters of CITYSTREET are matched against STREET_CODE in siteOf.
    const QString cityCode = cityStreet.left(11);
    const QVariant streetId = intOrNull(r.value(QStringLiteral("ID_STREET")));
    const QVariant house = intOrNull(r.value(QStringLiteral("HOUSE")));
    const QString houseLetter = textOf(r, "IND_HOUSE").toUpper().left(1);
    // House 12 with letter "a" gives "12A", the form compared with DOM; without a house number the
    // text is empty.
    const QString houseText = house.isNull() ? QString() : house.toString() + houseLetter;
    const QVariant org = c.scalar(QStringLiteral("SELECT ORG_ID FROM SETUP"));
    // A null or negative policy number is stored as 0.
    const QVariant numberValue = number.isNull() || number.toInt() < 0 ? QVariant(0) : number;

    const QVariantMap person{
        {u"FIO"_s, fio.left(80)},
        {u"SEX"_s, sexOf(r.value(QStringLiteral("SEX")))},
        {u"SER"_s, textOrNull(textOf(r, "SERIES"), 10)},
        {u"NUMBER"_s, numberValue},
        {u"COD_SMO"_s, intOrNull(r.value(QStringLiteral("COD_SMO")))},
        {u"SNILS"_s, snils(textOf(r, "PERS_NUM"))},
        {u"DATAR"_s, birth.isValid() ? QVariant(birth) : nullOf(QMetaType::QDate)},
        {u"CITY_CODE"_s, textOrNull(cityCode, 11)},
        {u"STREET_ID"_s, streetId},
        {u"HOUSE"_s, house},
        {u"IND_HOUSE"_s, textOrNull(houseLetter, 1)},
        {u"ROOM"_s, intOrNull(r.value(QStringLiteral("ROOM")))},
        {u"IND_ROOM"_s, textOrNull(textOf(r, "IND_ROOM").toUpper(), 1)},
        {u"PHONE"_s, phoneOf(r.value(QStringLiteral("TELEPHONE")))},
        {u"ORG_ID"_s, org.isValid() ? org : nullOf(QMetaType::Int)},
        {u"STATUS"_s, intOrNull(r.value(QStringLiteral("STATUS")))},
        {u"NSDOC"_s, intOrNull(r.value(QStringLiteral("NSDOC")))},
        {u"SDOC"_s, textOrNull(textOf(r, "SDOC").toUpper(), 2)},
        {u"NDOC"_s, intOrNull(r.value(QStringLiteral("NDOC")))},
        {u"DPU"_s, QDate::currentDate()},
        {u"RAB_ID"_s, 0},
        {u"UCH_ID"_s, siteOf(c, streetId, houseText, cityCode)},
        {u"PEREP"_s, 1},
    };
    // QVariantMap keeps its keys sorted, so the column list and the placeholder list built in one
    // pass come out in the same order.
    QStringList names, holders;
    for (auto it = person.cbegin(); it != person.cend(); ++it) {
        names << it.key();
        holders << QLatin1Char(':') + it.key();
    }
    // RETURNING gives the new key from the insert itself; an insert that yields no row is a
    // DbError.
    QSqlQuery ins = c.exec(QStringLiteral("INSERT INTO PEOPLE (%1) VALUES (%2) RETURNING ID")
                               .arg(names.join(QStringLiteral(", ")), holders.join(QStringLiteral(", "))),
                           person);
    if (!ins.next())
        throw DbError(QStringLiteral("Не удалось получить код нового пациента"));
    const int id = ins.value(0).toInt();
    ins.finish();

    // An unknown sex is passed as -1; the facts gathered for the new key, birth date and sex feed
    // the calendar written for this person.
    const PersonFacts facts = loadPersonFacts(
        c, id, birth,
        person.value(QStringLiteral("SEX")).isNull() ? -1 : person.value(QStringLiteral("SEX")).toInt());
    writePersonCalendar(c, id, facts);
    result.returnValue = id;
    return result;
}

} // namespace

void addTakeover(QList<ProcDef>& defs) {
    // writes is true, so each takeover runs in a savepoint of its own inside the caller's
    // transaction.
    defs << ProcDef{QStringLiteral("INSFOMS"), {{QStringLiteral("ID"), QMetaType::Int}}, insfoms, true};
}

} // namespace db::procedures
