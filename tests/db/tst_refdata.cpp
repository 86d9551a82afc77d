// The rows a new registry starts with hold together: calendar chains, coder books, code lists,
// the address classifier rules, protected rows, keys that continue after the loaded ones, and
// no owner yet.
#include "TestDb.h"
#include "db/schema/Schema.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Runs the query and gathers the first column of each result row as text, in the order the server
// returns the rows. A query with no rows gives an empty list, which is what nothingDangles
// compares against.
QStringList column(db::Connection& c, const QString& sql, const QVariantMap& params = {}) {
    QSqlQuery q = c.exec(sql, params);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Returns the single value from scalar converted with toInt. A NULL or non-numeric value becomes
// 0, so a MAX over no rows reads as 0 here.
int count(db::Connection& c, const QString& sql, const QVariantMap& params = {}) {
    return c.scalar(sql, params).toInt();
}

} // namespace

// Read-only tests share the registry in m_db. Each test reaches it only through conn(), so
// initTestCase must run first.
class TstRefdata : public QObject {
    Q_OBJECT
    // One registry serves every test that only reads; a test that writes makes its own.
    std::unique_ptr<TestDb> m_db;
    // This dereferences m_db without a check, so it may only be called between initTestCase and
    // cleanupTestCase.
    db::Connection& conn() { return m_db->conn(); }

private slots:
    // QtTest runs this once before any test slot. The shared registry is built after the engine
    // check, and every test that only reads queries that one instance.
    void initTestCase() {
        REQUIRE_TEST_ENGINE();
        m_db = std::make_unique<TestDb>();
    }
    // Drops the shared registry after the last test, before QtTest leaves the run.
    void cleanupTestCase() { m_db.reset(); }

    // Each statement lists rows that name something missing; none may exist.
    void nothingDangles_data() {
        // Each row holds one statement that returns the keys of offending rows. An empty result
        // means the rule holds.
        QTest::addColumn<QString>("sql");
        // Procedures have PARENT > 0. ID_NEXT may be 0, which ends the chain, or another procedure
        // whose PARENT is the same nosology.
        QTest::newRow("next procedure of the same nosology or 0")
            << "SELECT s.INF_ID FROM S_INF s WHERE s.PARENT > 0 AND s.ID_NEXT <> 0 AND NOT EXISTS"
               " (SELECT 1 FROM S_INF n WHERE n.INF_ID = s.ID_NEXT AND n.PARENT = s.PARENT)";
        // Nosologies have PARENT = -1. A procedure's PCOD must equal the COD of the nosology named
        // in its PARENT.
        QTest::newRow("procedure under its nosology's code")
            << "SELECT s.INF_ID FROM S_INF s WHERE s.PARENT > 0 AND NOT EXISTS"
               " (SELECT 1 FROM S_INF n WHERE n.INF_ID = s.PARENT AND n.PARENT = -1 AND n.COD = s.PCOD)";
        // Every nosology needs at least one procedure, or calendarChains would find no first step
        // for it.
        QTest::newRow("nosology with no procedures")
            << "SELECT n.INF_ID FROM S_INF n WHERE n.PARENT = -1 AND NOT EXISTS"
               " (SELECT 1 FROM S_INF s WHERE s.PARENT = n.INF_ID)";
        // A NULL COD_GRUP means no risk group. Only non-NULL codes must exist in SPRGRR.
        QTest::newRow("calendar risk group") << "SELECT INF_ID FROM S_INF WHERE COD_GRUP IS NOT NULL AND"
                                                " COD_GRUP NOT IN (SELECT GRR_CODE FROM SPRGRR)";
        // A book header has COD_COD 0 and PARENT -1. An entry (COD_COD > 0) must have a PARENT
        // that points at the header carrying the same SCOD_COD.
        QTest::newRow("coder entry outside its book")
            << "SELECT e.COD_ID FROM CODER e WHERE e.COD_COD > 0 AND NOT EXISTS (SELECT 1 FROM CODER h"
               " WHERE h.COD_ID = e.PARENT AND h.SCOD_COD = e.SCOD_COD AND h.COD_COD = 0 AND h.PARENT = -1)";
        // TVAC_PR may link a vaccine type only to a procedure row (PARENT > 0), never to a
        // nosology or the placeholder.
        QTest::newRow("vaccine type linked to a non-procedure")
            << "SELECT t.PRIV_ID FROM TVAC_PR t WHERE NOT EXISTS"
               " (SELECT 1 FROM S_INF s WHERE s.INF_ID = t.PRIV_ID AND s.PARENT > 0)";
        QTest::newRow("vaccine type linked to a missing drug")
            << "SELECT t.DRUG_ID FROM TVAC_MED t WHERE t.DRUG_ID NOT IN (SELECT DRUG_ID FROM DRUG)";
        // UNION merges both link tables into one list, so a missing SPRGR code from either side
        // makes the result non-empty.
        QTest::newRow("link of a missing vaccine type")
            << "SELECT ID_VACCIN FROM TVAC_PR WHERE ID_VACCIN NOT IN (SELECT CODE FROM SPRGR)"
               " UNION SELECT CODE FROM TVAC_MED WHERE CODE NOT IN (SELECT CODE FROM SPRGR)";
        // The reverse check: each SPRGR code must be used by at least one TVAC_PR link.
        QTest::newRow("vaccine type serving nothing")
            << "SELECT CODE FROM SPRGR WHERE CODE NOT IN (SELECT ID_VACCIN FROM TVAC_PR)";
        QTest::newRow("serology series infection or kind")
            << "SELECT SER_CODE FROM S_SER WHERE COD_INF NOT IN (SELECT COD FROM SPRINF)"
               " OR COD_ISS NOT IN (SELECT ISSL_CODE FROM Sprissl)";
        QTest::newRow("compatible infections")
            << "SELECT IDS FROM IN_SOV WHERE COD NOT IN (SELECT COD FROM SPRINF)"
               " OR COD_SOV NOT IN (SELECT COD FROM SPRINF)";
        // The first 11 characters of a street code are its settlement's code. For example, street
        // 740000010000001 needs CITY row 74000001000.
        QTest::newRow("street outside a settlement")
            << "SELECT STREET_ID FROM STREET WHERE substring(STREET_CODE, 1, 11) NOT IN (SELECT CITY_CODE "
               "FROM CITY)";
        // A settlement needs its district or town (first 8 characters plus '000') and its region
        // (first 2 plus nine zeros). For example, 74027000001 needs 74027000000 and 74000000000. A
        // district row such as 74027000000 satisfies the first test by itself.
        QTest::newRow("settlement outside its district or town")
            << "SELECT CITY_CODE FROM CITY WHERE substring(CITY_CODE, 1, 8) || '000' NOT IN"
               " (SELECT CITY_CODE FROM CITY) OR substring(CITY_CODE, 1, 2) || '000000000' NOT IN"
               " (SELECT CITY_CODE FROM CITY)";
        // A house row fails if its site is missing. It also fails if its non-NULL STREET_ID names
        // no street, or names a street with a different STREET_CODE. A NULL STREET_ID is allowed.
        QTest::newRow("site house on a missing street")
            << "SELECT a.IDS FROM UCH_ALL a WHERE a.UCH_ID NOT IN (SELECT UCH_ID FROM UCH) OR (a.STREET_ID "
               "IS NOT NULL"
               " AND NOT EXISTS (SELECT 1 FROM STREET s WHERE s.STREET_ID = a.STREET_ID"
               " AND s.STREET_CODE = a.STREET_CODE))";
        // ORG_ID 0 is left out here; protectedRowsAndNoOwner checks that this row exists.
        QTest::newRow("organization district or type")
            << "SELECT ORG_ID FROM SPRORG WHERE ORG_ID <> 0 AND (RN_ID NOT IN (SELECT RN_ID FROM SPRRN)"
               " OR ORGTYPE_ID NOT IN (SELECT ORGTYPE_ID FROM ORGTYPE))";
        // In all three trees, -1 marks a root. Any other parent must be a key of the same table.
        QTest::newRow("tree parents") << "SELECT RN_ID FROM SPRRN WHERE PARENT <> -1 AND PARENT NOT IN"
                                         " (SELECT RN_ID FROM SPRRN) UNION SELECT SPRRAB_ID FROM SPRRAB WHERE"
                                         " PARENT <> -1 AND PARENT NOT IN (SELECT SPRRAB_ID FROM SPRRAB)"
                                         " UNION SELECT OTV_CODE FROM SPROTV WHERE OTV_PARENT <> -1 AND"
                                         " OTV_PARENT NOT IN (SELECT OTV_CODE FROM SPROTV)";
    }
    // The result is compared with an empty list, so a failure prints the keys of the dangling
    // rows.
    void nothingDangles() {
        QFETCH(QString, sql);
        QCOMPARE(column(conn(), sql), QStringList());
    }

    // Following ID_NEXT from a nosology's first procedure walks the national calendar: the
    // earliest time of each step, until the chain ends (0) or repeats a procedure.
    void calendarChains_data() {
        // This is the PARENT of the procedures to walk, together with the COD of the procedure the
        // walk starts from.
        QTest::addColumn<int>("nosology");
        QTest::addColumn<int>("firstCode");
        // Each step is Y_1/M_1/D_1/H_1 of one procedure. For BCG, "0/0/3/0" is 3 days and
        // "6/0/0/0" is 6 years, after which ID_NEXT is 0.
        QTest::addColumn<QStringList>("steps"); // "y/m/d/h" earliest, then "->" the repeated step
        QTest::newRow("tuberculosis BCG") << 1 << 1 << QStringList{u"0/0/3/0"_s, u"6/0/0/0"_s};
        QTest::newRow("hepatitis B") << 2 << 1 << QStringList{u"0/0/0/0"_s, u"0/1/0/0"_s, u"0/6/0/0"_s};
        QTest::newRow("hepatitis B risk groups")
            << 2 << 11 << QStringList{u"0/0/0/0"_s, u"0/1/0/0"_s, u"0/2/0/0"_s, u"0/12/0/0"_s};
        // The 18-year step's ID_NEXT leads back to a procedure already walked, whose time is also
        // 18/0/0/0. That step is recorded with "->", and the walk stops.
        QTest::newRow("diphtheria and adult ADS-M")
            << 3 << 1 << QStringList{u"0/3/0/0"_s, u"0/4/15/0"_s, u"0/6/0/0"_s,  u"0/18/0/0"_s,
                                     u"6/0/0/0"_s, u"14/0/0/0"_s, u"18/0/0/0"_s, u"->18/0/0/0"_s};
        QTest::newRow("pertussis") << 4 << 1
                                   << QStringList{u"0/3/0/0"_s, u"0/4/15/0"_s, u"0/6/0/0"_s, u"0/18/0/0"_s};
        QTest::newRow("poliomyelitis") << 6 << 1 << QStringList{u"0/3/0/0"_s,  u"0/4/15/0"_s, u"0/6/0/0"_s,
                                                                u"0/18/0/0"_s, u"0/20/0/0"_s, u"14/0/0/0"_s};
        QTest::newRow("measles") << 7 << 1 << QStringList{u"0/12/0/0"_s, u"6/0/0/0"_s};
        QTest::newRow("Hib") << 10 << 1
                             << QStringList{u"0/3/0/0"_s, u"0/4/15/0"_s, u"0/6/0/0"_s, u"0/18/0/0"_s};
        QTest::newRow("pneumococcal") << 11 << 1 << QStringList{u"0/2/0/0"_s, u"0/4/15/0"_s, u"0/15/0/0"_s};
        // A one-step chain whose ID_NEXT returns to a procedure already seen, so the time appears
        // once plain and once after "->".
        QTest::newRow("influenza yearly") << 12 << 1 << QStringList{u"0/6/0/0"_s, u"->0/6/0/0"_s};
        QTest::newRow("Mantoux yearly") << 20 << 1 << QStringList{u"0/12/0/0"_s, u"->0/12/0/0"_s};
    }
    void calendarChains() {
        QFETCH(int, nosology);
        QFETCH(int, firstCode);
        QFETCH(QStringList, steps);
        // The test expects an invalid QVariant when no procedure has this PARENT and COD, so the
        // QVERIFY below reports a missing first step.
        QVariant id = conn().scalar(QStringLiteral("SELECT INF_ID FROM S_INF WHERE PARENT = :p AND COD = :c"),
                                    {{u"p"_s, nosology}, {u"c"_s, firstCode}});
        QVERIFY(id.isValid());
        QStringList walked;
        QSet<int> seen;
        // The loop ends on ID_NEXT 0, or at the first repeated INF_ID through the seen set, so a
        // cyclic chain cannot loop forever.
        while (id.toInt() != 0) {
            QSqlQuery q =
                conn().exec(QStringLiteral("SELECT Y_1, M_1, D_1, H_1, ID_NEXT FROM S_INF WHERE INF_ID = :i"),
                            {{u"i"_s, id}});
            // An ID_NEXT that names no row stops the test here.
            QVERIFY(q.next());
            const QString step = QStringLiteral("%1/%2/%3/%4")
                                     .arg(q.value(0).toInt())
                                     .arg(q.value(1).toInt())
                                     .arg(q.value(2).toInt())
                                     .arg(q.value(3).toInt());
            // The repeat is checked after formatting, so the repeated procedure's time is still
            // recorded with the "->" prefix.
            if (seen.contains(id.toInt())) {
                walked << QStringLiteral("->") + step;
                break;
            }
            seen.insert(id.toInt());
            walked << step;
            // This becomes the next INF_ID. A value of 0 leaves the loop at the next condition
            // check.
            id = q.value(4);
        }
        QCOMPARE(walked, steps);
    }

    // Points the rest of the program relies on. The counts use lower bounds, so loading more rows
    // keeps the test passing.
    void calendarLandmarks() {
        auto& c = conn();
        // The placeholder row stands for "no next procedure".
        QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM S_INF WHERE INF_ID = 0 AND PARENT <> -1")), 1);
        // The nosologies the vaccination editor recognizes by key: tuberculosis and the tuberculin tests.
        for (int key : {1, 20, 21})
            QCOMPARE(count(c,
                           QStringLiteral(
                               "SELECT COUNT(*) FROM S_INF WHERE INF_ID = :k AND COD = :k AND PARENT = -1"),
                           {{u"k"_s, key}}),
                     1);
        // Tuberculin tests are not vaccinations; the calendar conditions are used.
        QCOMPARE(
            count(c, QStringLiteral("SELECT COUNT(*) FROM S_INF WHERE PARENT IN (20, 21) AND L_PRIV = 1")),
            0);
        // More than 30 procedures carry L_PRIV = 1; the tuberculin tests are excluded above.
        QVERIFY(count(c, QStringLiteral("SELECT COUNT(*) FROM S_INF WHERE PARENT > 0 AND L_PRIV = 1")) > 30);
        QVERIFY(count(c, QStringLiteral("SELECT COUNT(*) FROM S_INF WHERE COD_GRUP IS NOT NULL")) >= 8);
        QVERIFY(count(c, QStringLiteral("SELECT COUNT(*) FROM S_INF WHERE POL = 0")) >= 1);
        // A new nosology's code continues below 99.
        QCOMPARE(count(c, QStringLiteral("SELECT MAX(COD)+1 FROM S_INFV WHERE (COD<99) AND (PARENT=-1)")),
                 22);
        // Vaccine types offered for diphtheria include the combined ones.
        const QStringList dip =
            column(c, QStringLiteral("SELECT DISTINCT NAME FROM VYBVACV WHERE PARENT = 3 ORDER BY NAME"));
        // The failure message lists every name found, so a missing combined vaccine shows what was
        // offered instead.
        QVERIFY2(dip.contains(QStringLiteral("АКДС")) && dip.contains(QStringLiteral("АДС-М")) &&
                     dip.contains(QStringLiteral("ПЕНТАКСИМ")),
                 qPrintable(dip.join(u',')));
    }

    // Each name is counted with SELECT COUNT(*), so a table and a view are checked the same way.
    void listsHaveRows_data() {
        QTest::addColumn<QString>("object");
        for (const char* o :
             {"Status",  "SPRGRZ",  "SPRGRR",  "SPRST",   "SPRDT",    "SPRSNAT", "SPRGRORG", "ORGTYPE",
              "Sprissl", "SPRTOTV", "SPRVT",   "SPRRO",   "SPRRM",    "SPRBCG",  "SPRMANTU", "SPRINF",
              "VYBInfV", "S_INFV",  "Grnozv1", "VACMEDV", "Sovminfv", "SSERV",   "SPROTV",   "S_VOZR",
              "SMO",     "SPRRN",   "ORGV",    "RABV",    "UCH",      "UCHALLV", "DRUG"})
            QTest::newRow(o) << QString::fromLatin1(o);
    }
    void listsHaveRows() {
        QFETCH(QString, object);
        // The name is spliced in with arg because an identifier cannot be a bound parameter.
        QVERIFY(count(conn(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(object)) > 0);
    }

    // The three checks together require both school flags, as well as rows that carry neither.
    void orgTypesCarryFlags() {
        auto& c = conn();
        QVERIFY(count(c, QStringLiteral("SELECT COUNT(*) FROM ORGTYPE WHERE PRSCHOOL = 1")) > 0);
        QVERIFY(count(c, QStringLiteral("SELECT COUNT(*) FROM ORGTYPE WHERE SCHOOL = 1")) > 0);
        QVERIFY(count(c, QStringLiteral("SELECT COUNT(*) FROM ORGTYPE WHERE SCHOOL = 0 AND PRSCHOOL = 0")) >
                0);
    }

    // false marks books that have a catalogue header but no entries. true marks code lists whose
    // entries live in CODER.
    void coderCatalogue_data() {
        QTest::addColumn<int>("book");
        QTest::addColumn<bool>("entries"); // a code list kept in the coder
        for (int b : {1, 3, 12, 18, 22, 23, 25, 28, 101, 102, 103, 104})
            QTest::addRow("book %d", b) << b << false;
        for (int b : {2, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 20, 21, 33, 100})
            QTest::addRow("code list %d", b) << b << true;
    }
    // For a book with no entries, MAX(COD_COD) sees only the header's 0, so 0+1 equals items+1
    // with items 0.
    void coderCatalogue() {
        QFETCH(int, book);
        QFETCH(bool, entries);
        auto& c = conn();
        // The catalogue of either level lists it.
        QCOMPARE(
            count(c,
                  QStringLiteral("SELECT COUNT(*) FROM CODER WHERE PARENT=-1 AND COD_COD=0 AND SCOD_COD=:b"
                                 " AND LEVEL IN (1, 2)"),
                  {{u"b"_s, book}}),
            1);
        // Only entries are counted. The header row with COD_COD 0 is excluded.
        const int items =
            count(c, QStringLiteral("SELECT COUNT(*) FROM Coder where (SCOD_COD=:b) AND (COD_COD>0)"),
                  {{u"b"_s, book}});
        // This requires both that books are empty and that code lists have entries.
        QCOMPARE(items > 0, entries);
        // Codes run from 1 without gaps, so the next free code is one past the count.
        QCOMPARE(
            count(c, QStringLiteral("SELECT MAX(COD_COD)+1 FROM Coder where SCOD_COD=:b"), {{u"b"_s, book}}),
            items + 1);
    }

    // Each catalogue level must list at least five book headers.
    void catalogueLevels() {
        for (int level : {1, 2})
            QVERIFY(
                count(conn(),
                      QStringLiteral("SELECT COUNT(*) FROM CODER WHERE PARENT=-1 AND COD_COD=0 AND LEVEL=:l"),
                      {{u"l"_s, level}}) >= 5);
    }

    // The address lists as the program asks for them.
    void addressLists_data() {
        // sql is run with s bound to :S. Every code in present must appear, and none in absent
        // may.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("s");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // Districts and towns end in '000' at positions 9 to 11. The region row 74000000000 also
        // matches, because it ends the same way.
        const QString rn = u"select distinct CITY_CODE from CITY where (substring(CITY_CODE,9,3)='000')"
                           " and (substring(CITY_CODE,1,2)=:S) order by CITY_CODE"_s;
        const QString nasp =
            u"select distinct CITY_CODE from CITY where substring(CITY_CODE,1,8)=:S order by CITY_CODE"_s;
        // Positions 3 to 11 are all zeros for a region. Binding "x" only fills :S, since no
        // 11-character code equals it.
        QTest::newRow("regions") << "select CITY_CODE from CITY where substring(CITY_CODE,3,9)='000000000'"
                                    " and CITY_CODE <> :S"
                                 << "x" << QStringList{u"74000000000"_s} << QStringList{u"74000001000"_s};
        QTest::newRow("districts and towns of 74, the region's own row among them")
            << rn << "74"
            << QStringList{u"74000000000"_s, u"74000001000"_s, u"74027000000"_s, u"74004000000"_s}
            << QStringList{u"74027000001"_s, u"74000004001"_s};
        // A district's own row shares its first 8 characters, so 74027000 lists 74027000000 with
        // its settlements.
        QTest::newRow("settlements of a district")
            << nasp << "74027000" << QStringList{u"74027000000"_s, u"74027000001"_s, u"74027000003"_s}
            << QStringList{u"74004000001"_s, u"74000001000"_s};
        QTest::newRow("settlements of a town, its own row among them")
            << nasp << "74000004" << QStringList{u"74000004000"_s, u"74000004001"_s}
            << QStringList{u"74000005001"_s};
        // 740000020000001 stays out because its first 11 characters, 74000002000, differ from :S.
        QTest::newRow("streets of Chelyabinsk without house rows")
            << "select STREET_CODE FROM STREET WHERE (substring(STREET_CODE,1,11)=:S) AND "
               "(STREET_SOCR<>'ДОМ')"
               " ORDER BY STREET_NAME"
            << "74000001000" << QStringList{u"740000010000001"_s, u"740000010000016"_s}
            << QStringList{u"740000010009000"_s, u"740000020000001"_s};
        // Filtering out the house row leaves nothing, so present is empty.
        QTest::newRow("a settlement whose only row is a house list")
            << "select STREET_CODE FROM STREET WHERE (substring(STREET_CODE,1,11)=:S) AND "
               "(STREET_SOCR<>'ДОМ')"
            << "74027000003" << QStringList{} << QStringList{u"740270000030001"_s};
    }
    void addressLists() {
        QFETCH(QString, sql);
        QFETCH(QString, s);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // s is bound to :S for every row, including the regions row, whose :S is only a filler
        // value.
        const QStringList got = column(conn(), sql, {{u"S"_s, s}});
        for (const QString& p : present)
            QVERIFY2(got.contains(p), qPrintable(p + u" missing from "_s + got.join(u',')));
        for (const QString& a : absent)
            QVERIFY2(!got.contains(a), qPrintable(a + u" listed in "_s + got.join(u',')));
        // The house rows exist: the condition, not their absence, keeps them out.
        QCOMPARE(count(conn(), QStringLiteral("SELECT COUNT(*) FROM STREET WHERE STREET_SOCR = 'ДОМ'")), 2);
    }

    // The placeholder rows with key 0 must exist, and SPRRN and S_SER must each hold keys on both
    // sides of 9999 and 200.
    void protectedRowsAndNoOwner() {
        auto& c = conn();
        QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM SPRORG WHERE ORG_ID = 0")), 1);
        QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM UCH WHERE UCH_ID = 0")), 1);
        QVERIFY(count(c, QStringLiteral("SELECT COUNT(*) FROM SPRRN WHERE RN_ID <= 9999")) > 0);
        QVERIFY(count(c, QStringLiteral("SELECT COUNT(*) FROM SPRRN WHERE RN_ID > 9999")) > 0);
        QVERIFY(count(c, QStringLiteral("SELECT COUNT(*) FROM S_SER WHERE SER_CODE < 200")) > 0);
        QVERIFY(count(c, QStringLiteral("SELECT COUNT(*) FROM S_SER WHERE SER_CODE >= 200")) > 0);
        // A new database asks for its owner at the first login.
        QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM SETUP")), 0);
        // Both SETUP and SETUPV must be empty on a new registry.
        QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM SETUPV")), 0);
    }

    // Rows the program inserts after the loaded ones get keys of their own.
    void keysContinueAfterLoadedRows_data() {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("atLeast");
        // atLeast puts the new key past the loaded rows. For example, a new SPRORG row must get
        // ORG_ID 13 or higher.
        QTest::newRow("organization") << "INSERT INTO SPRORG (RN_ID, ORG_NAME) VALUES (1, 'НОВАЯ')"
                                      << "ORG_ID"
                                      << "SPRORG" << 13;
        QTest::newRow("serology series")
            << "INSERT INTO S_SER (SER_NAME, COD_INF, COD_ISS, TITR) VALUES ('Н', 3, 1, '1')"
            << "SER_CODE"
            << "S_SER" << 202;
        QTest::newRow("coder entry") << "INSERT INTO CODER (SCOD_COD, COD_COD, NAME_COD, LEVEL, PARENT)"
                                        " VALUES (33, 6, 'НОВЫЙ', 0, 33)"
                                     << "COD_ID"
                                     << "CODER" << 1001;
        QTest::newRow("vaccine type") << "INSERT INTO SPRGR (NAME) VALUES ('НОВЫЙ ТИП')"
                                      << "CODE"
                                      << "SPRGR" << 20;
        QTest::newRow("age group") << "INSERT INTO S_VOZR (NAME_COD) VALUES ('НОВАЯ')"
                                   << "COD_COD"
                                   << "S_VOZR" << 9;
    }
    void keysContinueAfterLoadedRows() {
        QFETCH(QString, insert);
        QFETCH(QString, key);
        QFETCH(QString, table);
        QFETCH(int, atLeast);
        TestDb t;
        auto& c = conn();
        // MAX is read before and after the insert. An empty table reads as 0 through count.
        const int before = count(c, QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table));
        c.exec(insert);
        const int after = count(c, QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table));
        // A new key above the previous maximum, and at least atLeast, passes. The message prints
        // both maxima.
        QVERIFY2(after > before && after >= atLeast,
                 qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
    }

    // The embedded file does not enforce text widths; every loaded text fits its column, as the
    // server requires.
    void textsFitTheirColumns() {
        auto& c = conn();
        QStringList overflow;
        for (const char* name : {"S_INF", "CODER", "CITY", "STREET", "SPRRN", "SPRORG", "SMO", "SPRRAB",
                                 "UCH", "UCH_ALL", "SPROTV", "S_SER", "S_VOZR", "DRUG", "SPRGR"}) {
            // A table absent from the schema fails with its name.
            const db::schema::Table* table = db::schema::findTable(QString::fromLatin1(name));
            QVERIFY2(table, name);
            for (const db::schema::Column& col : table->columns) {
                // Only writable text columns with a declared size are checked; size 0 has no width
                // to compare.
                if (col.type != db::schema::Type::Text || col.size == 0 || !col.writable())
                    continue;
                // The name and column are spliced in with arg. A table with no rows gives NULL,
                // which reads as 0.
                const int longest = count(c, QStringLiteral("SELECT MAX(length(%1)) FROM %2")
                                                 .arg(QLatin1String(col.name), QLatin1String(name)));
                // For example, a size of 40 and a longest value of 45 records "T.C: 45 > 40".
                if (longest > col.size)
                    overflow << QStringLiteral("%1.%2: %3 > %4")
                                    .arg(QLatin1String(name), QLatin1String(col.name))
                                    .arg(longest)
                                    .arg(col.size);
            }
        }
        // Every overflow is collected first, so a single failure lists all of them at once.
        QCOMPARE(overflow, QStringList());
    }
};

// The macro builds main, which runs every test slot without a GUI application object.
QTEST_GUILESS_MAIN(TstRefdata)
#include "tst_refdata.moc"
