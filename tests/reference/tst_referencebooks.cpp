// What the reference windows do, without a window: the catalogue's books by level, the drug
// search and its three significant characters, links made once, a vaccine type regrouped after
// its first procedures, and the streets and houses of the sites kept through the house procedure.
#include "BooksFixture.h"
#include "reference/Catalogue.h"
#include "reference/DrugSearch.h"
#include "reference/SiteStreets.h"
#include "reference/VaccineTypes.h"

#include <QtTest>

using namespace Qt::StringLiterals;

using data::Dataset;
using data::TdmS;

using namespace books;

class TstReferenceBooks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    void bookOfANumber_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("book");
        QTest::newRow("territories") << 1 << int(reference::Book::Territories);
        QTest::newRow("code list 2") << 2 << int(reference::Book::CodeList);
        QTest::newRow("4 is nothing") << 4 << int(reference::Book::None);
        QTest::newRow("calendar 28") << 28 << int(reference::Book::Calendar);
        QTest::newRow("work places") << 104 << int(reference::Book::WorkPlaces);
        QTest::newRow("105 is nothing") << 105 << int(reference::Book::None);
    }
    void bookOfANumber() {
        QFETCH(int, number);
        QFETCH(int, book);
        QCOMPARE(int(reference::bookFor(number)), book);
    }

    // The catalogue opened at level 2 after level 1 lists the planning books only, and a code
    // list opened after another lists its own items.
    void catalogueByLevel() {
        Module f;
        TdmS& m = *f.m;
        QList<QSet<int>> levels;
        for (int level : {1, 2}) {
            reference::openCatalogue(m, level);
            Dataset& books = m.taCoder();
            QSet<int> numbers;
            for (int r = 0; r < books.recordCount(); ++r) {
                QCOMPARE(books.valueAt(r, books.fieldIndex(u"LEVEL"_s)).toInt(), level);
                numbers << books.valueAt(r, books.fieldIndex(u"SCOD_COD"_s)).toInt();
            }
            levels << numbers;
        }
        QVERIFY(levels[0].contains(1) && levels[0].contains(104));
        QVERIFY(levels[1].contains(22) && levels[1].contains(101));
        QVERIFY(!levels[1].contains(1));
        for (int list : {2, 11}) {
            reference::openCodeList(m, list);
            Dataset& items = m.taSpr();
            QVERIFY(items.recordCount() > 0);
            for (int r = 0; r < items.recordCount(); ++r)
                QCOMPARE(items.valueAt(r, items.fieldIndex(u"SCOD_COD"_s)).toInt(), list);
        }
    }

    void drugSearch_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("runs");
        QTest::newRow("two letters") << u"бц"_s << false;
        QTest::newRow("two letters among % and spaces") << u" %б % ц% "_s << false;
        QTest::newRow("three letters") << u"бцж"_s << true;
        QTest::newRow("three letters among % and spaces") << u"б%ц ж"_s << true;
    }
    // A short search is refused with its message and leaves the previous result.
    void drugSearch() {
        QFETCH(QString, text);
        QFETCH(bool, runs);
        Module f;
        TdmS& m = *f.m;
        reference::searchDrugs(m, u"вакцина"_s);
        const int before = m.taDrug().recordCount();
        QVERIFY(before > 0);
        QCOMPARE(refusal([&] { reference::searchDrugs(m, text); }),
                 runs ? QString() : reference::shortSearchMessage());
        if (runs) {
            QCOMPARE(m.taDrug().param(u"NAME"_s).toString(), text);
            QVERIFY(m.taDrug().recordCount() < before);
        } else {
            QCOMPARE(m.taDrug().recordCount(), before);
        }
    }

    // Linking drugs twice or a procedure already linked makes each link once; with the links
    // closed nothing is linked.
    void linksMadeOnce() {
        Module f;
        TdmS& m = *f.m;
        f.c().exec(u"INSERT INTO SPRGR (CODE, NAME) VALUES (803, 'ВАКЦИНА')"_s);
        QCOMPARE(reference::linkDrugs(m, {1, 2}), 0);
        Dataset& types = m.taGr();
        types.open();
        QVERIFY(types.locate(u"CODE"_s, 803));
        reference::followVaccineType(m);
        QCOMPARE(reference::linkDrugs(m, {1, 2}), 2);
        QCOMPARE(reference::linkDrugs(m, {2, 1, 3}), 1);
        QCOMPARE(m.taVacmed().recordCount(), 3);
        QCOMPARE(f.count(u"select count(*) from TVAC_MED where CODE = 803"_s), 3);
        const int procedure = f.count(u"select min(INF_ID) from S_INF where PARENT > 0"_s);
        QCOMPARE(reference::linkProcedures(m, {procedure, procedure}), 1);
        QCOMPARE(reference::linkProcedures(m, {procedure}), 0);
        QCOMPARE(f.count(u"select count(*) from TVAC_PR where ID_VACCIN = 803"_s), 1);
        reference::removeDrugLink(m);
        QCOMPARE(f.count(u"select count(*) from TVAC_MED where CODE = 803"_s), 2);
    }

    // A type with no nosology moves, once procedures are added, into the group of theirs and stays
    // the current type with its links read.
    void vaccineTypeRegrouped() {
        Module f;
        TdmS& m = *f.m;
        Dataset& types = m.taGr();
        types.open();
        types.append();
        types.setValue(u"NAME"_s, u"НОВАЯ ВАКЦИНА"_s);
        types.post();
        const QVariant code = types.value(u"CODE"_s);
        QVERIFY(types.value(u"INF_NAME"_s).toString().isEmpty());
        reference::followVaccineType(m);
        const int nosology = f.count(u"select min(PARENT) from S_INF where PARENT > 0"_s);
        QList<int> procedures;
        QSqlQuery q = f.c().exec(u"select INF_ID from S_INF where PARENT = :p"_s, {{u"p"_s, nosology}});
        while (q.next())
            procedures << q.value(0).toInt();
        q.finish();
        QVERIFY(reference::linkProcedures(m, procedures) > 0);
        reference::regroupAfterProcedures(m, code, false);
        QCOMPARE(types.value(u"CODE"_s), code);
        const QString group =
            f.c().scalar(u"select NAME from S_INF where INF_ID = :p"_s, {{u"p"_s, nosology}}).toString();
        QCOMPARE(types.value(u"INF_NAME"_s).toString(), group);
        QCOMPARE(m.taVacpr().param(u"CODE"_s), code);
        QCOMPARE(m.taVacpr().recordCount(), procedures.size());
    }

    // A street added to a site with a settlement and no street covers the settlement; with a street
    // it covers that street; its houses are written by the house procedure and read back as one
    // text; an unchanged text calls nothing; removing the street takes all its houses.
    void streetsAndHouses() {
        Module f;
        TdmS& m = *f.m;
        reference::SiteStreets streets(m);
        streets.open();
        Dataset& list = m.quUchstreet();
        Dataset& houses = m.quDom();

        streets.startStreet(u"74000001000"_s);
        QCOMPARE(houses.value(u"STREET_CODE"_s).toString(), u"74000001000"_s);
        houses.setValue(u"UCH_ID"_s, 6);
        streets.finishStreet(u"74000001000"_s, QString());
        QCOMPARE(list.value(u"UCH_ID"_s).toInt(), 6);
        QCOMPARE(list.value(u"STREET_CODE"_s).toString(), u"74000001000"_s);

        const QVariant street =
            f.c().scalar(u"select STREET_ID from STREET where STREET_CODE = '740000010000001'"_s);
        streets.startStreet(u"74000001000"_s);
        houses.setValue(u"UCH_ID"_s, 6);
        houses.setValue(u"STREET_ID"_s, street);
        streets.finishStreet(u"74000001000"_s, u"740000010000001"_s);
        QCOMPARE(list.value(u"STREET_CODE"_s).toString(), u"740000010000001"_s);
        QCOMPARE(list.value(u"STREET_ID"_s), street);

        QVERIFY(streets.setHouses(u"7а, 1-5, 9"_s));
        QCOMPARE(list.value(u"UCH_ID"_s).toInt(), 6);
        QCOMPARE(list.value(u"STREET_CODE"_s).toString(), u"740000010000001"_s);
        QCOMPARE(streets.houses(), u"1-5, 7А, 9"_s);
        QCOMPARE(
            f.count(u"select count(*) from UCH_ALL where UCH_ID = 6 and STREET_CODE = '740000010000001'"_s),
            7);
        QVERIFY(!streets.setHouses(u"1-5, 7А, 9"_s));
        // A list the procedure cannot read changes nothing.
        QVERIFY_THROWS_EXCEPTION(db::DbError, streets.setHouses(u"1-5, а-б"_s));
        QCOMPARE(
            f.count(u"select count(*) from UCH_ALL where UCH_ID = 6 and STREET_CODE = '740000010000001'"_s),
            7);

        streets.removeStreet();
        QCOMPARE(
            f.count(u"select count(*) from UCH_ALL where UCH_ID = 6 and STREET_CODE = '740000010000001'"_s),
            0);
        QCOMPARE(list.value(u"UCH_ID"_s).toInt(), 6);
    }
};

QTEST_GUILESS_MAIN(TstReferenceBooks)
#include "tst_referencebooks.moc"
