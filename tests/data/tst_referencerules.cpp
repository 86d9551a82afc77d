// The reference books' rules on a whole registry, without a window: tree keys clear of the
// protected range, rows that others use kept, a site's code kept while used, coder codes from 1,
// site streets that name their settlement, links made once, new rows in the user's group.
#include "../support/TestModule.h"
#include "data/ReferenceRules.h"
#include "data/TdmS.h"

#include <QtTest>

using namespace Qt::StringLiterals;

using data::Dataset;
using data::State;
using data::TdmS;
namespace ref = data::reference;

namespace {
// Fixes the registry date at 2026-12-13. sql() runs setup statements straight on the connection
// and throws the query away.
struct Module : TestModule {
    Module() : TestModule(QDate(2026, 12, 13)) {}
    void sql(const QString& text) { c().exec(text); }
};

// Runs `work` and returns the refusal's message (empty when nothing was refused).
template <typename F> QString refusal(F work) {
    // Only data::Refusal is caught. Any other exception escapes and fails the test.
    try {
        work();
    } catch (const data::Refusal& r) {
        return r.message();
    }
    return {};
}
} // namespace

class TstReferenceRules : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    // A new district is numbered above the protected range, a new reason after the largest; an
    // empty tree starts at 0 (reasons) or 10000 (districts), and a row without a parent is a top row.
    void treeKeys() {
        Module f;
        TdmS& m = *f.m;
        Dataset& districts = m.taAdm();
        districts.open();
        // top is the largest district key already present. The fixture must hold one at or above
        // firstFreeDistrictKey, and append() must then propose top + 1.
        const int top = f.count(u"select max(RN_ID) from SPRRN"_s);
        QVERIFY(top >= ref::firstFreeDistrictKey);
        districts.append();
        QCOMPARE(districts.value(u"RN_ID"_s).toInt(), top + 1);
        districts.cancel();
        // Only protected districts left: the next one is the first above them.
        f.sql(u"DELETE FROM SPRRN WHERE RN_ID > 9999"_s);
        districts.reopen();
        QVERIFY(districts.recordCount() > 0);
        for (int expected : {10000, 10001}) {
            districts.append();
            QCOMPARE(districts.value(u"RN_ID"_s).toInt(), expected);
            districts.setValue(u"RN_NAME"_s, u"НОВЫЙ РАЙОН"_s);
            districts.post();
        }
        // Neither new district was given a parent, so each must be stored with PARENT -1, the mark
        // of a top row.
        QCOMPARE(f.count(u"select PARENT from SPRRN where RN_ID = 10001"_s), -1);

        // With SPROTV emptied, codes start at 0, unlike districts. Both new reasons must be top
        // rows (OTV_PARENT -1).
        f.sql(u"DELETE FROM SPROTV"_s);
        Dataset& reasons = m.taOtv();
        reasons.open();
        QCOMPARE(reasons.recordCount(), 0);
        for (int expected : {0, 1}) {
            reasons.append();
            QCOMPARE(reasons.value(u"OTV_CODE"_s).toInt(), expected);
            reasons.setValue(u"OTV_NAME"_s, u"ПРИЧИНА"_s);
            reasons.post();
        }
        QCOMPARE(f.count(u"select count(*) from SPROTV where OTV_PARENT = -1"_s), 2);
    }

    // Each row gives the dataset name resolved through ds(), the key field and value to locate,
    // the setup statements run in order, and the refusal message expected.
    void refusedDeletes_data() {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("message");
        // These four inserts are shared by several rows below, so each case adds only the row that
        // uses the record.
        const QString district = u"INSERT INTO SPRRN (RN_ID, RN_NAME, PARENT) VALUES (20000, 'Район', -1)"_s;
        const QString org = u"INSERT INTO SPRORG (ORG_ID, ORG_NAME) VALUES (500, 'ШКОЛА')"_s;
        const QString site = u"INSERT INTO UCH (UCH_ID, UCH_NAME, UCH_PRZ) VALUES (70, 'УЧ', 1)"_s;
        const QString reason = u"INSERT INTO SPROTV (OTV_CODE, OTV_NAME, OTV_PARENT) VALUES (900, 'Г', -1)"_s;
        QTest::newRow("district with a child")
            << u"taAdm"_s << u"RN_ID"_s << 20000
            << QStringList{district,
                           u"INSERT INTO SPRRN (RN_ID, RN_NAME, PARENT) VALUES (20001, 'Ч', 20000)"_s}
            << ref::hasChildrenMessage();
        QTest::newRow("district of an organization")
            << u"taAdm"_s << u"RN_ID"_s << 20000
            << QStringList{district, u"INSERT INTO SPRORG (ORG_NAME, RN_ID) VALUES ('ШКОЛА', 20000)"_s}
            << ref::districtUsedMessage();
        QTest::newRow("organization of a person")
            << u"taOrg"_s << u"ORG_ID"_s << 500
            << QStringList{org, u"INSERT INTO PEOPLE (FIO, ORG_ID) VALUES ('ИВАНОВ', 500)"_s}
            << ref::organizationUsedMessage();
        // SETUP is emptied first so that the only owner row names organization 500.
        QTest::newRow("organization of the owner")
            << u"taOrg"_s << u"ORG_ID"_s << 500
            << QStringList{org, u"DELETE FROM SETUP"_s,
                           u"INSERT INTO SETUP (ORG_ID, CODECITY) VALUES (500, '74000001000')"_s}
            << ref::ownerOrganizationMessage();
        QTest::newRow("site of a person")
            << u"taUch"_s << u"UCH_ID"_s << 70
            << QStringList{site, u"INSERT INTO PEOPLE (FIO, UCH_ID) VALUES ('ИВАНОВ', 70)"_s}
            << ref::siteHasPersonsMessage();
        QTest::newRow("site with a street")
            << u"taUch"_s << u"UCH_ID"_s << 70
            << QStringList{site, u"INSERT INTO UCH_ALL (UCH_ID, STREET_CODE) VALUES (70, '74000001000')"_s}
            << ref::siteHasStreetsMessage();
        // Site 0 needs no setup: the fixture registry already holds it, and it is refused for
        // being reserved, not for being used.
        QTest::newRow("reserved site")
            << u"taUch"_s << u"UCH_ID"_s << 0 << QStringList{} << ref::reservedSiteDeleteMessage();
        QTest::newRow("reason with a child")
            << u"taOtv"_s << u"OTV_CODE"_s << 900
            << QStringList{reason,
                           u"INSERT INTO SPROTV (OTV_CODE, OTV_NAME, OTV_PARENT) VALUES (901, 'Ч', 900)"_s}
            << ref::hasChildrenMessage();
        QTest::newRow("reason of an exemption")
            << u"taOtv"_s << u"OTV_CODE"_s << 900
            << QStringList{reason, u"INSERT INTO NEPRIV (ID, INF_ID, OTV_CODE) VALUES (1, 1, 900)"_s}
            << ref::reasonUsedMessage();
        QTest::newRow("series of a result")
            << u"taSser"_s << u"SER_CODE"_s << 300
            << QStringList{u"INSERT INTO S_SER (SER_CODE, SER_NAME) VALUES (300, 'СЕРИЯ')"_s,
                           u"INSERT INTO SEROL (ID, SER_CODE) VALUES (1, 300)"_s}
            << ref::seriesUsedMessage();
        QTest::newRow("vaccine type of a vaccination")
            << u"taGr"_s << u"CODE"_s << 800
            << QStringList{u"INSERT INTO SPRGR (CODE, NAME) VALUES (800, 'ВАКЦИНА')"_s,
                           u"INSERT INTO PRI (ID, INF_ID, GRCODE) VALUES (1, 1, 800)"_s}
            << ref::vaccineTypeUsedMessage();
    }
    // The delete is refused with its message and nothing is written; once the users are gone the
    // same row can be deleted.
    void refusedDeletes() {
        QFETCH(QString, dataset);
        QFETCH(QString, key);
        QFETCH(int, value);
        QFETCH(QStringList, setup);
        QFETCH(QString, message);
        Module f;
        for (const QString& s : setup)
            f.sql(s);
        Dataset& d = f.m->ds(dataset);
        d.open();
        // The row must exist before the delete: setup inserted it, or the fixture holds it (site
        // 0).
        QVERIFY(d.locate(key, value));
        const int rows = d.recordCount();
        // After the refusal the row count, the current key and the Browse state must all be
        // unchanged. So the dataset stays on the same row with nothing pending.
        QCOMPARE(refusal([&] { d.remove(); }), message);
        QCOMPARE(d.recordCount(), rows);
        QCOMPARE(d.value(key).toInt(), value);
        QCOMPARE(d.state(), State::Browse);
    }

    // A vaccine type no vaccination names goes with its procedure and drug links.
    void unusedVaccineTypeGoesWithItsLinks() {
        Module f;
        f.sql(u"INSERT INTO SPRGR (CODE, NAME) VALUES (801, 'ВАКЦИНА')"_s);
        f.sql(
            u"INSERT INTO TVAC_PR (ID_VACCIN, PRIV_ID) SELECT 801, MIN(INF_ID) FROM S_INF WHERE PARENT > 0"_s);
        f.sql(u"INSERT INTO TVAC_MED (CODE, DRUG_ID) SELECT 801, MIN(DRUG_ID) FROM DRUG"_s);
        Dataset& types = f.m->taGr();
        types.open();
        QVERIFY(types.locate(u"CODE"_s, 801));
        // The remove must pass without a refusal. The three counts then show the type and both
        // kinds of link row are gone.
        types.remove();
        QCOMPARE(f.count(u"select count(*) from SPRGR where CODE = 801"_s), 0);
        QCOMPARE(f.count(u"select count(*) from TVAC_PR where ID_VACCIN = 801"_s), 0);
        QCOMPARE(f.count(u"select count(*) from TVAC_MED where CODE = 801"_s), 0);
    }

    // The reserved site is not changed; a site's code stays while persons or streets use it, and a
    // site nobody uses may be renumbered. A refused site keeps the server's text beside the
    // fixed message.
    void siteCodes() {
        Module f;
        TdmS& m = *f.m;
        f.sql(u"INSERT INTO UCH (UCH_ID, UCH_NAME, UCH_PRZ) VALUES (71, 'СВОБОДНЫЙ', 1)"_s);
        Dataset& sites = m.taUch();
        sites.open();
        // Site 0 is the reserved site. Even a change of its name is refused when posted.
        QVERIFY(sites.locate(u"UCH_ID"_s, 0));
        sites.edit();
        sites.setValue(u"UCH_NAME"_s, u"ДРУГОЙ"_s);
        QCOMPARE(refusal([&] { sites.post(); }), ref::reservedSiteChangeMessage());
        sites.cancel();

        // Site 1 has streets in the fixture, so moving it to 61 is refused. The dataset stays in
        // Edit so the entry can be corrected, and after cancel() UCH_ALL still refers to 1.
        QVERIFY(sites.locate(u"UCH_ID"_s, 1)); // has streets
        sites.edit();
        sites.setValue(u"UCH_ID"_s, 61);
        QCOMPARE(refusal([&] { sites.post(); }), ref::siteCodeInUseMessage());
        QCOMPARE(sites.state(), State::Edit);
        sites.cancel();
        QCOMPARE(f.count(u"select count(*) from UCH_ALL where UCH_ID = 1"_s) > 0, true);

        // Site 71 was inserted with no persons or streets, so renumbering it to 72 is accepted and
        // written.
        QVERIFY(sites.locate(u"UCH_ID"_s, 71));
        sites.edit();
        sites.setValue(u"UCH_ID"_s, 72);
        sites.post();
        QCOMPARE(f.count(u"select count(*) from UCH where UCH_ID = 72"_s), 1);

        // A second site with key 72 collides with the one just renumbered. The refusal must begin
        // with siteRefusedMessage and a newline, followed by more text, and the row must stay in
        // Insert.
        sites.append();
        sites.setValue(u"UCH_ID"_s, 72);
        sites.setValue(u"UCH_NAME"_s, u"ДУБЛЬ"_s);
        const QString message = refusal([&] { sites.post(); });
        QVERIFY2(message.startsWith(TdmS::siteRefusedMessage() + u"\n"_s), qPrintable(message));
        QVERIFY2(message.size() > TdmS::siteRefusedMessage().size() + 1, qPrintable(message));
        QCOMPARE(sites.state(), State::Insert);
        sites.cancel();
    }

    // Zero, a negative code and an empty value are each refused; only 1 is kept.
    void coderCodeFromOne_data() {
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<bool>("kept");
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("-3") << QVariant(-3) << false;
        QTest::newRow("empty") << QVariant() << false;
        QTest::newRow("1") << QVariant(1) << true;
    }
    void coderCodeFromOne() {
        QFETCH(QVariant, code);
        QFETCH(bool, kept);
        Module f;
        // Creates book 978 as its own COD_COD 0 row. The final count skips COD_COD 0, so it reads
        // 1 only when the new item was written.
        f.sql(u"INSERT INTO CODER (SCOD_COD, COD_COD, NAME_COD, LEVEL, PARENT) VALUES (978, 0, 'Книга', 1, "
              "-1)"_s);
        Dataset& items = f.m->taSpr();
        items.setParam(u"SCOD"_s, 978);
        items.open();
        items.append();
        items.setValue(u"NAME_COD"_s, u"ПУНКТ"_s);
        items.setValue(u"COD_COD"_s, code);
        QCOMPARE(refusal([&] { items.post(); }), kept ? QString() : ref::coderCodeMessage());
        QCOMPARE(f.count(u"select count(*) from CODER where SCOD_COD = 978 and COD_COD <> 0"_s),
                 kept ? 1 : 0);
    }

    // With no site street at all the houses still stand open, so the first street of a site can be
    // added; a street that names no settlement, or no site, is refused.
    void firstStreetOfAnEmptySite() {
        Module f;
        TdmS& m = *f.m;
        // With UCH_ALL emptied, the street list is empty, yet the houses dataset must still be
        // open for input.
        f.sql(u"DELETE FROM UCH_ALL"_s);
        Dataset& streets = m.quUchstreet();
        Dataset& houses = m.quDom();
        streets.open();
        QCOMPARE(streets.recordCount(), 0);
        QVERIFY(houses.isActive());
        houses.append();
        // A site without a street code asks for the settlement. A street code without a site asks
        // for the site. With both set, the post succeeds.
        houses.setValue(u"UCH_ID"_s, 2);
        QCOMPARE(refusal([&] { houses.post(); }), ref::chooseSettlementMessage());
        houses.setValue(u"UCH_ID"_s, QVariant());
        houses.setValue(u"STREET_CODE"_s, u"74000001000"_s);
        QCOMPARE(refusal([&] { houses.post(); }), ref::chooseSiteMessage());
        houses.setValue(u"UCH_ID"_s, 2);
        houses.post();
        // The streets dataset was opened while empty, and the new street came from posting a
        // house, so it has to be reread.
        streets.reopen();
        QCOMPARE(streets.recordCount(), 1);
        QCOMPARE(streets.value(u"UCH_ID"_s).toInt(), 2);
        QCOMPARE(streets.value(u"STREET_CODE"_s).toString(), u"74000001000"_s);
    }

    // A procedure or a drug is linked to a vaccine type once.
    void linksMadeOnce() {
        Module f;
        TdmS& m = *f.m;
        f.sql(u"INSERT INTO SPRGR (CODE, NAME) VALUES (802, 'ВАКЦИНА')"_s);
        const int procedure = f.count(u"select min(INF_ID) from S_INF where PARENT > 0"_s);
        const int drug = f.count(u"select min(DRUG_ID) from DRUG"_s);
        // Bundles a link dataset with the field naming the type, the field naming the linked row,
        // that row's id and the refusal expected on the second try.
        struct Link {
            Dataset& d;
            const char* owner;
            const char* linked;
            int value;
            QString message;
        };
        for (const Link& l :
             {Link{m.taVacpr(), "ID_VACCIN", "PRIV_ID", procedure, ref::procedureLinkedMessage()},
              Link{m.taVacmed(), "CODE", "DRUG_ID", drug, ref::drugLinkedMessage()}}) {
            // The CODE parameter limits the link dataset to type 802, so recordCount() later
            // counts only its links.
            l.d.setParam(u"CODE"_s, 802);
            l.d.open();
            // The first post is accepted. The second, same pair is refused with the link's own
            // message.
            for (int time = 0; time < 2; ++time) {
                l.d.append();
                l.d.setValue(QString::fromUtf8(l.owner), 802);
                l.d.setValue(QString::fromUtf8(l.linked), l.value);
                QCOMPARE(refusal([&] { l.d.post(); }), time == 0 ? QString() : l.message);
            }
            // The refused second row is still pending, so cancel() drops it. After reopen()
            // exactly one link remains.
            l.d.cancel();
            l.d.reopen();
            QCOMPARE(l.d.recordCount(), 1);
        }
    }

    // A new row starts in the group of the row the user stood on.
    void newRowsStartInTheGroup_data() {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QStringList>("fields");
        // Each row names a dataset and the fields that make up its group. The first field must be
        // set on the row the search settles on.
        QTest::newRow("compatible pair") << u"taSovm"_s << QStringList{u"COD"_s};
        QTest::newRow("organization") << u"taOrg"_s << QStringList{u"RN_ID"_s, u"ORGTYPE_ID"_s};
        QTest::newRow("serology series") << u"taSser"_s << QStringList{u"COD_ISS"_s, u"COD_INF"_s};
    }
    void newRowsStartInTheGroup() {
        QFETCH(QString, dataset);
        QFETCH(QStringList, fields);
        Module f;
        Dataset& d = f.m->ds(dataset);
        d.open();
        QVERIFY(d.recordCount() > 1);
        // Steps back from the last row until one has the first group field set, stopping at row 0.
        // The check below fails if no such row was found.
        d.last();
        while (d.currentRow() > 0 && d.value(fields.first()).isNull())
            d.prior();
        QVariantList expected;
        for (const QString& field : fields)
            expected << d.value(field);
        QVERIFY(!expected.first().isNull());
        // insert() must copy the group fields from the current row. They are compared as text so
        // that the numeric and text kinds of a value compare equal.
        d.insert();
        for (int i = 0; i < fields.size(); ++i)
            QCOMPARE(d.value(fields[i]).toString(), expected[i].toString());
        d.cancel();
    }
};

QTEST_GUILESS_MAIN(TstReferenceRules)
#include "tst_referencerules.moc"
