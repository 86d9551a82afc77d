// The searches of persons and of the register by name pattern, policy number and card number.
#include "db/procedures/Catalogue.h"
#include "db/procedures/NamePattern.h"
#include "db/procedures/Tables.h"

using namespace Qt::StringLiterals;

namespace db::procedures {

namespace {

// The embedded engine sorts names through the RUSSIAN collation, which SQLite must have registered
// on the connection or the statement fails; the server sorts FIO by the column's own collation.
QString nameOrder(Connection& c) {
    return c.engine() == Engine::Sqlite ? QStringLiteral("FIO COLLATE RUSSIAN") : QStringLiteral("FIO");
}

// The persons (or register entries) of `table` whose name matches the pattern or whose policy
// number is the number, as a set of keys; each half can use its own index.
QString matchingKeys(Connection& c, const QString& table, const QVariant& pattern, const QVariant& number,
                     QVariantMap& params) {
    // Each non-null argument adds one SELECT of keys; with both null the result is an empty
    // string, which the caller must test before putting it inside IN (...).
    QStringList parts;
    if (!pattern.isNull())
        parts << QStringLiteral("SELECT ID FROM %1 WHERE %2")
                     .arg(table, nameCondition(c.engine(), QString::fromLatin1(tables::UpperName),
                                               pattern.toString(), QStringLiteral("N"), params));
    // The number half shares the parameter map with the name half, whose parameters nameCondition
    // adds, so one map serves the whole statement.
    if (!number.isNull()) {
        parts << QStringLiteral("SELECT ID FROM %1 WHERE NUMBER = :NUMBER").arg(table);
        params.insert(QStringLiteral("NUMBER"), number);
    }
    // With both given the text reads "SELECT ID FROM PEOPLE WHERE <name condition> UNION SELECT ID
    // FROM PEOPLE WHERE NUMBER = :NUMBER"; UNION drops the second copy of a key matched both ways.
    return parts.join(QStringLiteral(" UNION "));
}

ProcResult vybpeople(Connection& c, const QVariantList& a) {
    QVariantMap params;
    const QString keys = matchingKeys(c, QStringLiteral("PEOPLE"), a[0], a[1], params);
    const QStringList cols{u"FIO"_s, u"NUMBER"_s, u"ID"_s, u"DATAR"_s, u"ADDRESS"_s, u"UCH_ID"_s};
    // With no pattern and no number the columns come back with no rows and no captions, rather
    // than every person.
    if (keys.isEmpty())
        return emptyResult(cols, {});
    // Only persons with a key above zero are shown, even when the pattern or the number matches
    // others.
    QSqlQuery q = c.exec(QStringLiteral("SELECT FIO, NUMBER, ID, DATAR, ADDRESS, UCH_ID FROM PeopleV "
                                        "WHERE ID > 0 AND ID IN (%1) ORDER BY %2")
                             .arg(keys, nameOrder(c)),
                         params);
    return readResult(
        q, cols,
        {u"Ф.И.О."_s, u"№ полиса"_s, u"Ид.№"_s, u"Дата рожд."_s, u"Домашний адрес"_s, u"№ участка"_s},
        {QStringLiteral("DATAR")});
}

// The column names passed on differ from the selected ones in the same order: NUMBER goes out as
// SP_NUMBER and ID as IDP.
ProcResult vybpeople2(Connection& c, const QVariantList& a) {
    QSqlQuery q = c.exec(QStringLiteral("SELECT FIO, NKART, NUMBER, ID, DATAR, ADDRESS FROM PeopleV "
                                        "WHERE ID > 0 AND NKART = :NKART ORDER BY %1")
                             .arg(nameOrder(c)),
                         {{u"NKART"_s, a[0]}});
    return readResult(
        q, {u"FIO"_s, u"NKART"_s, u"SP_NUMBER"_s, u"IDP"_s, u"DATAR"_s, u"ADDRESS"_s},
        {u"Ф.И.О. пациента"_s, u"№ карты"_s, u"№ полиса"_s, u"Код"_s, u"Дата рожд."_s, u"Адрес"_s},
        {QStringLiteral("DATAR")});
}

ProcResult vybreestr(Connection& c, const QVariantList& a) {
    QVariantMap params;
    QStringList conditions;
    if (!a[0].isNull())
        conditions << QStringLiteral("(%1)").arg(nameCondition(c.engine(),
                                                               QString::fromLatin1(tables::UpperName),
                                                               a[0].toString(), QStringLiteral("N"), params));
    if (!a[1].isNull()) {
        conditions << QStringLiteral("NUMBER = :NUMBER");
        params.insert(QStringLiteral("NUMBER"), a[1]);
    }
    const QStringList cols{u"FIO"_s, u"DATE"_s, u"NUMBER"_s, u"ADDRESS"_s, u"ID"_s};
    const QStringList captions{u"Ф.И.О."_s, u"Дата рож."_s, u"№ полиса"_s, u"Адрес"_s, u"Ид.№"_s};
    // Without any condition nothing is searched: the columns and captions return with no rows.
    if (conditions.isEmpty())
        return emptyResult(cols, captions);
    // The register's entries need not have unique keys, so each half is selected whole.
    QStringList halves;
    for (const QString& cond : conditions)
        halves << QStringLiteral("SELECT FIO, DATE, NUMBER, ADDRESS, ID FROM REESTR WHERE %1").arg(cond);
    // The union is wrapped as the derived table found so that one ORDER BY sorts the rows of both
    // halves together; UNION drops only rows identical in all five columns.
    QSqlQuery q = c.exec(QStringLiteral("SELECT FIO, DATE, NUMBER, ADDRESS, ID FROM (%1) found ORDER BY %2")
                             .arg(halves.join(QStringLiteral(" UNION ")), nameOrder(c)),
                         params);
    return readResult(q, cols, captions, {QStringLiteral("DATE")});
}

} // namespace

// Procedures converts each argument to these types before the body runs, so a[1] of VYBPEOPLE and
// VYBREESTR is a 64-bit number or null, and a[0] of VYBPEOPLE2 an int or null.
void addSearches(QList<ProcDef>& defs) {
    defs << ProcDef{
        QStringLiteral("VYBPEOPLE"),
        {{QStringLiteral("FIO"), QMetaType::QString}, {QStringLiteral("NUMBER"), QMetaType::LongLong}},
        vybpeople};
    defs << ProcDef{QStringLiteral("VYBPEOPLE2"), {{QStringLiteral("NKART"), QMetaType::Int}}, vybpeople2};
    defs << ProcDef{
        QStringLiteral("VYBREESTR"),
        {{QStringLiteral("FIO"), QMetaType::QString}, {QStringLiteral("NUMBER"), QMetaType::LongLong}},
        vybreestr};
}

} // namespace db::procedures
