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
    QStringList cols, params;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        cols << it.key();
        params << QLatin1Char(':') + it.key();
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
    if (identity.isEmpty()) {
        c.exec(sql, row);
        return {};
    }
    return c.scalar(sql + QStringLiteral(" RETURNING ") + identity, row);
}

QStringList column(db::Connection& c, const QString& sql, const QVariantMap& params = {}) {
    QSqlQuery q = c.exec(sql, params);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// A whole row as a map keyed by upper-case column name, whatever case the engine answers in.
Row rowOf(db::Connection& c, const QString& sql, const QVariantMap& params = {}) {
    QSqlQuery q = c.exec(sql, params);
    Row row;
    if (!q.next())
        return row;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        row.insert(r.fieldName(i).toUpper(), q.value(i));
    return row;
}

QString str(const char* s) {
    return QString::fromUtf8(s);
}

// Dates come back as QDate on a server and as ISO text from the embedded file.
QDate dateOf(const QVariant& v) {
    return v.typeId() == QMetaType::QDate ? v.toDate()
                                          : QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace

class TstSchema : public QObject {
    Q_OBJECT
    // One registry for the checks that only read or add rows of their own.
    std::unique_ptr<TestDb> m_shared;

    // A small classifier of region 98: a region, districts, a town with its settlements, streets.
    static void addressFixture(db::Connection& c) {
        const char* cities[][2] = {{"98000000000", "ОБЛАСТЬ"},    {"98001000000", "РАЙОН"},
                                   {"98001002000", "ЗЛАТОГОРСК"}, {"98001002001", "ПОСЕЛОК 1"},
                                   {"98001002002", "ПОСЕЛОК 2"},  {"98001003001", "ДЕРЕВНЯ"},
                                   {"98003000000", "РАЙОН 3"},    {"98003000005", "СЕЛО"}};
        for (const auto& city : cities)
            insert(c, "CITY", {{"CITY_CODE", city[0]}, {"CITY_NAME", str(city[1])}, {"CITY_SOCR", "г"}});
        const char* streets[][3] = {{"980010020000001", "ЛЕНИНА", "ул"},
                                    {"980010020000002", "МИРА", "пр-кт"},
                                    {"980010020000003", "5", "ДОМ"},
                                    {"980010020010001", "САДОВАЯ", "ул"}};
        int id = 980001;
        for (const auto& st : streets)
            insert(c, "STREET",
                   {{"STREET_ID", id++},
                    {"STREET_CODE", st[0]},
                    {"STREET_NAME", str(st[1])},
                    {"STREET_SOCR", str(st[2])}});
    }

private slots:
    void initTestCase() {
        REQUIRE_TEST_ENGINE();
        m_shared = std::make_unique<TestDb>();
        addressFixture(m_shared->conn());
    }
    void cleanupTestCase() { m_shared.reset(); }

    // Every object and column of the description answers under upper and lower case, and the
    // description lists exactly the columns the database returns.
    void objectsAndColumns_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QStringList>("columns");
        auto add = [](const char* name, std::span<const db::schema::Column> cols) {
            QStringList names;
            for (const auto& c : cols)
                names << QString::fromUtf8(c.name);
            QTest::newRow(name) << QString::fromUtf8(name) << names;
        };
        for (const auto& t : db::schema::allTables())
            add(t.name, t.columns);
        for (const auto& v : db::schema::allViews())
            add(v.name, v.columns);
    }
    void objectsAndColumns() {
        QFETCH(QString, object);
        QFETCH(QStringList, columns);
        db::Connection& c = m_shared->conn();
        for (bool upper : {true, false}) {
            const QString obj = upper ? object.toUpper() : object.toLower();
            QStringList cols;
            for (const QString& col : columns)
                cols << (upper ? col.toUpper() : col.toLower());
            c.exec(QStringLiteral("SELECT %1 FROM %2 WHERE 1=0").arg(cols.join(QStringLiteral(", ")), obj));
        }
        const QSqlRecord rec = c.exec(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(object)).record();
        QStringList got;
        for (int i = 0; i < rec.count(); ++i)
            got << rec.fieldName(i).toUpper();
        QStringList want;
        for (const QString& col : columns)
            want << col.toUpper();
        QCOMPARE(got, want);
    }

    void lookupIgnoresCase() {
        QVERIFY(db::schema::findView(QStringLiteral("peoplev")));
        QVERIFY(db::schema::findTable(QStringLiteral("Coder")));
        const auto* col = db::schema::findColumn(QStringLiteral("PRIVV"), QStringLiteral("pri_date"));
        QVERIFY(col);
        QCOMPARE(col->type, db::schema::Type::Date);
        QVERIFY(!db::schema::findColumn(QStringLiteral("PEOPLE"), QStringLiteral("NOPE")));
        QVERIFY(!db::schema::findColumn(QStringLiteral("PEOPLE"), QStringLiteral("CODEOBL"))->writable());
        QVERIFY(!db::schema::findColumn(QStringLiteral("PEOPLE"), QStringLiteral("ID"))->writable());
        QVERIFY(db::schema::findColumn(QStringLiteral("PEOPLE"), QStringLiteral("PEREP"))->writable());
    }

    // The address lookups' statements over a small classifier of region 98.
    void addressLists_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("s");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("regions") << "select CITY_CODE from CITY where substring(CITY_CODE,3,9)='000000000'"
                                    " and CITY_CODE like '98%' order by CITY_CODE"
                                 << QString() << QStringList{"98000000000"};
        QTest::newRow("districts and towns, the region's own row too")
            << "select distinct CITY_CODE from CITY where (substring(CITY_CODE,9,3)='000')"
               " and (substring(CITY_CODE,1,2)=:S) order by CITY_CODE"
            << "98" << QStringList{"98000000000", "98001000000", "98001002000", "98003000000"};
        QTest::newRow("settlements of a town include the town")
            << "select distinct CITY_CODE from CITY where substring(CITY_CODE,1,8)=:S order by CITY_CODE"
            << "98001002" << QStringList{"98001002000", "98001002001", "98001002002"};
        QTest::newRow("settlements of a district")
            << "select distinct CITY_CODE from CITY where substring(CITY_CODE,1,8)=:S order by CITY_CODE"
            << "98003000" << QStringList{"98003000000", "98003000005"};
        QTest::newRow("streets, never ДОМ")
            << str("select STREET_CODE from STREET where (substring(STREET_CODE,1,11)=:S)"
                   " AND (STREET_SOCR<>'ДОМ') order by STREET_CODE")
            << "98001002000" << QStringList{"980010020000001", "980010020000002"};
    }
    void addressLists() {
        QFETCH(QString, sql);
        QFETCH(QString, s);
        QFETCH(QStringList, expected);
        db::Connection& c = m_shared->conn();
        QVariantMap params;
        if (!s.isEmpty())
            params.insert(QStringLiteral("S"), s);
        QCOMPARE(column(c, sql, params), expected);
    }

    // The region and district codes of a person's settlement (a null text: none).
    void computedAddressCodes_data() {
        QTest::addColumn<QString>("cityCode");
        QTest::addColumn<QString>("codeobl");
        QTest::addColumn<QString>("codern");
        QTest::newRow("settlement") << "74001002003"
                                    << "74000000000"
                                    << "74001002000";
        QTest::newRow("region itself") << "74000000000"
                                       << "74000000000"
                                       << "74000000000";
        QTest::newRow("town") << "74001002000"
                              << "74000000000"
                              << "74001002000";
        QTest::newRow("short code has none") << "7400" << QString() << QString();
        QTest::newRow("no code") << QString() << QString() << QString();
    }
    void computedAddressCodes() {
        QFETCH(QString, cityCode);
        QFETCH(QString, codeobl);
        QFETCH(QString, codern);
        db::Connection& c = m_shared->conn();
        const QVariant id = insert(c, "PEOPLE", {{"FIO", str("ТЕСТОВ")}, {"CITY_CODE", cityCode}}, "ID");
        const Row r = rowOf(c, "select CODEOBL, CODERN from PeopleV where ID=:ID", {{"ID", id}});
        QCOMPARE(r.value("CODEOBL").isNull(), codeobl.isNull());
        QCOMPARE(r.value("CODEOBL").toString(), codeobl);
        QCOMPARE(r.value("CODERN").isNull(), codern.isNull());
        QCOMPARE(r.value("CODERN").toString(), codern);
    }

    // PeopleV joins every code and reference of the person and composes the address line.
    void peopleView() {
        TestDb t;
        db::Connection& c = t.conn();
        insert(c, "CITY",
               {{"CITY_CODE", "98001002000"}, {"CITY_NAME", str("ЗЛАТОГОРСК")}, {"CITY_SOCR", "г"}});
        insert(c, "STREET",
               {{"STREET_ID", 980001},
                {"STREET_CODE", "980010020000001"},
                {"STREET_NAME", str("ЛЕНИНА")},
                {"STREET_SOCR", str("ул")}});
        insert(c, "SMO", {{"SMO_ID", 9801}, {"SMO_NAME", str("СТРАХОВЩИК")}});
        insert(c, "SPRRN", {{"RN_ID", 98001}, {"RN_NAME", str("ЦЕНТРАЛЬНЫЙ")}, {"PARENT", -1}});
        const auto book = [&](int scod, int code, const char* name) {
            insert(c, "CODER",
                   {{"SCOD_COD", scod},
                    {"COD_COD", code},
                    {"NAME_COD", str(name)},
                    {"LEVEL", 0},
                    {"PARENT", 0}});
        };
        namespace b = db::schema::books;
        book(b::OrgType, 981, "ПОЛИКЛИНИКА");
        book(b::OrgType, 982, "ЗАВОД");
        book(b::Status, 981, "РАБОТАЮЩИЙ");
        book(b::Snat, 981, "ВЫБЫЛ");
        book(b::St, 981, "ПОСТОЯННОЕ");
        book(b::Grz, 981, "ПЕРВАЯ");
        book(b::Grorg, 981, "ЦЕХ 1");
        const QVariant org =
            insert(c, "SPRORG", {{"RN_ID", 98001}, {"ORG_NAME", str("ПОЛИКЛИНИКА 1")}, {"ORGTYPE_ID", 981}},
                   "ORG_ID");
        insert(c, "SPRRAB",
               {{"SPRRAB_ID", 98001}, {"SPRRAB_NAME", str("ЗАВОД")}, {"PARENT", -1}, {"ORGTYPE_ID", 982}});
        insert(c, "SPRRAB",
               {{"SPRRAB_ID", 98002}, {"SPRRAB_NAME", str("ЦЕХ")}, {"PARENT", 98001}, {"ORGTYPE_ID", 982}});
        insert(c, "UCH", {{"UCH_ID", 98}, {"UCH_NAME", str("УЧАСТОК 98")}, {"UCH_PRZ", 2}});
        const QVariant id = insert(c, "PEOPLE",
                                   {{"FIO", str("Ёлкин Иван")},
                                    {"COD_SMO", 9801},
                                    {"CITY_CODE", "98001002000"},
                                    {"STREET_ID", 980001},
                                    {"HOUSE", 5},
                                    {"IND_HOUSE", str("а")},
                                    {"ROOM", 12},
                                    {"ORG_ID", org},
                                    {"STATUS", 981},
                                    {"PRICHINA", 981},
                                    {"V_OBS", 981},
                                    {"GRZ", 981},
                                    {"PGR", 981},
                                    {"RAB_ID", 98002},
                                    {"UCH_ID", 98},
                                    {"DATAR", QDate(2001, 5, 3)},
                                    {"PEREP", 1}},
                                   "ID");
        Row r = rowOf(c, "select * from PEOPLEV where ID=:ID", {{"ID", id}});
        const Row expected{{"SMO_NAME", str("СТРАХОВЩИК")},
                           {"CITY_NAME", str("ЗЛАТОГОРСК")},
                           {"STREET_NAME", str("ЛЕНИНА")},
                           {"STREET_CODE", "980010020000001"},
                           {"RN_ID", 98001},
                           {"ORG_NAME", str("ПОЛИКЛИНИКА 1")},
                           {"ORGTYPE_ID", 981},
                           {"RN_NAME", str("ЦЕНТРАЛЬНЫЙ")},
                           {"ORGTYPE_NAME", str("ПОЛИКЛИНИКА")},
                           {"STATUS_NAME", str("РАБОТАЮЩИЙ")},
                           {"SNAT_NAME", str("ВЫБЫЛ")},
                           {"ST_NAME", str("ПОСТОЯННОЕ")},
                           {"GRZ_NAME", str("ПЕРВАЯ")},
                           {"SPRGRORG_NAME", str("ЦЕХ 1")},
                           {"UCH_NAME", str("УЧАСТОК 98")},
                           {"SPRRAB_NAME", str("ЦЕХ")},
                           {"RAB_PARENT", 98001},
                           {"RAB_TYPE", 982},
                           {"RABTYPENAME", str("ЗАВОД")},
                           {"RABPARENTNAME", str("ЗАВОД")},
                           {"ADDRESS", str("г ЗЛАТОГОРСК, ул ЛЕНИНА, д.5а, кв.12")},
                           {"FIO_UP", str("ЁЛКИН ИВАН")},
                           {"GRISK", 0}};
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(r.value(it.key()).toString() == it.value().toString(),
                     qPrintable(it.key() + QStringLiteral(": ") + r.value(it.key()).toString()));
        QCOMPARE(dateOf(r.value("DATAR")), QDate(2001, 5, 3));

        insert(c, "GRISK", {{"ID", id}, {"GRR_CODE", 1}});
        insert(c, "GRISK", {{"ID", id}, {"GRR_CODE", 2}});
        r = rowOf(c, "select GRISK, count(*) over () AS N from PeopleV where ID=:ID", {{"ID", id}});
        QCOMPARE(r.value("GRISK").toInt(), 1);
        QCOMPARE(r.value("N").toInt(), 1); // the risk groups never double the person
    }

    // The address line leaves out what the person's row does not have.
    void addressLine_data() {
        QTest::addColumn<Row>("person");
        QTest::addColumn<QString>("address");
        QTest::newRow("street, house, flat with letters")
            << Row{{"STREET_ID", 980001}, {"HOUSE", 7}, {"ROOM", 3}, {"IND_ROOM", str("б")}}
            << str("г ЗЛАТОГОРСК, ул ЛЕНИНА, д.7, кв.3б");
        QTest::newRow("no street") << Row{{"HOUSE", 7}} << str("г ЗЛАТОГОРСК, д.7");
        QTest::newRow("no house or flat")
            << Row{{"STREET_ID", 980001}, {"HOUSE", 0}} << str("г ЗЛАТОГОРСК, ул ЛЕНИНА");
        QTest::newRow("no settlement")
            << Row{{"CITY_CODE", QString()}, {"STREET_ID", 980001}, {"HOUSE", 1}} << str("ул ЛЕНИНА, д.1");
        QTest::newRow("nothing") << Row{{"CITY_CODE", QString()}} << QString();
    }
    void addressLine() {
        QFETCH(Row, person);
        QFETCH(QString, address);
        db::Connection& c = m_shared->conn();
        Row row{{"FIO", str("ТЕСТОВ")}, {"CITY_CODE", "98001002000"}};
        for (auto it = person.cbegin(); it != person.cend(); ++it)
            row.insert(it.key(), it.value());
        const QVariant id = insert(c, "PEOPLE", row, "ID");
        QCOMPARE(c.scalar("select ADDRESS from PeopleV where ID=:ID", {{"ID", id}}).toString(), address);
    }

    // The upper-case name follows every write and bounds a search by its prefix; on the embedded
    // file that bound is answered from the index.
    void upperCaseName() {
        TestDb t;
        db::Connection& c = t.conn();
        const QVariant id = insert(c, "PEOPLE", {{"FIO", str("ёлкин пётр")}}, "ID");
        insert(c, "PEOPLE", {{"FIO", str("ЕЛКИН ПЁТР")}}, "ID");
        QCOMPARE(c.scalar("select FIO_UP from PEOPLE where ID=:ID", {{"ID", id}}).toString(),
                 str("ЁЛКИН ПЁТР"));
        c.exec("update PEOPLE set FIO=:F where ID=:ID", {{"F", str("жуков иван")}, {"ID", id}});
        QCOMPARE(c.scalar("select FIO_UP from PEOPLE where ID=:ID", {{"ID", id}}).toString(),
                 str("ЖУКОВ ИВАН"));
        const QString search = QStringLiteral("select ID from PeopleV where FIO_UP >= :A and FIO_UP < :B"
                                              " and FIO LIKE :P");
        const QVariantMap params{{"A", str("ЖУК")}, {"B", str("ЖУЛ")}, {"P", str("жук% ив%")}};
        QCOMPARE(column(c, search, params), QStringList{id.toString()});
        if (c.engine() == db::Engine::Sqlite) {
            QSqlQuery q = c.exec("EXPLAIN QUERY PLAN " + search, params);
            QString detail;
            while (q.next())
                detail += q.value(3).toString() + '\n';
            QVERIFY2(detail.contains("IX_PEOPLE_FIO_UP"), qPrintable(detail));
        }
    }

    // Vaccinations, exemptions, serology and the calendar with their joined names.
    void immunizationViews() {
        TestDb t;
        db::Connection& c = t.conn();
        const auto inf = [&](int id, int cod, int parent, const char* name, const char* socr) {
            insert(c, "S_INF",
                   {{"INF_ID", id},
                    {"COD", cod},
                    {"PARENT", parent},
                    {"NAME", str(name)},
                    {"N_SOCR", str(socr)}});
        };
        inf(9001, 901, -1, "КОРЬ", "КОР");
        inf(9002, 1, 9001, "V1", "V1");
        inf(9003, 2, 9001, "R1", "R1");
        inf(9004, 902, -1, "ПАРОТИТ", "ПАР");
        inf(9005, 1, 9004, "V1 ПАР", "V1П");
        const QVariant vac = insert(c, "SPRGR", {{"NAME", str("ВАКЦИНА-КП")}, {"DOZA", 0.5}}, "CODE");
        const QVariant lonely = insert(c, "SPRGR", {{"NAME", str("НОВАЯ")}}, "CODE");
        insert(c, "TVAC_PR", {{"ID_VACCIN", vac}, {"PRIV_ID", 9002}});
        insert(c, "TVAC_PR", {{"ID_VACCIN", vac}, {"PRIV_ID", 9003}});
        insert(c, "TVAC_PR", {{"ID_VACCIN", vac}, {"PRIV_ID", 9005}});
        const QVariant person = insert(c, "PEOPLE", {{"FIO", str("ТЕСТОВ")}}, "ID");
        const auto given = [&](int inf, QDate d) {
            return insert(c, "PRI",
                          {{"INF_ID", inf},
                           {"ID", person},
                           {"PRI_DATE", d},
                           {"GRCODE", vac},
                           {"INF_IDNEXT", 9003},
                           {"EPID", 0},
                           {"EKSTR", 0},
                           {"NP", 0}},
                          "PRI_IDS");
        };
        const QVariant pri = given(9002, QDate(2020, 3, 1));
        given(9002, QDate(2019, 1, 10));

        Row r = rowOf(c, "select * from PRIVV where PRI_IDS=:P", {{"P", pri}});
        QCOMPARE(r.value("NAME").toString(), str("V1"));
        QCOMPARE(r.value("CODINF").toInt(), 901);
        QCOMPARE(r.value("NAMEINF").toString(), str("КОРЬ"));
        QCOMPARE(r.value("PARENT").toInt(), 9001);
        QCOMPARE(r.value("INFNAME").toString(), str("КОРЬ/V1"));
        QCOMPARE(r.value("GRNAME").toString(), str("ВАКЦИНА-КП"));
        QCOMPARE(r.value("NAMENEXT").toString(), str("R1"));

        // The choice list names an infection by itself and a procedure with its infection.
        QCOMPARE(column(c, "select INFNAME from VYBInfV where INF_ID in (9001, 9002) order by INF_ID"),
                 (QStringList{str("КОРЬ"), str("КОРЬ/V1")}));
        QCOMPARE(column(c, "select INF_ID from VYBInfV where INF_ID = 0"), QStringList());
        QCOMPARE(column(c, "select INF_ID from SPRINF where INF_ID >= 9001 order by INF_ID"),
                 (QStringList{"9001", "9004"}));

        // One row per infection the vaccine serves; a type that serves none is listed once.
        QCOMPARE(
            column(c, "select COALESCE(INF_NAME, '-') from Grnozv1 where CODE=:C order by COD", {{"C", vac}}),
            (QStringList{str("КОРЬ"), str("ПАРОТИТ")}));
        QCOMPARE(column(c, "select COALESCE(PARENT, 0) from Grnozv1 where CODE=:C", {{"C", lonely}}),
                 QStringList{"0"});
        QCOMPARE(column(c, "select distinct ID_VACCIN from VYBVACV where PARENT=9004"),
                 QStringList{vac.toString()});

        // The calendar shows the earliest vaccination of a planned procedure, or nothing yet.
        insert(c, "CLD", {{"ID", person}, {"INF_ID", 9002}, {"CAL_DATE", QDate(2018, 12, 1)}});
        insert(c, "CLD", {{"ID", person}, {"INF_ID", 9003}, {"CAL_DATE", QDate(2025, 1, 1)}});
        QSqlQuery q =
            c.exec("select CAL_DATE, PRINAME, INF, PRI_DATE from CLDPRIVV where ID=:ID order by CAL_DATE",
                   {{"ID", person}});
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), str("V1"));
        QCOMPARE(q.value(2).toString(), str("КОРЬ"));
        QCOMPARE(dateOf(q.value(3)), QDate(2019, 1, 10));
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), str("R1"));
        QVERIFY(q.value(3).isNull());
        QVERIFY(!q.next());

        // The printed card lists the person's vaccinations.
        QCOMPARE(column(c, "select NAMEINF from F63V where ID=:ID ORDER BY NAMEINF,COD", {{"ID", person}}),
                 (QStringList{str("КОРЬ"), str("КОРЬ")}));

        // Exemptions name the infection or procedure and keep an open end.
        insert(c, "NEPRIV", {{"ID", person}, {"INF_ID", 9001}, {"OTVD1", QDate(2021, 1, 1)}});
        r = rowOf(c, "select INFNAME, OTVD2 from Neprivv where ID=:ID", {{"ID", person}});
        QCOMPARE(r.value("INFNAME").toString(), str("КОРЬ"));
        QVERIFY(r.value("OTVD2").isNull());

        // Serology: the series, its kind of test and its infection by code.
        insert(c, "CODER",
               {{"SCOD_COD", db::schema::books::Issl},
                {"COD_COD", 981},
                {"NAME_COD", str("РПГА")},
                {"LEVEL", 0},
                {"PARENT", 0}});
        const QVariant ser =
            insert(c, "S_SER",
                   {{"SER_NAME", str("КОРЬ 1:20")}, {"COD_INF", 901}, {"COD_ISS", 981}, {"TITR", "1:20"}},
                   "SER_CODE");
        QVERIFY2(ser.toInt() >= 200, "a new series must not be protected");
        insert(c, "SEROL", {{"ID", person}, {"SER_CODE", ser}, {"SEROL_DATE", QDate(2021, 2, 2)}});
        r = rowOf(c, "select SER_NAME, TITR, ISSL_NAME, NAME from SEROLV where ID=:ID", {{"ID", person}});
        QCOMPARE(r.value("ISSL_NAME").toString(), str("РПГА"));
        QCOMPARE(r.value("NAME").toString(), str("КОРЬ"));
        QCOMPARE(r.value("TITR").toString(), QStringLiteral("1:20"));
        r = rowOf(c, "select INF_ID, N_SOCR from SSERV where SER_CODE=:S", {{"S", ser}});
        QCOMPARE(r.value("INF_ID").toInt(), 9001);
        QCOMPARE(r.value("N_SOCR").toString(), str("КОР"));

        insert(c, "IN_SOV", {{"COD", 901}, {"COD_SOV", 902}});
        r = rowOf(c, "select NAME, NAME1, INF_ID, INF_ID_1 from Sovminfv where COD=901 and COD_SOV=902");
        QCOMPARE(r.value("NAME1").toString(), str("ПАРОТИТ"));
        QCOMPARE(r.value("INF_ID_1").toInt(), 9004);
    }

    // Each code-list view returns exactly the entries of its own book.
    void codeLists_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("book");
        namespace b = db::schema::books;
        const std::pair<const char*, int> lists[] = {
            {"Status", b::Status}, {"SPRGRZ", b::Grz},   {"SPRGRR", b::Grr},     {"SPRST", b::St},
            {"SPRDT", b::Dt},      {"SPRSNAT", b::Snat}, {"SPRGRORG", b::Grorg}, {"ORGTYPE", b::OrgType},
            {"Sprissl", b::Issl},  {"SPRTOTV", b::Totv}, {"SPRVT", b::Vt},       {"SPRRO", b::Ro},
            {"SPRRM", b::Rm},      {"SPRBCG", b::Bcg},   {"SPRMANTU", b::Mantu}};
        for (const auto& [v, book] : lists)
            QTest::newRow(v) << QString::fromLatin1(v) << book;
    }
    void codeLists() {
        QFETCH(QString, view);
        QFETCH(int, book);
        db::Connection& c = m_shared->conn();
        insert(
            c, "CODER",
            {{"SCOD_COD", book}, {"COD_COD", 987}, {"NAME_COD", str("СВОЯ")}, {"LEVEL", 0}, {"PARENT", 0}});
        insert(c, "CODER",
               {{"SCOD_COD", 1000 + book},
                {"COD_COD", 988},
                {"NAME_COD", str("ЧУЖАЯ")},
                {"LEVEL", 0},
                {"PARENT", 0}});
        const QStringList codes = column(c, QStringLiteral("select * from %1").arg(view));
        QVERIFY(codes.contains("987"));
        QVERIFY(!codes.contains("988"));
        QVERIFY(!codes.contains("0"));
        const int entries =
            c.scalar("select count(*) from CODER where SCOD_COD=:B and COD_COD>0", {{"B", book}}).toInt();
        QCOMPARE(codes.size(), entries);
    }

    void orgTypeFlags() {
        TestDb t;
        db::Connection& c = t.conn();
        insert(c, "CODER",
               {{"SCOD_COD", db::schema::books::OrgType},
                {"COD_COD", 981},
                {"NAME_COD", str("ШКОЛА")},
                {"LEVEL", 0},
                {"PARENT", 0}});
        insert(c, "CODER",
               {{"SCOD_COD", db::schema::books::OrgType},
                {"COD_COD", 982},
                {"NAME_COD", str("ЗАВОД")},
                {"LEVEL", 0},
                {"PARENT", 0}});
        insert(c, "ORGTYPE_FLAGS", {{"ORGTYPE_ID", 981}, {"PRSCHOOL", 0}, {"SCHOOL", 1}});
        QCOMPARE(column(c, "select SCHOOL from ORGTYPE where ORGTYPE_ID in (981, 982) and SCHOOL=1"),
                 QStringList{"1"});
        QCOMPARE(c.scalar("select PRSCHOOL + SCHOOL from ORGTYPE where ORGTYPE_ID=982").toInt(), 0);
    }

    // The owner settings: made by an insert into the empty view, then changed in place; a new
    // organization brings its own columns and keeps them.
    void ownerSettings() {
        TestDb t;
        db::Connection& c = t.conn();
        c.exec("delete from SETUP");
        const QVariant a =
            insert(c, "SPRORG", {{"ORG_NAME", str("ЛПУ А")}, {"OKPO", "111"}, {"RN_ID", 98001}}, "ORG_ID");
        const QVariant b = insert(c, "SPRORG", {{"ORG_NAME", str("ЛПУ Б")}, {"OKPO", "222"}}, "ORG_ID");
        c.exec("insert into SETUPV (ORG_ID, CODECITY) values (:O, :C)", {{"O", a}, {"C", "74001002003"}});
        Row r = rowOf(c, "select * from SETUPV");
        QCOMPARE(r.value("ORG_ID").toInt(), a.toInt());
        QCOMPARE(r.value("ORG_NAME").toString(), str("ЛПУ А"));
        QCOMPARE(r.value("OKPO").toString(), QStringLiteral("111"));
        QCOMPARE(r.value("RN_ID").toInt(), 98001);
        QCOMPARE(r.value("CODERN").toString(), QStringLiteral("74001002000"));

        // The dialog edits the organization's columns in place.
        c.exec("update SETUPV set ORG_NAME=:N, CODECITY=:C", {{"N", str("ЛПУ А+")}, {"C", "74002000000"}});
        r = rowOf(c, "select * from SETUPV");
        QCOMPARE(r.value("ORG_NAME").toString(), str("ЛПУ А+"));
        QCOMPARE(r.value("CODERN").toString(), QStringLiteral("74002000000"));
        QCOMPARE(c.scalar("select ORG_NAME from SPRORG where ORG_ID=:O", {{"O", a}}).toString(),
                 str("ЛПУ А+"));

        // Choosing another organization: the old one's values the writer still holds are ignored.
        c.exec("update SETUPV set ORG_ID=:O, ORG_NAME=:N, OKPO=:K",
               {{"O", b}, {"N", str("ЛПУ А+")}, {"K", "111"}});
        r = rowOf(c, "select * from SETUPV");
        QCOMPARE(r.value("ORG_ID").toInt(), b.toInt());
        QCOMPARE(r.value("ORG_NAME").toString(), str("ЛПУ Б"));
        QCOMPARE(r.value("OKPO").toString(), QStringLiteral("222"));
        QCOMPARE(c.scalar("select ORG_NAME from SPRORG where ORG_ID=:O", {{"O", a}}).toString(),
                 str("ЛПУ А+"));

        // A second insert does not make a second row.
        c.exec("insert into SETUPV (ORG_ID, CODECITY) values (:O, :C)", {{"O", a}, {"C", "74001002003"}});
        QCOMPARE(c.scalar("select count(*) from SETUPV").toInt(), 1);
        QCOMPARE(c.scalar("select ORG_NAME from SETUPV").toString(), str("ЛПУ А+"));
    }

    // The procedures of a vaccine type are linked and unlinked through VACPRV.
    void vaccineProcedureLinks() {
        TestDb t;
        db::Connection& c = t.conn();
        insert(
            c, "S_INF",
            {{"INF_ID", 9001}, {"COD", 901}, {"PARENT", -1}, {"NAME", str("КОРЬ")}, {"N_SOCR", str("КОР")}});
        insert(c, "S_INF",
               {{"INF_ID", 9002}, {"COD", 1}, {"PCOD", 1}, {"PARENT", 9001}, {"NAME", str("V1")}});
        const QVariant vac = insert(c, "SPRGR", {{"NAME", str("ВАКЦИНА")}, {"NZNAME", str("КОРЬ")}}, "CODE");
        c.exec("insert into VACPRV (ID_VACCIN, PRIV_ID) values (:V, :P)", {{"V", vac}, {"P", 9002}});
        Row r = rowOf(c, "select * from VACPRV where (ID_VACCIN=:CODE) ORDER BY PCOD,COD", {{"CODE", vac}});
        QCOMPARE(r.value("PR_NAME").toString(), str("V1"));
        QCOMPARE(r.value("NAME").toString(), str("ВАКЦИНА"));
        QCOMPARE(r.value("INF_NAME").toString(), str("КОР"));
        QCOMPARE(r.value("INF_ID").toInt(), 9002);
        QCOMPARE(c.scalar("select count(*) from TVAC_PR where ID_VACCIN=:V", {{"V", vac}}).toInt(), 1);
        c.exec("delete from VACPRV where ID_VACCIN=:V and PRIV_ID=:P", {{"V", vac}, {"P", 9002}});
        QCOMPARE(c.scalar("select count(*) from TVAC_PR where ID_VACCIN=:V", {{"V", vac}}).toInt(), 0);
    }

    void computedReferenceColumns() {
        TestDb t;
        db::Connection& c = t.conn();
        insert(c, "UCH", {{"UCH_ID", 981}, {"UCH_NAME", "A"}, {"UCH_PRZ", 1}});
        insert(c, "UCH", {{"UCH_ID", 982}, {"UCH_NAME", "B"}, {"UCH_PRZ", 2}});
        QCOMPARE(column(c, "select UCH_PRZNAME from UCH where UCH_ID in (981, 982) order by UCH_ID"),
                 (QStringList{str("Территориальный"), str("Цеховой")}));
        const QVariant id = insert(
            c, "SPRIV", {{"KOD1", 3}, {"KOD2", 2}, {"PRIV_NAME", str("АДС-М")}, {"PRIV_SNAME", str("АДСМ")}},
            "PRIV_ID");
        QCOMPARE(c.scalar("select KOD from SPRIV where PRIV_ID=:P", {{"P", id}}).toString(),
                 str("3.2 АДС-М (АДСМ)"));
        // A site must have its name and kind.
        QVERIFY_THROWS_EXCEPTION(db::DbError, insert(c, "UCH", {{"UCH_ID", 983}, {"UCH_PRZ", 1}}));
    }

    // Rows loaded with their own keys do not collide with the next identity.
    void identityAfterExplicitKeys() {
        TestDb t;
        db::Connection& c = t.conn();
        const int top = c.scalar("select COALESCE(MAX(ORG_ID), 0) from SPRORG").toInt();
        const QVariant id = insert(c, "SPRORG", {{"ORG_NAME", "X"}}, "ORG_ID");
        QVERIFY(id.toInt() > top);
    }

    void schemaVersionAndCreateOnce() {
        TestDb t;
        db::Connection& c = t.conn();
        QCOMPARE(db::schemaVersion(c), db::currentSchemaVersion());
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::createRegistry(c));
        QCOMPARE(db::upgradeRegistry(c), 0);
        TestDb empty(TestDb::Empty);
        QCOMPARE(db::schemaVersion(empty.conn()), 0);
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::upgradeRegistry(empty.conn()));
    }

    // A server's new sessions on a new registry do not compile its statements to machine code.
    void serverSessionsWithoutJit() {
        TestDb t(TestDb::Empty);
        if (t.conn().engine() != db::Engine::Postgres)
            QSKIP("a server setting");
        db::createRegistry(t.conn());
        QCOMPARE(t.openAnother()->scalar(u"SHOW jit"_s).toString(), u"off"_s);
    }

    // Both engines refuse text longer than its column; the embedded file says which field and how
    // long it may be. A file made before it checked gets the checks by the upgrade.
    void textLongerThanItsColumnIsRefused() {
        TestDb t;
        db::Connection& c = t.conn();
        const QString fits(80, QChar(0x0416));
        const int id = insert(c, "PEOPLE", {{"FIO", fits}, {"SEX", 1}}, "ID").toInt();
        const QString message = db::schema::tooLongMessage(*db::schema::findColumn("PEOPLE", "FIO"));
        const auto refused = [&](const QString& sql, const Row& row) {
            try {
                c.exec(sql, row);
                return QStringLiteral("accepted");
            } catch (const db::DbError& e) {
                return e.text();
            }
        };
        const Row tooLong{{"F", fits + QStringLiteral("Ж")}, {"I", id}};
        for (const char* sql :
             {"INSERT INTO PEOPLE (FIO, SEX) VALUES (:F, 1)", "UPDATE PEOPLE SET FIO = :F WHERE ID = :I"}) {
            const QString why = refused(QString::fromLatin1(sql), tooLong);
            QVERIFY2(why != QStringLiteral("accepted"), sql);
            if (!TestDb::onServer())
                QCOMPARE(why, message);
        }
        QCOMPARE(c.scalar("select FIO from PEOPLE where ID = :I", {{"I", id}}).toString(), fits);

        if (TestDb::onServer())
            return;
        c.exec("DROP TRIGGER PEOPLE_LEN_INS");
        c.exec("DROP TRIGGER PEOPLE_LEN_UPD");
        c.exec("UPDATE SCHEMA_VERSION SET VERSION = 1");
        QVERIFY(db::upgradeRegistry(c) >= 1);
        QCOMPARE(refused("INSERT INTO PEOPLE (FIO, SEX) VALUES (:F, 1)", tooLong), message);
    }

    // A version that is not one whole number from 1 on is refused, never taken for an old one.
    void nonsenseVersionIsRefused_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("negative") << "UPDATE SCHEMA_VERSION SET VERSION = -3";
        QTest::newRow("zero") << "UPDATE SCHEMA_VERSION SET VERSION = 0";
        QTest::newRow("no row") << "DELETE FROM SCHEMA_VERSION";
        QTest::newRow("two rows") << "INSERT INTO SCHEMA_VERSION (VERSION) VALUES (1)";
    }
    void nonsenseVersionIsRefused() {
        QFETCH(QString, change);
        TestDb t;
        t.conn().exec(change);
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::upgradeRegistry(t.conn()));
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::checkSchemaVersion(t.conn()));
        QCOMPARE(t.conn().transactionDepth(), 0);
    }

    // Migrations after the stored version run in order, in one transaction: a failing one leaves
    // the database as it was.
    void migrations() {
        TestDb t;
        db::Connection& c = t.conn();
        const int base = db::schemaVersion(c);
        using db::schema::Migration;
        const Migration good[] = {
            {base, "уже есть",
             [](db::Connection&) {
                 QFAIL("a migration at or below the stored version ran");
             }},
            {base + 1, "таблица",
             [](db::Connection& c) {
                 c.exec("CREATE TABLE MIG_A (X INTEGER)");
             }},
            {base + 2, "строка",
             [](db::Connection& c) {
                 c.exec("INSERT INTO MIG_A (X) VALUES (1)");
             }},
        };
        const Migration bad[] = {
            {base + 3, "таблица",
             [](db::Connection& c) {
                 c.exec("CREATE TABLE MIG_B (X INTEGER)");
             }},
            {base + 4, "ошибка",
             [](db::Connection& c) {
                 c.exec("INSERT INTO NO_SUCH_TABLE VALUES (1)");
             }},
        };
        QCOMPARE(db::schema::migrate(c, good), 2);
        QCOMPARE(db::schemaVersion(c), base + 2);
        QCOMPARE(c.scalar("select X from MIG_A").toInt(), 1);
        QCOMPARE(db::schema::migrate(c, good), 0);

        std::vector<Migration> both(std::begin(good), std::end(good));
        both.insert(both.end(), std::begin(bad), std::end(bad));
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::schema::migrate(c, both));
        QCOMPARE(db::schemaVersion(c), base + 2);
        QCOMPARE(c.scalar(c.engine() == db::Engine::Sqlite
                              ? "select count(*) from sqlite_master where name='MIG_B'"
                              : "select count(*) from information_schema.tables where table_name='mig_b'")
                     .toInt(),
                 0);
        // A registry newer than the program is refused.
        const Migration older[] = {{base, "старая", nullptr}};
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::schema::migrate(c, older));
    }

    // The embedded file answers the registry's statements in the plain sqlite3 shell too.
    void plainShellReadsTheFile() {
        if (TestDb::onServer())
            QSKIP("embedded file only");
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (shell.isEmpty())
            QSKIP("no sqlite3 shell here");
        TestDb t;
        insert(t.conn(), "PEOPLE", {{"FIO", str("ТЕСТОВ")}});
        QProcess p;
        p.start(shell, {t.target().file,
                        "select count(*) from PeopleV where FIO_UP >= 'Т'; select count(*) from PRIVV;"
                        " select count(*) from Grnozv1 where COD > 0;"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(p.readAllStandardError().isEmpty(), "the shell complained");
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).split('\n').first(), QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TstSchema)
#include "tst_schema.moc"
