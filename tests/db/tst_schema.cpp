// The registry's tables and views: every object and column under any letter case, the columns the
// views join and compute, the writes through views, the address-code lists, identities and the
// schema version with its migrations.
#include "TestDb.h"

#include "db/Registry.h"
#include "db/schema/Migrations.h"
#include "db/schema/Schema.h"

#include <QProcess>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using Row = QVariantMap;

// Inserts one fixture row with an explicit column list; returns the identity it got, if any.
QVariant insert(db::Connection& c, const QString& table, const Row& row, const QString& identity = {}) {
    // Column and placeholder lists are built from the same map walk, so they stay paired.
    // QVariantMap iterates in key order, so {FIO, CITY_CODE} gives "INSERT INTO PEOPLE (CITY_CODE,
    // FIO) VALUES (:CITY_CODE, :FIO)" whatever order the caller wrote.
    QStringList cols, params;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        cols << it.key();
        params << QLatin1Char(':') + it.key();
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
    // With no identity column named, the row is written and an invalid QVariant comes back;
    // callers that ignore the key use this form.
    if (identity.isEmpty()) {
        c.exec(sql, row);
        return {};
    }
    // The generated key is read in the same statement through RETURNING, so no second query or
    // last-insert lookup is needed on either engine.
    return c.scalar(sql + QStringLiteral(" RETURNING ") + identity, row);
}

// Collects the first column of every row as text, so tests compare against strings such as "9001";
// a query with no rows gives an empty list.
QStringList column(db::Connection& c, const QString& sql, const QVariantMap& params = {}) {
    QSqlQuery q = c.exec(sql, params);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// A whole row as a map keyed by upper-case column name, whatever case the engine answers in.
Row rowOf(db::Connection& c, const QString& sql, const QVariantMap& params = {}) {
    // The statement runs once and only its first row is read; any further rows are ignored.
    QSqlQuery q = c.exec(sql, params);
    Row row;
    // No row gives an empty map, whose value() is an invalid QVariant: isNull() is true and
    // toString() is empty, as for a SQL null.
    if (!q.next())
        return row;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        row.insert(r.fieldName(i).toUpper(), q.value(i));
    return row;
}

// Dates come back as QDate on a server and as ISO text from the embedded file.
QDate dateOf(const QVariant& v) {
    // left(10) keeps only the "YYYY-MM-DD" part of a text that may carry a time, so "2001-05-03
    // 00:00:00" still reads as 3 May 2001.
    return v.typeId() == QMetaType::QDate ? v.toDate()
                                          : QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace

// Tests that only read, or add rows under keys no other test uses, share m_shared; tests that need
// fixed keys, an exact row count or a changed schema build their own TestDb.
class TstSchema : public QObject {
    Q_OBJECT
    // One registry for the checks that only read or add rows of their own.
    std::unique_ptr<TestDb> m_shared;

    // A small classifier of region 98: a region, districts, a town with its settlements, streets.
    static void addressFixture(db::Connection& c) {
        // Codes are 11 digits. By the address statements below, a region has nine zeros after its
        // two digits, a district or town ends in "000", and a settlement shares its town's first
        // eight digits.
        const char* cities[][2] = {{"98000000000", "ОБЛАСТЬ"},    {"98001000000", "РАЙОН"},
                                   {"98001002000", "ЗЛАТОГОРСК"}, {"98001002001", "ПОСЕЛОК 1"},
                                   {"98001002002", "ПОСЕЛОК 2"},  {"98001003001", "ДЕРЕВНЯ"},
                                   {"98003000000", "РАЙОН 3"},    {"98003000005", "СЕЛО"}};
        // Every city gets the same CITY_SOCR "г", so each address line in the shared registry
        // starts with "г ".
        for (const auto& city : cities)
            insert(c, u"CITY"_s,
                   {{u"CITY_CODE"_s, QString::fromUtf8(city[0])},
                    {u"CITY_NAME"_s, QString::fromUtf8(city[1])},
                    {u"CITY_SOCR"_s, u"г"_s}});
        // A street code is its city's 11-digit code plus four digits. The entry with socr "ДОМ"
        // must stay out of the street list, and САДОВАЯ belongs to settlement 98001002001, not to
        // the town.
        const char* streets[][3] = {{"980010020000001", "ЛЕНИНА", "ул"},
                                    {"980010020000002", "МИРА", "пр-кт"},
                                    {"980010020000003", "5", "ДОМ"},
                                    {"980010020010001", "САДОВАЯ", "ул"}};
        // Street keys are given explicitly from 980001 upward, so ЛЕНИНА gets 980001, the key the
        // address tests use.
        int id = 980001;
        for (const auto& st : streets)
            insert(c, u"STREET"_s,
                   {{u"STREET_ID"_s, id++},
                    {u"STREET_CODE"_s, QString::fromUtf8(st[0])},
                    {u"STREET_NAME"_s, QString::fromUtf8(st[1])},
                    {u"STREET_SOCR"_s, QString::fromUtf8(st[2])}});
    }

private slots:
    // The classifier is loaded once here; addressLists and addressLine read it, and later tests
    // only add rows to it.
    void initTestCase() {
        REQUIRE_TEST_ENGINE();
        // One registry serves all shared tests, so rows they add accumulate for the whole run.
        m_shared = std::make_unique<TestDb>();
        // Loaded before any test slot runs, so the address tests can rely on it whatever their
        // order.
        addressFixture(m_shared->conn());
    }
    // Releasing the shared registry here ends it after the last test, not at static destruction.
    void cleanupTestCase() { m_shared.reset(); }

    // Every object and column of the description answers under upper and lower case, and the
    // description lists exactly the columns the database returns.
    void objectsAndColumns_data() {
        // One data row per table and view of the schema description, named after the object, with
        // its column names in description order.
        QTest::addColumn<QString>("object");
        QTest::addColumn<QStringList>("columns");
        // The span lets tables and views, which are separate types, pass their column lists
        // through the same helper.
        auto add = [](const char* name, std::span<const db::schema::Column> cols) {
            QStringList names;
            for (const auto& c : cols)
                names << QString::fromUtf8(c.name);
            QTest::newRow(name) << QString::fromUtf8(name) << names;
        };
        // The description itself is the source, so an object added there is checked here with no
        // further test code.
        for (const auto& t : db::schema::allTables())
            add(t.name, t.columns);
        for (const auto& v : db::schema::allViews())
            add(v.name, v.columns);
    }
    // A failing statement ends the test, so both passes prove every name resolves.
    void objectsAndColumns() {
        QFETCH(QString, object);
        QFETCH(QStringList, columns);
        db::Connection& c = m_shared->conn();
        // The whole statement is sent once in upper and once in lower case; WHERE 1=0 returns no
        // rows, so only name resolution is checked.
        for (bool upper : {true, false}) {
            const QString obj = upper ? object.toUpper() : object.toLower();
            QStringList cols;
            for (const QString& col : columns)
                cols << (upper ? col.toUpper() : col.toLower());
            // All columns are named explicitly, so any one that the engine does not know under
            // that case makes the statement fail.
            c.exec(QStringLiteral("SELECT %1 FROM %2 WHERE 1=0").arg(cols.join(QStringLiteral(", ")), obj));
        }
        // SELECT * in the description's own case yields the engine's column order; the comparison
        // is ordered, so matching names in a different order still fail.
        const QSqlRecord rec = c.exec(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(object)).record();
        QStringList got;
        for (int i = 0; i < rec.count(); ++i)
            got << rec.fieldName(i).toUpper();
        QStringList want;
        for (const QString& col : columns)
            want << col.toUpper();
        // Equal lists mean the description has no extra, missing or reordered column compared with
        // the database.
        QCOMPARE(got, want);
    }

    // Lookups in the description ignore case for both object and column names; an unknown column
    // gives a null pointer.
    void lookupIgnoresCase() {
        QVERIFY(db::schema::findView(QStringLiteral("peoplev")));
        QVERIFY(db::schema::findTable(QStringLiteral("Coder")));
        // Mixed-case view and column names still find the entry and its declared type.
        const auto* col = db::schema::findColumn(QStringLiteral("PRIVV"), QStringLiteral("pri_date"));
        QVERIFY(col);
        QCOMPARE(col->type, db::schema::Type::Date);
        QVERIFY(!db::schema::findColumn(QStringLiteral("PEOPLE"), QStringLiteral("NOPE")));
        // CODEOBL and ID are described for PEOPLE but not writable, while PEREP is; these lookups
        // must not be null, or the dereference fails.
        QVERIFY(!db::schema::findColumn(QStringLiteral("PEOPLE"), QStringLiteral("CODEOBL"))->writable());
        QVERIFY(!db::schema::findColumn(QStringLiteral("PEOPLE"), QStringLiteral("ID"))->writable());
        QVERIFY(db::schema::findColumn(QStringLiteral("PEOPLE"), QStringLiteral("PEREP"))->writable());
    }

    // The address lookups' statements over a small classifier of region 98.
    void addressLists_data() {
        // "s" fills :S; an empty value means the statement has no placeholder and no parameter is
        // bound.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("s");
        QTest::addColumn<QStringList>("expected");
        // Only a code whose nine digits from the third are zeros counts as a region; of the
        // fixture, just 98000000000.
        QTest::newRow("regions") << "select CITY_CODE from CITY where substring(CITY_CODE,3,9)='000000000'"
                                    " and CITY_CODE like '98%' order by CITY_CODE"
                                 << QString() << QStringList{u"98000000000"_s};
        // Codes ending in "000" with the region prefix: the region row itself, both districts and
        // the town, but none of the settlements 98001002001, 98001002002, 98001003001 or
        // 98003000005.
        QTest::newRow("districts and towns, the region's own row too")
            << "select distinct CITY_CODE from CITY where (substring(CITY_CODE,9,3)='000')"
               " and (substring(CITY_CODE,1,2)=:S) order by CITY_CODE"
            << "98" << QStringList{u"98000000000"_s, u"98001000000"_s, u"98001002000"_s, u"98003000000"_s};
        // The eight-digit prefix 98001002 matches the town 98001002000 and its two settlements;
        // 98001003001 differs in the eighth digit.
        QTest::newRow("settlements of a town include the town")
            << "select distinct CITY_CODE from CITY where substring(CITY_CODE,1,8)=:S order by CITY_CODE"
            << "98001002" << QStringList{u"98001002000"_s, u"98001002001"_s, u"98001002002"_s};
        // A settlement can sit directly in a district: prefix 98003000 matches the district row
        // and its settlement 98003000005.
        QTest::newRow("settlements of a district")
            << "select distinct CITY_CODE from CITY where substring(CITY_CODE,1,8)=:S order by CITY_CODE"
            << "98003000" << QStringList{u"98003000000"_s, u"98003000005"_s};
        // Prefix 98001002000 matches the first three street codes; the "ДОМ" entry is dropped by
        // its socr, and САДОВАЯ has another city prefix.
        QTest::newRow("streets, never ДОМ")
            << u"select STREET_CODE from STREET where (substring(STREET_CODE,1,11)=:S)"
               " AND (STREET_SOCR<>'ДОМ') order by STREET_CODE"_s
            << "98001002000" << QStringList{u"980010020000001"_s, u"980010020000002"_s};
    }
    // Runs each address statement on the shared classifier and compares the first column in order.
    void addressLists() {
        QFETCH(QString, sql);
        QFETCH(QString, s);
        QFETCH(QStringList, expected);
        db::Connection& c = m_shared->conn();
        QVariantMap params;
        // The regions statement has no :S, so no parameter is bound for it.
        if (!s.isEmpty())
            params.insert(QStringLiteral("S"), s);
        QCOMPARE(column(c, sql, params), expected);
    }

    // The region and district codes of a person's settlement (a null text: none).
    void computedAddressCodes_data() {
        // Each row gives a person's CITY_CODE and the CODEOBL and CODERN that PeopleV should show;
        // a null QString means a SQL null.
        QTest::addColumn<QString>("cityCode");
        QTest::addColumn<QString>("codeobl");
        QTest::addColumn<QString>("codern");
        // 74001002003 gives the region as the first two digits plus nine zeros, 74000000000, and
        // the district or town as the first eight plus "000", 74001002000. No CITY row has region
        // 74, so the view derives both from the text.
        QTest::newRow("settlement") << "74001002003"
                                    << "74000000000"
                                    << "74001002000";
        // A region's own code maps to itself for both columns, since its first eight digits
        // already end in zeros.
        QTest::newRow("region itself") << "74000000000"
                                       << "74000000000"
                                       << "74000000000";
        QTest::newRow("town") << "74001002000"
                              << "74000000000"
                              << "74001002000";
        // A code shorter than the full width gives null for both, not a padded or cut code.
        QTest::newRow("short code has none") << "7400" << QString() << QString();
        QTest::newRow("no code") << QString() << QString() << QString();
    }
    // Each data row inserts a new person into the shared registry and reads that person back by
    // its new ID.
    void computedAddressCodes() {
        QFETCH(QString, cityCode);
        QFETCH(QString, codeobl);
        QFETCH(QString, codern);
        db::Connection& c = m_shared->conn();
        // Only FIO and CITY_CODE are set, so the codes come from CITY_CODE alone.
        const QVariant id =
            insert(c, u"PEOPLE"_s, {{u"FIO"_s, u"ТЕСТОВ"_s}, {u"CITY_CODE"_s, cityCode}}, u"ID"_s);
        const Row r = rowOf(c, u"select CODEOBL, CODERN from PeopleV where ID=:ID"_s, {{u"ID"_s, id}});
        // Nullness is checked apart from the text, because a null and an empty string both turn
        // into "".
        QCOMPARE(r.value(u"CODEOBL"_s).isNull(), codeobl.isNull());
        QCOMPARE(r.value(u"CODEOBL"_s).toString(), codeobl);
        QCOMPARE(r.value(u"CODERN"_s).isNull(), codern.isNull());
        QCOMPARE(r.value(u"CODERN"_s).toString(), codern);
    }

    // PeopleV joins every code and reference of the person and composes the address line.
    void peopleView() {
        // A fresh registry is needed because this test inserts CITY 98001002000 and STREET 980001,
        // keys the shared fixture already holds.
        TestDb t;
        db::Connection& c = t.conn();
        insert(c, u"CITY"_s,
               {{u"CITY_CODE"_s, u"98001002000"_s},
                {u"CITY_NAME"_s, u"ЗЛАТОГОРСК"_s},
                {u"CITY_SOCR"_s, u"г"_s}});
        insert(c, u"STREET"_s,
               {{u"STREET_ID"_s, 980001},
                {u"STREET_CODE"_s, u"980010020000001"_s},
                {u"STREET_NAME"_s, u"ЛЕНИНА"_s},
                {u"STREET_SOCR"_s, u"ул"_s}});
        insert(c, u"SMO"_s, {{u"SMO_ID"_s, 9801}, {u"SMO_NAME"_s, u"СТРАХОВЩИК"_s}});
        insert(c, u"SPRRN"_s, {{u"RN_ID"_s, 98001}, {u"RN_NAME"_s, u"ЦЕНТРАЛЬНЫЙ"_s}, {u"PARENT"_s, -1}});
        // Adds one entry under a given book; LEVEL 0 and PARENT 0 make it a top-level entry.
        const auto book = [&](int scod, int code, const char* name) {
            insert(c, u"CODER"_s,
                   {{u"SCOD_COD"_s, scod},
                    {u"COD_COD"_s, code},
                    {u"NAME_COD"_s, QString::fromUtf8(name)},
                    {u"LEVEL"_s, 0},
                    {u"PARENT"_s, 0}});
        };
        namespace b = db::schema::books;
        // The same codes 981 and 982 are reused across books, so PeopleV must join by book and
        // code: STATUS 981 must read РАБОТАЮЩИЙ, while ORGTYPE 981 reads ПОЛИКЛИНИКА.
        book(b::OrgType, 981, "ПОЛИКЛИНИКА");
        book(b::OrgType, 982, "ЗАВОД");
        book(b::Status, 981, "РАБОТАЮЩИЙ");
        book(b::Snat, 981, "ВЫБЫЛ");
        book(b::St, 981, "ПОСТОЯННОЕ");
        book(b::Grz, 981, "ПЕРВАЯ");
        book(b::Grorg, 981, "ЦЕХ 1");
        // The organization's district 98001 and type 981 reach the person only through ORG_ID, so
        // RN_NAME and ORGTYPE_NAME test a two-step join.
        const QVariant org = insert(
            c, u"SPRORG"_s,
            {{u"RN_ID"_s, 98001}, {u"ORG_NAME"_s, u"ПОЛИКЛИНИКА 1"_s}, {u"ORGTYPE_ID"_s, 981}}, u"ORG_ID"_s);
        // A two-level workplace: the parent ЗАВОД at 98001 and the child ЦЕХ at 98002, both of
        // type 982.
        insert(c, u"SPRRAB"_s,
               {{u"SPRRAB_ID"_s, 98001},
                {u"SPRRAB_NAME"_s, u"ЗАВОД"_s},
                {u"PARENT"_s, -1},
                {u"ORGTYPE_ID"_s, 982}});
        // The person points at the child; the view must show the child's name and also climb to
        // the parent for RAB_PARENT and RABPARENTNAME.
        insert(c, u"SPRRAB"_s,
               {{u"SPRRAB_ID"_s, 98002},
                {u"SPRRAB_NAME"_s, u"ЦЕХ"_s},
                {u"PARENT"_s, 98001},
                {u"ORGTYPE_ID"_s, 982}});
        insert(c, u"UCH"_s, {{u"UCH_ID"_s, 98}, {u"UCH_NAME"_s, u"УЧАСТОК 98"_s}, {u"UCH_PRZ"_s, 2}});
        // FIO is mixed case and begins with Ё, so FIO_UP must upper-case Cyrillic including that
        // letter: "Ёлкин Иван" gives "ЁЛКИН ИВАН".
        const QVariant id = insert(c, u"PEOPLE"_s,
                                   {{u"FIO"_s, u"Ёлкин Иван"_s},
                                    {u"COD_SMO"_s, 9801},
                                    {u"CITY_CODE"_s, u"98001002000"_s},
                                    {u"STREET_ID"_s, 980001},
                                    {u"HOUSE"_s, 5},
                                    {u"IND_HOUSE"_s, u"а"_s},
                                    {u"ROOM"_s, 12},
                                    {u"ORG_ID"_s, org},
                                    {u"STATUS"_s, 981},
                                    {u"PRICHINA"_s, 981},
                                    {u"V_OBS"_s, 981},
                                    {u"GRZ"_s, 981},
                                    {u"PGR"_s, 981},
                                    {u"RAB_ID"_s, 98002},
                                    {u"UCH_ID"_s, 98},
                                    {u"DATAR"_s, QDate(2001, 5, 3)},
                                    {u"PEREP"_s, 1}},
                                   u"ID"_s);
        // SELECT * brings every view column, so one read covers all the expected values below.
        Row r = rowOf(c, u"select * from PEOPLEV where ID=:ID"_s, {{u"ID"_s, id}});
        // ADDRESS joins city socr and name, street socr and name, "д." with HOUSE and IND_HOUSE,
        // and "кв." with ROOM: г ЗЛАТОГОРСК, ул ЛЕНИНА, д.5а, кв.12. GRISK is 0 while the person
        // has no risk group.
        const Row expected{{u"SMO_NAME"_s, u"СТРАХОВЩИК"_s},
                           {u"CITY_NAME"_s, u"ЗЛАТОГОРСК"_s},
                           {u"STREET_NAME"_s, u"ЛЕНИНА"_s},
                           {u"STREET_CODE"_s, u"980010020000001"_s},
                           {u"RN_ID"_s, 98001},
                           {u"ORG_NAME"_s, u"ПОЛИКЛИНИКА 1"_s},
                           {u"ORGTYPE_ID"_s, 981},
                           {u"RN_NAME"_s, u"ЦЕНТРАЛЬНЫЙ"_s},
                           {u"ORGTYPE_NAME"_s, u"ПОЛИКЛИНИКА"_s},
                           {u"STATUS_NAME"_s, u"РАБОТАЮЩИЙ"_s},
                           {u"SNAT_NAME"_s, u"ВЫБЫЛ"_s},
                           {u"ST_NAME"_s, u"ПОСТОЯННОЕ"_s},
                           {u"GRZ_NAME"_s, u"ПЕРВАЯ"_s},
                           {u"SPRGRORG_NAME"_s, u"ЦЕХ 1"_s},
                           {u"UCH_NAME"_s, u"УЧАСТОК 98"_s},
                           {u"SPRRAB_NAME"_s, u"ЦЕХ"_s},
                           {u"RAB_PARENT"_s, 98001},
                           {u"RAB_TYPE"_s, 982},
                           {u"RABTYPENAME"_s, u"ЗАВОД"_s},
                           {u"RABPARENTNAME"_s, u"ЗАВОД"_s},
                           {u"ADDRESS"_s, u"г ЗЛАТОГОРСК, ул ЛЕНИНА, д.5а, кв.12"_s},
                           {u"FIO_UP"_s, u"ЁЛКИН ИВАН"_s},
                           {u"GRISK"_s, 0}};
        // Values are compared as text so integer and string typing, which can differ between
        // engines, does not matter; the failure message names the column and what came back.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(r.value(it.key()).toString() == it.value().toString(),
                     qPrintable(it.key() + QStringLiteral(": ") + r.value(it.key()).toString()));
        // The birth date goes through dateOf because its type differs between engines.
        QCOMPARE(dateOf(r.value(u"DATAR"_s)), QDate(2001, 5, 3));

        // Two risk groups for the same person test that the view neither counts them nor repeats
        // the row.
        insert(c, u"GRISK"_s, {{u"ID"_s, id}, {u"GRR_CODE"_s, 1}});
        insert(c, u"GRISK"_s, {{u"ID"_s, id}, {u"GRR_CODE"_s, 2}});
        // count(*) over () counts the rows the whole query returns, so N is 2 if the risk-group
        // join doubled the person.
        r = rowOf(c, u"select GRISK, count(*) over () AS N from PeopleV where ID=:ID"_s, {{u"ID"_s, id}});
        // With two groups GRISK still reads 1, so it marks that the person has a group rather than
        // how many.
        QCOMPARE(r.value(u"GRISK"_s).toInt(), 1);
        QCOMPARE(r.value(u"N"_s).toInt(), 1); // the risk groups never double the person
    }

    // The address line leaves out what the person's row does not have.
    void addressLine_data() {
        // Each row lists only the columns that differ from the default person built in
        // addressLine.
        QTest::addColumn<Row>("person");
        QTest::addColumn<QString>("address");
        // IND_ROOM is appended to the flat number with no space: ROOM 3 and "б" give "кв.3б".
        QTest::newRow("street, house, flat with letters")
            << Row{{u"STREET_ID"_s, 980001}, {u"HOUSE"_s, 7}, {u"ROOM"_s, 3}, {u"IND_ROOM"_s, u"б"_s}}
            << u"г ЗЛАТОГОРСК, ул ЛЕНИНА, д.7, кв.3б"_s;
        // With no street, its part and its comma drop out: "г ЗЛАТОГОРСК, д.7".
        QTest::newRow("no street") << Row{{u"HOUSE"_s, 7}} << u"г ЗЛАТОГОРСК, д.7"_s;
        // HOUSE 0 counts as no house, so both the house and flat parts are left out.
        QTest::newRow("no house or flat")
            << Row{{u"STREET_ID"_s, 980001}, {u"HOUSE"_s, 0}} << u"г ЗЛАТОГОРСК, ул ЛЕНИНА"_s;
        // A null CITY_CODE drops the city part, and the line starts with the street.
        QTest::newRow("no settlement")
            << Row{{u"CITY_CODE"_s, QString()}, {u"STREET_ID"_s, 980001}, {u"HOUSE"_s, 1}}
            << u"ул ЛЕНИНА, д.1"_s;
        // Nothing to show gives an empty line; null and empty both read as "" here.
        QTest::newRow("nothing") << Row{{u"CITY_CODE"_s, QString()}} << QString();
    }
    // Uses the shared registry, whose town 98001002000 and street 980001 the data rows refer to.
    void addressLine() {
        QFETCH(Row, person);
        QFETCH(QString, address);
        db::Connection& c = m_shared->conn();
        // Every person defaults to the town ЗЛАТОГОРСК; data rows may replace this, including with
        // a null.
        Row row{{u"FIO"_s, u"ТЕСТОВ"_s}, {u"CITY_CODE"_s, u"98001002000"_s}};
        // QVariantMap::insert replaces an existing key, so the data row wins over the defaults.
        for (auto it = person.cbegin(); it != person.cend(); ++it)
            row.insert(it.key(), it.value());
        const QVariant id = insert(c, u"PEOPLE"_s, row, u"ID"_s);
        QCOMPARE(c.scalar(u"select ADDRESS from PeopleV where ID=:ID"_s, {{u"ID"_s, id}}).toString(),
                 address);
        // The vaccination card shows the same line beside each of the person's vaccinations.
        const QVariant procedure = c.scalar(u"select min(INF_ID) from S_INF where PARENT > 0"_s);
        insert(c, u"PRI"_s, {{u"ID"_s, id}, {u"INF_ID"_s, procedure}, {u"PRI_DATE"_s, QDate(2024, 5, 6)}});
        // The card view must carry the same ADDRESS text as PeopleV for this person.
        const Row card = rowOf(c, u"select FIO, ADDRESS from F63V where ID=:ID"_s, {{u"ID"_s, id}});
        QCOMPARE(card.value(u"FIO"_s).toString(), u"ТЕСТОВ"_s);
        QCOMPARE(card.value(u"ADDRESS"_s).toString(), address);
    }

    // The upper-case name follows every write and bounds a search by its prefix; on the embedded
    // file that bound is answered from the index.
    void upperCaseName() {
        // A fresh registry keeps the prefix search's result to the rows added here, so the list
        // can be compared exactly.
        TestDb t;
        db::Connection& c = t.conn();
        // The upper-case name must turn ё into Ё, not into Е.
        const QVariant id = insert(c, u"PEOPLE"_s, {{u"FIO"_s, u"ёлкин пётр"_s}}, u"ID"_s);
        // A second person whose name differs only by Е for Ё sits next to the first under upper
        // case.
        insert(c, u"PEOPLE"_s, {{u"FIO"_s, u"ЕЛКИН ПЁТР"_s}}, u"ID"_s);
        QCOMPARE(c.scalar(u"select FIO_UP from PEOPLE where ID=:ID"_s, {{u"ID"_s, id}}).toString(),
                 u"ЁЛКИН ПЁТР"_s);
        // Changing FIO must recompute FIO_UP; a stale value would keep ЁЛКИН ПЁТР.
        c.exec(u"update PEOPLE set FIO=:F where ID=:ID"_s, {{u"F"_s, u"жуков иван"_s}, {u"ID"_s, id}});
        QCOMPARE(c.scalar(u"select FIO_UP from PEOPLE where ID=:ID"_s, {{u"ID"_s, id}}).toString(),
                 u"ЖУКОВ ИВАН"_s);
        // The range bounds FIO_UP to names starting with ЖУК, since every such name sorts at or
        // after ЖУК and before ЖУЛ; LIKE then checks the pattern against the original FIO.
        const QString search = QStringLiteral("select ID from PeopleV where FIO_UP >= :A and FIO_UP < :B"
                                              " and FIO LIKE :P");
        // The bounds are upper case for FIO_UP, while the LIKE pattern is lower case because it is
        // matched against FIO as stored.
        const QVariantMap params{{u"A"_s, u"ЖУК"_s}, {u"B"_s, u"ЖУЛ"_s}, {u"P"_s, u"жук% ив%"_s}};
        QCOMPARE(column(c, search, params), QStringList{id.toString()});
        // Only SQLite is checked: its EXPLAIN QUERY PLAN rows carry readable text in their fourth
        // column, named detail.
        if (c.engine() == db::Engine::Sqlite) {
            QSqlQuery q = c.exec(u"EXPLAIN QUERY PLAN "_s + search, params);
            QString detail;
            while (q.next())
                detail += q.value(3).toString() + u'\n';
            // The detail text must name the index, or the search would scan the whole table.
            QVERIFY2(detail.contains(u"IX_PEOPLE_FIO_UP"_s), qPrintable(detail));
        }
    }

    // Vaccinations, exemptions, serology and the calendar with their joined names.
    void immunizationViews() {
        // A fresh registry, because fixed keys such as INF_ID 9001 and the exact calendar rows
        // must not meet other rows.
        TestDb t;
        db::Connection& c = t.conn();
        // Adds an S_INF entry: PARENT -1 makes an infection, and a parent's key makes a procedure
        // under it.
        const auto inf = [&](int id, int cod, int parent, const char* name, const char* socr) {
            insert(c, u"S_INF"_s,
                   {{u"INF_ID"_s, id},
                    {u"COD"_s, cod},
                    {u"PARENT"_s, parent},
                    {u"NAME"_s, QString::fromUtf8(name)},
                    {u"N_SOCR"_s, QString::fromUtf8(socr)}});
        };
        // Two infections, КОРЬ with codes 901 and procedures V1 and R1, ПАРОТИТ with 902 and one
        // procedure.
        inf(9001, 901, -1, "КОРЬ", "КОР");
        inf(9002, 1, 9001, "V1", "V1");
        inf(9003, 2, 9001, "R1", "R1");
        inf(9004, 902, -1, "ПАРОТИТ", "ПАР");
        inf(9005, 1, 9004, "V1 ПАР", "V1П");
        // The vaccine type's CODE comes from the identity; DOZA 0.5 is a fractional dose.
        const QVariant vac =
            insert(c, u"SPRGR"_s, {{u"NAME"_s, u"ВАКЦИНА-КП"_s}, {u"DOZA"_s, 0.5}}, u"CODE"_s);
        // A second vaccine type with no linked procedures, for the outer-join case below.
        const QVariant lonely = insert(c, u"SPRGR"_s, {{u"NAME"_s, u"НОВАЯ"_s}}, u"CODE"_s);
        // The vaccine serves two КОРЬ procedures and one ПАРОТИТ procedure, so two infections in
        // all.
        insert(c, u"TVAC_PR"_s, {{u"ID_VACCIN"_s, vac}, {u"PRIV_ID"_s, 9002}});
        insert(c, u"TVAC_PR"_s, {{u"ID_VACCIN"_s, vac}, {u"PRIV_ID"_s, 9003}});
        insert(c, u"TVAC_PR"_s, {{u"ID_VACCIN"_s, vac}, {u"PRIV_ID"_s, 9005}});
        const QVariant person = insert(c, u"PEOPLE"_s, {{u"FIO"_s, u"ТЕСТОВ"_s}}, u"ID"_s);
        // Records a vaccination for the person with this vaccine; every one names 9003 (R1) as the
        // next procedure.
        const auto given = [&](int inf, QDate d) {
            return insert(c, u"PRI"_s,
                          {{u"INF_ID"_s, inf},
                           {u"ID"_s, person},
                           {u"PRI_DATE"_s, d},
                           {u"GRCODE"_s, vac},
                           {u"INF_IDNEXT"_s, 9003},
                           {u"EPID"_s, 0},
                           {u"EKSTR"_s, 0},
                           {u"NP"_s, 0}},
                          u"PRI_IDS"_s);
        };
        // The 2020 vaccination is the one read back below; the 2019 one is earlier, for the
        // calendar check.
        const QVariant pri = given(9002, QDate(2020, 3, 1));
        given(9002, QDate(2019, 1, 10));

        // PRIVV resolves the procedure, its parent infection, the vaccine type and the next
        // procedure.
        Row r = rowOf(c, u"select * from PRIVV where PRI_IDS=:P"_s, {{u"P"_s, pri}});
        QCOMPARE(r.value(u"NAME"_s).toString(), u"V1"_s);
        QCOMPARE(r.value(u"CODINF"_s).toInt(), 901);
        QCOMPARE(r.value(u"NAMEINF"_s).toString(), u"КОРЬ"_s);
        QCOMPARE(r.value(u"PARENT"_s).toInt(), 9001);
        // INFNAME joins the infection and procedure names with "/": КОРЬ and V1 give "КОРЬ/V1".
        QCOMPARE(r.value(u"INFNAME"_s).toString(), u"КОРЬ/V1"_s);
        QCOMPARE(r.value(u"GRNAME"_s).toString(), u"ВАКЦИНА-КП"_s);
        QCOMPARE(r.value(u"NAMENEXT"_s).toString(), u"R1"_s);

        // The choice list names an infection by itself and a procedure with its infection.
        QCOMPARE(column(c, u"select INFNAME from VYBInfV where INF_ID in (9001, 9002) order by INF_ID"_s),
                 (QStringList{u"КОРЬ"_s, u"КОРЬ/V1"_s}));
        // No entry has INF_ID 0, so none is shown.
        QCOMPARE(column(c, u"select INF_ID from VYBInfV where INF_ID = 0"_s), QStringList());
        // SPRINF lists only infections: of the keys from 9001 up, 9001 and 9004, with no
        // procedures.
        QCOMPARE(column(c, u"select INF_ID from SPRINF where INF_ID >= 9001 order by INF_ID"_s),
                 (QStringList{u"9001"_s, u"9004"_s}));

        // One row per infection the vaccine serves; a type that serves none is listed once.
        QCOMPARE(column(c, u"select COALESCE(INF_NAME, '-') from Grnozv1 where CODE=:C order by COD"_s,
                        {{u"C"_s, vac}}),
                 (QStringList{u"КОРЬ"_s, u"ПАРОТИТ"_s}));
        // Grnozv1 gives the vaccine one row per infection, КОРЬ once though two of its procedures
        // are linked; the unlinked type still shows once with a null PARENT, turned into 0 here.
        QCOMPARE(column(c, u"select COALESCE(PARENT, 0) from Grnozv1 where CODE=:C"_s, {{u"C"_s, lonely}}),
                 QStringList{u"0"_s});
        // The vaccine is found by infection 9004 through its link to procedure 9005; distinct
        // folds repeated rows.
        QCOMPARE(column(c, u"select distinct ID_VACCIN from VYBVACV where PARENT=9004"_s),
                 QStringList{vac.toString()});

        // The calendar shows the earliest vaccination of a planned procedure, or nothing yet.
        insert(c, u"CLD"_s, {{u"ID"_s, person}, {u"INF_ID"_s, 9002}, {u"CAL_DATE"_s, QDate(2018, 12, 1)}});
        // Two planned procedures: V1 for 2018, vaccinated twice, and R1 for 2025, never
        // vaccinated.
        insert(c, u"CLD"_s, {{u"ID"_s, person}, {u"INF_ID"_s, 9003}, {u"CAL_DATE"_s, QDate(2025, 1, 1)}});
        // Rows come in CAL_DATE order, so V1 is read first and R1 second.
        QSqlQuery q =
            c.exec(u"select CAL_DATE, PRINAME, INF, PRI_DATE from CLDPRIVV where ID=:ID order by CAL_DATE"_s,
                   {{u"ID"_s, person}});
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), u"V1"_s);
        QCOMPARE(q.value(2).toString(), u"КОРЬ"_s);
        // V1 was given on 2019-01-10 and 2020-03-01; the calendar shows the earlier date.
        QCOMPARE(dateOf(q.value(3)), QDate(2019, 1, 10));
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), u"R1"_s);
        // R1 has no vaccination yet, so its date is null and the row is still listed.
        QVERIFY(q.value(3).isNull());
        QVERIFY(!q.next());

        // The printed card lists the person's vaccinations.
        QCOMPARE(
            column(c, u"select NAMEINF from F63V where ID=:ID ORDER BY NAMEINF,COD"_s, {{u"ID"_s, person}}),
            (QStringList{u"КОРЬ"_s, u"КОРЬ"_s}));

        // Exemptions name the infection or procedure and keep an open end.
        insert(c, u"NEPRIV"_s, {{u"ID"_s, person}, {u"INF_ID"_s, 9001}, {u"OTVD1"_s, QDate(2021, 1, 1)}});
        // An exemption for an infection-level entry shows the infection's name alone, and OTVD2
        // stays null when no end is given.
        r = rowOf(c, u"select INFNAME, OTVD2 from Neprivv where ID=:ID"_s, {{u"ID"_s, person}});
        QCOMPARE(r.value(u"INFNAME"_s).toString(), u"КОРЬ"_s);
        QVERIFY(r.value(u"OTVD2"_s).isNull());

        // Serology: the series, its kind of test and its infection by code.
        insert(c, u"CODER"_s,
               {{u"SCOD_COD"_s, db::schema::books::Issl},
                {u"COD_COD"_s, 981},
                {u"NAME_COD"_s, u"РПГА"_s},
                {u"LEVEL"_s, 0},
                {u"PARENT"_s, 0}});
        // The series names the infection by COD 901 and the kind of test by code 981 in the Issl
        // book, not by keys.
        const QVariant ser = insert(c, u"S_SER"_s,
                                    {{u"SER_NAME"_s, u"КОРЬ 1:20"_s},
                                     {u"COD_INF"_s, 901},
                                     {u"COD_ISS"_s, 981},
                                     {u"TITR"_s, u"1:20"_s}},
                                    u"SER_CODE"_s);
        // The new series' identity must come out at 200 or above.
        QVERIFY2(ser.toInt() >= 200, "a new series must not be protected");
        // The test result ties the person to the series by SER_CODE.
        insert(c, u"SEROL"_s,
               {{u"ID"_s, person}, {u"SER_CODE"_s, ser}, {u"SEROL_DATE"_s, QDate(2021, 2, 2)}});
        r = rowOf(c, u"select SER_NAME, TITR, ISSL_NAME, NAME from SEROLV where ID=:ID"_s,
                  {{u"ID"_s, person}});
        // ISSL_NAME comes from the Issl book's entry 981; NAME is the infection whose COD is 901,
        // that is КОРЬ.
        QCOMPARE(r.value(u"ISSL_NAME"_s).toString(), u"РПГА"_s);
        QCOMPARE(r.value(u"NAME"_s).toString(), u"КОРЬ"_s);
        QCOMPARE(r.value(u"TITR"_s).toString(), QStringLiteral("1:20"));
        // SSERV turns the series' infection code 901 into the S_INF key 9001 and its short name.
        r = rowOf(c, u"select INF_ID, N_SOCR from SSERV where SER_CODE=:S"_s, {{u"S"_s, ser}});
        QCOMPARE(r.value(u"INF_ID"_s).toInt(), 9001);
        QCOMPARE(r.value(u"N_SOCR"_s).toString(), u"КОР"_s);

        // Pairs infection codes 901 and 902.
        insert(c, u"IN_SOV"_s, {{u"COD"_s, 901}, {u"COD_SOV"_s, 902}});
        // Sovminfv resolves both codes of the pair to names and keys.
        r = rowOf(c, u"select NAME, NAME1, INF_ID, INF_ID_1 from Sovminfv where COD=901 and COD_SOV=902"_s);
        QCOMPARE(r.value(u"NAME1"_s).toString(), u"ПАРОТИТ"_s);
        // The second code 902 resolves to ПАРОТИТ with key 9004.
        QCOMPARE(r.value(u"INF_ID_1"_s).toInt(), 9004);
    }

    // Each code-list view returns exactly the entries of its own book.
    void codeLists_data() {
        // Each data row is a code-list view and the book whose entries it should show.
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("book");
        namespace b = db::schema::books;
        const std::pair<const char*, int> lists[] = {
            {"Status", b::Status}, {"SPRGRZ", b::Grz},   {"SPRGRR", b::Grr},     {"SPRST", b::St},
            {"SPRDT", b::Dt},      {"SPRSNAT", b::Snat}, {"SPRGRORG", b::Grorg}, {"ORGTYPE", b::OrgType},
            {"Sprissl", b::Issl},  {"SPRTOTV", b::Totv}, {"SPRVT", b::Vt},       {"SPRRO", b::Ro},
            {"SPRRM", b::Rm},      {"SPRBCG", b::Bcg},   {"SPRMANTU", b::Mantu}};
        // Row names reuse the view names, so a failure names the view.
        for (const auto& [v, book] : lists)
            QTest::newRow(v) << QString::fromLatin1(v) << book;
    }
    // Uses the shared registry, so the book may already hold entries; the count check below allows
    // for them.
    void codeLists() {
        QFETCH(QString, view);
        QFETCH(int, book);
        db::Connection& c = m_shared->conn();
        // Entry 987 is added to the view's own book.
        insert(c, u"CODER"_s,
               {{u"SCOD_COD"_s, book},
                {u"COD_COD"_s, 987},
                {u"NAME_COD"_s, u"СВОЯ"_s},
                {u"LEVEL"_s, 0},
                {u"PARENT"_s, 0}});
        // Entry 988 goes into book + 1000, another book, and must not appear.
        insert(c, u"CODER"_s,
               {{u"SCOD_COD"_s, 1000 + book},
                {u"COD_COD"_s, 988},
                {u"NAME_COD"_s, u"ЧУЖАЯ"_s},
                {u"LEVEL"_s, 0},
                {u"PARENT"_s, 0}});
        // The first column of SELECT * is read as the entry's code.
        const QStringList codes = column(c, QStringLiteral("select * from %1").arg(view));
        QVERIFY(codes.contains(u"987"_s));
        QVERIFY(!codes.contains(u"988"_s));
        // Code 0 must never be listed, though CODER may hold it in this book.
        QVERIFY(!codes.contains(u"0"_s));
        // The count of positive-code entries in the book must equal the view's rows, so the view
        // neither drops nor adds any.
        const int entries =
            c.scalar(u"select count(*) from CODER where SCOD_COD=:B and COD_COD>0"_s, {{u"B"_s, book}})
                .toInt();
        QCOMPARE(codes.size(), entries);
    }

    // ORGTYPE adds school flags from ORGTYPE_FLAGS to each organization type.
    void orgTypeFlags() {
        TestDb t;
        db::Connection& c = t.conn();
        insert(c, u"CODER"_s,
               {{u"SCOD_COD"_s, db::schema::books::OrgType},
                {u"COD_COD"_s, 981},
                {u"NAME_COD"_s, u"ШКОЛА"_s},
                {u"LEVEL"_s, 0},
                {u"PARENT"_s, 0}});
        insert(c, u"CODER"_s,
               {{u"SCOD_COD"_s, db::schema::books::OrgType},
                {u"COD_COD"_s, 982},
                {u"NAME_COD"_s, u"ЗАВОД"_s},
                {u"LEVEL"_s, 0},
                {u"PARENT"_s, 0}});
        // Only type 981 gets a flags row; 982 has none.
        insert(c, u"ORGTYPE_FLAGS"_s, {{u"ORGTYPE_ID"_s, 981}, {u"PRSCHOOL"_s, 0}, {u"SCHOOL"_s, 1}});
        // Of the two types only 981 has SCHOOL = 1.
        QCOMPARE(column(c, u"select SCHOOL from ORGTYPE where ORGTYPE_ID in (981, 982) and SCHOOL=1"_s),
                 QStringList{u"1"_s});
        // Type 982 has no flags row; its PRSCHOOL + SCHOOL reads as 0.
        QCOMPARE(c.scalar(u"select PRSCHOOL + SCHOOL from ORGTYPE where ORGTYPE_ID=982"_s).toInt(), 0);
    }

    // The owner settings: made by an insert into the empty view, then changed in place; a new
    // organization brings its own columns and keeps them.
    void ownerSettings() {
        // A fresh registry, because this test empties SETUP and needs a single settings row.
        TestDb t;
        db::Connection& c = t.conn();
        // SETUP starts empty, so the first write through SETUPV is an insert that creates the row.
        c.exec(u"delete from SETUP"_s);
        // Organization a has a district and b has none; the view must show each one's own values.
        const QVariant a =
            insert(c, u"SPRORG"_s, {{u"ORG_NAME"_s, u"ЛПУ А"_s}, {u"OKPO"_s, u"111"_s}, {u"RN_ID"_s, 98001}},
                   u"ORG_ID"_s);
        const QVariant b =
            insert(c, u"SPRORG"_s, {{u"ORG_NAME"_s, u"ЛПУ Б"_s}, {u"OKPO"_s, u"222"_s}}, u"ORG_ID"_s);
        // The insert goes through the view; only ORG_ID and CODECITY are given.
        c.exec(u"insert into SETUPV (ORG_ID, CODECITY) values (:O, :C)"_s,
               {{u"O"_s, a}, {u"C"_s, u"74001002003"_s}});
        // The view joins the chosen organization's name, OKPO and district.
        Row r = rowOf(c, u"select * from SETUPV"_s);
        QCOMPARE(r.value(u"ORG_ID"_s).toInt(), a.toInt());
        QCOMPARE(r.value(u"ORG_NAME"_s).toString(), u"ЛПУ А"_s);
        QCOMPARE(r.value(u"OKPO"_s).toString(), QStringLiteral("111"));
        QCOMPARE(r.value(u"RN_ID"_s).toInt(), 98001);
        // CODERN is derived from CODECITY as in PeopleV: 74001002003 gives 74001002000.
        QCOMPARE(r.value(u"CODERN"_s).toString(), QStringLiteral("74001002000"));

        // The dialog edits the organization's columns in place.
        c.exec(u"update SETUPV set ORG_NAME=:N, CODECITY=:C"_s,
               {{u"N"_s, u"ЛПУ А+"_s}, {u"C"_s, u"74002000000"_s}});
        // The update wrote ORG_NAME through to SPRORG and changed CODECITY: 74002000000 keeps its
        // first eight digits plus "000", so CODERN stays 74002000000.
        r = rowOf(c, u"select * from SETUPV"_s);
        QCOMPARE(r.value(u"ORG_NAME"_s).toString(), u"ЛПУ А+"_s);
        QCOMPARE(r.value(u"CODERN"_s).toString(), QStringLiteral("74002000000"));
        // The new name reached the organization's own row, not just the view.
        QCOMPARE(c.scalar(u"select ORG_NAME from SPRORG where ORG_ID=:O"_s, {{u"O"_s, a}}).toString(),
                 u"ЛПУ А+"_s);

        // Choosing another organization: the old one's values the writer still holds are ignored.
        c.exec(u"update SETUPV set ORG_ID=:O, ORG_NAME=:N, OKPO=:K"_s,
               {{u"O"_s, b}, {u"N"_s, u"ЛПУ А+"_s}, {u"K"_s, u"111"_s}});
        // Setting ORG_ID together with the old organization's name and OKPO shows b's own values,
        // ЛПУ Б and 222.
        r = rowOf(c, u"select * from SETUPV"_s);
        QCOMPARE(r.value(u"ORG_ID"_s).toInt(), b.toInt());
        QCOMPARE(r.value(u"ORG_NAME"_s).toString(), u"ЛПУ Б"_s);
        QCOMPARE(r.value(u"OKPO"_s).toString(), QStringLiteral("222"));
        // a's name stays ЛПУ А+, so the stale values given with the switch were written to neither
        // organization.
        QCOMPARE(c.scalar(u"select ORG_NAME from SPRORG where ORG_ID=:O"_s, {{u"O"_s, a}}).toString(),
                 u"ЛПУ А+"_s);

        // A second insert does not make a second row.
        c.exec(u"insert into SETUPV (ORG_ID, CODECITY) values (:O, :C)"_s,
               {{u"O"_s, a}, {u"C"_s, u"74001002003"_s}});
        // The second insert leaves one settings row.
        QCOMPARE(c.scalar(u"select count(*) from SETUPV"_s).toInt(), 1);
        // The one row now shows a's name, so the insert acted on the existing row.
        QCOMPARE(c.scalar(u"select ORG_NAME from SETUPV"_s).toString(), u"ЛПУ А+"_s);
    }

    // The procedures of a vaccine type are linked and unlinked through VACPRV.
    void vaccineProcedureLinks() {
        // A fresh registry, because INF_ID 9001 and 9002 are fixed keys.
        TestDb t;
        db::Connection& c = t.conn();
        insert(c, u"S_INF"_s,
               {{u"INF_ID"_s, 9001},
                {u"COD"_s, 901},
                {u"PARENT"_s, -1},
                {u"NAME"_s, u"КОРЬ"_s},
                {u"N_SOCR"_s, u"КОР"_s}});
        // The procedure has PCOD, one of the columns VACPRV is ordered by.
        insert(
            c, u"S_INF"_s,
            {{u"INF_ID"_s, 9002}, {u"COD"_s, 1}, {u"PCOD"_s, 1}, {u"PARENT"_s, 9001}, {u"NAME"_s, u"V1"_s}});
        // The vaccine type's CODE comes from the identity.
        const QVariant vac =
            insert(c, u"SPRGR"_s, {{u"NAME"_s, u"ВАКЦИНА"_s}, {u"NZNAME"_s, u"КОРЬ"_s}}, u"CODE"_s);
        // Inserting into VACPRV writes the link into TVAC_PR, as the count below shows.
        c.exec(u"insert into VACPRV (ID_VACCIN, PRIV_ID) values (:V, :P)"_s, {{u"V"_s, vac}, {u"P"_s, 9002}});
        Row r =
            rowOf(c, u"select * from VACPRV where (ID_VACCIN=:CODE) ORDER BY PCOD,COD"_s, {{u"CODE"_s, vac}});
        // PR_NAME is the procedure, NAME the vaccine, INF_NAME the infection's short name, and
        // INF_ID the procedure's key 9002, not the infection's.
        QCOMPARE(r.value(u"PR_NAME"_s).toString(), u"V1"_s);
        QCOMPARE(r.value(u"NAME"_s).toString(), u"ВАКЦИНА"_s);
        QCOMPARE(r.value(u"INF_NAME"_s).toString(), u"КОР"_s);
        QCOMPARE(r.value(u"INF_ID"_s).toInt(), 9002);
        QCOMPARE(c.scalar(u"select count(*) from TVAC_PR where ID_VACCIN=:V"_s, {{u"V"_s, vac}}).toInt(), 1);
        // Deleting through the view removes the link row from TVAC_PR.
        c.exec(u"delete from VACPRV where ID_VACCIN=:V and PRIV_ID=:P"_s, {{u"V"_s, vac}, {u"P"_s, 9002}});
        QCOMPARE(c.scalar(u"select count(*) from TVAC_PR where ID_VACCIN=:V"_s, {{u"V"_s, vac}}).toInt(), 0);
    }

    // Checks columns computed from other columns of the same reference row, and a required field.
    void computedReferenceColumns() {
        TestDb t;
        db::Connection& c = t.conn();
        insert(c, u"UCH"_s, {{u"UCH_ID"_s, 981}, {u"UCH_NAME"_s, u"A"_s}, {u"UCH_PRZ"_s, 1}});
        insert(c, u"UCH"_s, {{u"UCH_ID"_s, 982}, {u"UCH_NAME"_s, u"B"_s}, {u"UCH_PRZ"_s, 2}});
        // UCH_PRZNAME is derived from UCH_PRZ: 1 gives Территориальный, 2 gives Цеховой.
        QCOMPARE(column(c, u"select UCH_PRZNAME from UCH where UCH_ID in (981, 982) order by UCH_ID"_s),
                 (QStringList{u"Территориальный"_s, u"Цеховой"_s}));
        const QVariant id = insert(
            c, u"SPRIV"_s,
            {{u"KOD1"_s, 3}, {u"KOD2"_s, 2}, {u"PRIV_NAME"_s, u"АДС-М"_s}, {u"PRIV_SNAME"_s, u"АДСМ"_s}},
            u"PRIV_ID"_s);
        // KOD is composed as "KOD1.KOD2 PRIV_NAME (PRIV_SNAME)": 3, 2, АДС-М and АДСМ give "3.2
        // АДС-М (АДСМ)".
        QCOMPARE(c.scalar(u"select KOD from SPRIV where PRIV_ID=:P"_s, {{u"P"_s, id}}).toString(),
                 u"3.2 АДС-М (АДСМ)"_s);
        // A site must have its name and kind.
        QVERIFY_THROWS_EXCEPTION(db::DbError, insert(c, u"UCH"_s, {{u"UCH_ID"_s, 983}, {u"UCH_PRZ"_s, 1}}));
    }

    // Rows loaded with their own keys do not collide with the next identity.
    void identityAfterExplicitKeys() {
        // A fresh registry, so the next identity follows only rows it was created with.
        TestDb t;
        db::Connection& c = t.conn();
        // COALESCE gives 0 when SPRORG is empty, so the check also holds with no rows.
        const int top = c.scalar(u"select COALESCE(MAX(ORG_ID), 0) from SPRORG"_s).toInt();
        const QVariant id = insert(c, u"SPRORG"_s, {{u"ORG_NAME"_s, u"X"_s}}, u"ORG_ID"_s);
        // The new key must be above the highest existing one, or it could collide with a row
        // inserted under its own key.
        QVERIFY(id.toInt() > top);
    }

    // A new registry is at the current version, cannot be created twice, and needs no upgrade; an
    // empty database reads as version 0 and cannot be upgraded.
    void schemaVersionAndCreateOnce() {
        TestDb t;
        db::Connection& c = t.conn();
        QCOMPARE(db::schemaVersion(c), db::currentSchemaVersion());
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::createRegistry(c));
        // Upgrade returns the number of migrations run, 0 when the registry is current.
        QCOMPARE(db::upgradeRegistry(c), 0);
        TestDb empty(TestDb::Empty);
        QCOMPARE(db::schemaVersion(empty.conn()), 0);
        // A database with no registry is refused by the upgrade, so it is never treated as a very
        // old one.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::upgradeRegistry(empty.conn()));
    }

    // A server's new sessions on a new registry do not compile its statements to machine code.
    void serverSessionsWithoutJit() {
        // The setting exists only on a server, so other engines skip.
        TestDb t(TestDb::Empty);
        if (t.conn().engine() != db::Engine::Postgres)
            QSKIP("a server setting");
        // The registry is created here, after the database was opened empty.
        db::createRegistry(t.conn());
        // A new session opened after creation must report jit as "off".
        QCOMPARE(t.openAnother()->scalar(u"SHOW jit"_s).toString(), u"off"_s);
    }

    // Both engines refuse text longer than its column; the embedded file says which field and how
    // long it may be. A file made before it checked gets the checks by the upgrade.
    void textLongerThanItsColumnIsRefused() {
        // Fresh registry, so the test can drop and restore triggers.
        TestDb t;
        db::Connection& c = t.conn();
        // 80 characters is the length that must still be accepted.
        const QString fits(80, QChar(0x0416));
        // The person is stored with a name that just fits; the update below tries to lengthen it.
        const int id = insert(c, u"PEOPLE"_s, {{u"FIO"_s, fits}, {u"SEX"_s, 1}}, u"ID"_s).toInt();
        // The embedded file's expected error text is built from the column's own description.
        const QString message = db::schema::tooLongMessage(*db::schema::findColumn(u"PEOPLE"_s, u"FIO"_s));
        // Returns the error text, or "accepted" if the statement ran, so insert and update share
        // one check.
        const auto refused = [&](const QString& sql, const Row& row) {
            try {
                c.exec(sql, row);
                return QStringLiteral("accepted");
            } catch (const db::DbError& e) {
                return e.text();
            }
        };
        // One more character than fits: 81 in all.
        const Row tooLong{{u"F"_s, fits + QStringLiteral("Ж")}, {u"I"_s, id}};
        // Both the insert and the update path must refuse the long name.
        for (const char* sql :
             {"INSERT INTO PEOPLE (FIO, SEX) VALUES (:F, 1)", "UPDATE PEOPLE SET FIO = :F WHERE ID = :I"}) {
            const QString why = refused(QString::fromLatin1(sql), tooLong);
            QVERIFY2(why != QStringLiteral("accepted"), sql);
            // Only the embedded file's text is compared exactly; a server phrases its own error.
            if (!TestDb::onServer())
                QCOMPARE(why, message);
        }
        // The refused update left the stored name as it was.
        QCOMPARE(c.scalar(u"select FIO from PEOPLE where ID = :I"_s, {{u"I"_s, id}}).toString(), fits);

        if (TestDb::onServer())
            return;
        // Dropping the length triggers and setting version 1 makes the file look made before the
        // checks.
        c.exec(u"DROP TRIGGER PEOPLE_LEN_INS"_s);
        c.exec(u"DROP TRIGGER PEOPLE_LEN_UPD"_s);
        c.exec(u"UPDATE SCHEMA_VERSION SET VERSION = 1"_s);
        // The upgrade must run at least one migration and restore the check with the same message.
        QVERIFY(db::upgradeRegistry(c) >= 1);
        QCOMPARE(refused(u"INSERT INTO PEOPLE (FIO, SEX) VALUES (:F, 1)"_s, tooLong), message);
    }

    // A registry whose vaccination card view read the person through PeopleV gets the view that
    // reads his own table by the upgrade, with the same rows.
    void upgradeReplacesVaccinationCardView() {
        // A fresh registry with one person and one vaccination, so the card has a row to show.
        TestDb t;
        db::Connection& c = t.conn();
        const QVariant person = insert(c, u"PEOPLE"_s, {{u"FIO"_s, u"ТЕСТОВ"_s}}, u"ID"_s);
        // Relies on the registry already holding a procedure entry with a parent.
        const QVariant procedure = c.scalar(u"select min(INF_ID) from S_INF where PARENT > 0"_s);
        insert(c, u"PRI"_s,
               {{u"ID"_s, person}, {u"INF_ID"_s, procedure}, {u"PRI_DATE"_s, QDate(2024, 5, 6)}});
        // The card view is replaced by an older form that reads the person through PeopleV and has
        // only ID and FIO.
        c.exec(u"DROP VIEW F63V"_s);
        c.exec(u"CREATE VIEW F63V AS SELECT r.ID, p.FIO FROM PRI r JOIN PeopleV p ON p.ID = r.ID"_s);
        // Version 6 makes the upgrade apply the migrations after it.
        c.exec(u"UPDATE SCHEMA_VERSION SET VERSION = 6"_s);
        QVERIFY(db::upgradeRegistry(c) >= 1);
        const Row card =
            rowOf(c, u"select FIO, NAMEINF, ADDRESS from F63V where ID=:ID"_s, {{u"ID"_s, person}});
        QCOMPARE(card.value(u"FIO"_s).toString(), u"ТЕСТОВ"_s);
        // NAMEINF exists only in the replacing view, so a non-empty value shows the view was
        // rebuilt.
        QVERIFY(!card.value(u"NAMEINF"_s).toString().isEmpty());
        // A second upgrade finds nothing left to do.
        QCOMPARE(db::upgradeRegistry(c), 0);
    }

    // A version that is not one whole number from 1 on is refused, never taken for an old one.
    void nonsenseVersionIsRefused_data() {
        // Each row is one statement that spoils the SCHEMA_VERSION table.
        QTest::addColumn<QString>("change");
        QTest::newRow("negative") << "UPDATE SCHEMA_VERSION SET VERSION = -3";
        QTest::newRow("zero") << "UPDATE SCHEMA_VERSION SET VERSION = 0";
        QTest::newRow("no row") << "DELETE FROM SCHEMA_VERSION";
        // A fresh registry already has one version row, so this makes two.
        QTest::newRow("two rows") << "INSERT INTO SCHEMA_VERSION (VERSION) VALUES (1)";
    }
    void nonsenseVersionIsRefused() {
        QFETCH(QString, change);
        // A fresh registry per row, since each change breaks the version table.
        TestDb t;
        t.conn().exec(change);
        // Both the upgrade and the version check must refuse the spoiled version.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::upgradeRegistry(t.conn()));
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::checkSchemaVersion(t.conn()));
        // A refused upgrade must leave no transaction open on the connection.
        QCOMPARE(t.conn().transactionDepth(), 0);
    }

    // Migrations after the stored version run in order, in one transaction: a failing one leaves
    // the database as it was.
    void migrations() {
        // A fresh registry, because migrations here create tables and change its version.
        TestDb t;
        db::Connection& c = t.conn();
        // Migration numbers below are set relative to the stored version, so the test works at any
        // current version.
        const int base = db::schemaVersion(c);
        using db::schema::Migration;
        // The first entry has the stored version itself and must be skipped; the other two must
        // run in order.
        const Migration good[] = {
            {base, "уже есть",
             [](db::Connection&) {
                 // Fails the test if a migration at or below the stored version runs.
                 QFAIL("a migration at or below the stored version ran");
             }},
            {base + 1, "таблица",
             [](db::Connection& c) {
                 c.exec(u"CREATE TABLE MIG_A (X INTEGER)"_s);
             }},
            {base + 2, "строка",
             [](db::Connection& c) {
                 // This step needs MIG_A from the step before, so it checks the order.
                 c.exec(u"INSERT INTO MIG_A (X) VALUES (1)"_s);
             }},
        };
        // The first step works and the second fails on a missing table, so the first must be
        // rolled back.
        const Migration bad[] = {
            {base + 3, "таблица",
             [](db::Connection& c) {
                 c.exec(u"CREATE TABLE MIG_B (X INTEGER)"_s);
             }},
            {base + 4, "ошибка",
             [](db::Connection& c) {
                 c.exec(u"INSERT INTO NO_SUCH_TABLE VALUES (1)"_s);
             }},
        };
        // migrate returns how many migrations it ran: 2, and the stored version moves to base + 2.
        QCOMPARE(db::schema::migrate(c, good), 2);
        QCOMPARE(db::schemaVersion(c), base + 2);
        QCOMPARE(c.scalar(u"select X from MIG_A"_s).toInt(), 1);
        // A second run with the same list runs nothing.
        QCOMPARE(db::schema::migrate(c, good), 0);

        // The combined list still starts with the already applied entries, which must be skipped.
        std::vector<Migration> both(std::begin(good), std::end(good));
        both.insert(both.end(), std::begin(bad), std::end(bad));
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::schema::migrate(c, both));
        // The failed run left the version at base + 2.
        QCOMPARE(db::schemaVersion(c), base + 2);
        // MIG_B must not exist, so the table creation was undone with the rest. The server lookup
        // uses lower case because it stores unquoted names that way.
        QCOMPARE(c.scalar(c.engine() == db::Engine::Sqlite
                              ? u"select count(*) from sqlite_master where name='MIG_B'"_s
                              : u"select count(*) from information_schema.tables where table_name='mig_b'"_s)
                     .toInt(),
                 0);
        // A registry newer than the program is refused.
        const Migration older[] = {{base, "старая", nullptr}};
        // The list's newest version, base, is below the stored base + 2, so migrate refuses; the
        // null function is never called.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::schema::migrate(c, older));
    }

    // The embedded file answers the registry's statements in the plain sqlite3 shell too.
    void plainShellReadsTheFile() {
        // Only the embedded file can be opened by the shell.
        if (TestDb::onServer())
            QSKIP("embedded file only");
        // Skips where no sqlite3 executable is found on the path.
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (shell.isEmpty())
            QSKIP("no sqlite3 shell here");
        TestDb t;
        // One person whose FIO_UP, ТЕСТОВ, sorts at or after "Т", so the first count is 1.
        insert(t.conn(), u"PEOPLE"_s, {{u"FIO"_s, u"ТЕСТОВ"_s}});
        QProcess p;
        // The file path and all three statements go as arguments; the shell prints each result on
        // its own line.
        p.start(shell, {t.target().file,
                        u"select count(*) from PeopleV where FIO_UP >= 'Т'; select count(*) from PRIVV;"
                        " select count(*) from Grnozv1 where COD > 0;"_s});
        // Waits up to 30 seconds for the shell to finish.
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        // Empty error output means the shell could read all three views on its own.
        QVERIFY2(p.readAllStandardError().isEmpty(), "the shell complained");
        // Only the first line is compared; the other two statements need only run without error.
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).split(u'\n').first(), QStringLiteral("1"));
    }
};

// Builds main with a non-GUI application that runs every slot of TstSchema.
QTEST_GUILESS_MAIN(TstSchema)
#include "tst_schema.moc"
