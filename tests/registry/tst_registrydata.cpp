// The registry's work on a real registry, without a window: the filter's selection, the risk
// groups written all or nothing, the takeover from the register and where the list stands after
// it, and the address lists re-read only when their parameter changes.
#include "../support/TestModule.h"
#include "data/TdmS.h"
#include "registry/AddressCascade.h"
#include "registry/FilterStatement.h"
#include "registry/PatientList.h"
#include "registry/PeopleSearch.h"
#include "registry/RegisterTakeover.h"
#include "registry/RiskGroups.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;

using data::Dataset;
using data::TdmS;
using namespace registry;

namespace {
struct Module : TestModule {
    Module() : TestModule(QDate(2006, 9, 15)) {}

    int person(const QString& fio, const QDate& birth, int sex, const QString& town = u"74000001000"_s) {
        QSqlQuery q = c().exec(u"INSERT INTO PEOPLE (FIO, DATAR, SEX, NUMBER, CITY_CODE, PEREP) "
                               "VALUES (:F, :D, :S, 0, :C, 1) RETURNING ID"_s,
                               {{u"F"_s, fio}, {u"D"_s, birth}, {u"S"_s, sex}, {u"C"_s, town}});
        q.next();
        return q.value(0).toInt();
    }
    void vaccination(int id, const QDate& day, bool epid) {
        c().exec(u"INSERT INTO PRI (ID, INF_ID, PRI_DATE, EPID, EKSTR, NP) VALUES (:I, 1, :D, :E, 0, 0)"_s,
                 {{u"I"_s, id}, {u"D"_s, day}, {u"E"_s, epid ? 1 : 0}});
    }
    void exemption(int id, const QDate& from, const QVariant& to) {
        c().exec(u"INSERT INTO NEPRIV (ID, INF_ID, OTVD1, OTVD2) VALUES (:I, 1, :F, :T)"_s,
                 {{u"I"_s, id},
                  {u"F"_s, from},
                  {u"T"_s, to.isNull() ? QVariant(QMetaType(QMetaType::QDate)) : to}});
    }
    QStringList listNames() {
        Dataset& vk = m->quVk();
        QStringList out;
        if (!vk.isActive())
            return out;
        for (int r = 0; r < vk.recordCount(); ++r)
            out << vk.valueAt(r, vk.fieldIndex(u"FIO"_s)).toString();
        return out;
    }
    QList<int> linksOf(int id) {
        QSqlQuery q = c().exec(u"SELECT GRR_CODE FROM GRISK WHERE ID=:I ORDER BY GRR_CODE"_s, {{u"I"_s, id}});
        QList<int> out;
        while (q.next())
            out << q.value(0).toInt();
        return out;
    }
};

// Two offered risk-group codes of the reference.
QList<int> offeredCodes(TdmS& m) {
    RiskGroups g(m);
    QList<int> codes;
    for (const RiskGroupLine& l : g.load(-1))
        codes << l.code;
    return codes;
}
} // namespace

class TstRegistryData : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    // The selection each filter makes on the same small registry.
    void filterSelects_data() {
        QTest::addColumn<QList<int>>("items");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QStringList>("names");
        // Men with an epidemic-indication vaccination between 01.09 and 15.09.2006.
        QTest::newRow("sex and epidemic indication")
            << QList<int>{fiSex, fiEpid} << QVariantMap{{u"sex"_s, 1}, {u"epid"_s, true}}
            << QStringList{u"ИВАНОВ ПЁТР"_s};
        // An epidemic tick left clear adds no piece: everyone vaccinated in the period.
        QTest::newRow("vaccinated at all")
            << QList<int>{fiEpid} << QVariantMap{{u"epid"_s, false}}
            << QStringList{u"ИВАНОВ ПЁТР"_s, u"ИВАНОВА АННА"_s, u"СИДОРОВ ОЛЕГ"_s};
        // In force at 15.09: open since 01.09; ended 16.09; not the one ended on 15.09.
        QTest::newRow("exemption at the period's end") << QList<int>{fiExemptionType} << QVariantMap{}
                                                       << QStringList{u"ИВАНОВА АННА"_s, u"ПЕТРОВ ИЛЬЯ"_s};
        // Age 0 to 0 on 01.03.2006: only those born that day.
        QTest::newRow("age on a date") << QList<int>{fiAge} << QVariantMap{{u"ageDate"_s, QDate(2006, 3, 1)}}
                                       << QStringList{u"ПЕТРОВ ИЛЬЯ"_s};
        QTest::newRow("census cleared")
            << QList<int>{fiPerep} << QVariantMap{{u"perep"_s, false}} << QStringList{u"СИДОРОВ ОЛЕГ"_s};
        QTest::newRow("town code as text") << QList<int>{fiTown} << QVariantMap{{u"town"_s, u"74000002000"_s}}
                                           << QStringList{u"СИДОРОВ ОЛЕГ"_s};
        QTest::newRow("house numbers") << QList<int>{fiHouses} << QVariantMap{{u"houses"_s, u"12, 14"_s}}
                                       << QStringList{u"ИВАНОВ ПЁТР"_s};
    }
    void filterSelects() {
        QFETCH(QList<int>, items);
        QFETCH(QVariantMap, values);
        QFETCH(QStringList, names);
        Module md;
        const int ivanov = md.person(u"ИВАНОВ ПЁТР"_s, QDate(1990, 1, 1), 1);
        const int ivanova = md.person(u"ИВАНОВА АННА"_s, QDate(1991, 2, 2), 0);
        const int sidorov = md.person(u"СИДОРОВ ОЛЕГ"_s, QDate(1980, 5, 5), 1, u"74000002000"_s);
        const int petrov = md.person(u"ПЕТРОВ ИЛЬЯ"_s, QDate(2006, 3, 1), 1);
        md.c().exec(u"UPDATE PEOPLE SET PEREP=0 WHERE ID=:I"_s, {{u"I"_s, sidorov}});
        md.c().exec(u"UPDATE PEOPLE SET HOUSE=12 WHERE ID=:I"_s, {{u"I"_s, ivanov}});
        md.c().exec(u"UPDATE PEOPLE SET HOUSE=140 WHERE ID=:I"_s, {{u"I"_s, ivanova}});
        md.vaccination(ivanov, QDate(2006, 9, 10), true);
        md.vaccination(ivanova, QDate(2006, 9, 1), true);   // a woman
        md.vaccination(sidorov, QDate(2006, 9, 15), false); // no epidemic indication
        md.vaccination(petrov, QDate(2006, 9, 16), true);   // after the period
        md.exemption(ivanova, QDate(2006, 9, 1), {});
        md.exemption(sidorov, QDate(2006, 1, 1), QDate(2006, 9, 15));
        md.exemption(petrov, QDate(2006, 10, 1), QDate(2006, 9, 16));

        FilterConditions c;
        for (int i : items)
            c.ticked[i] = true;
        c.periodBegin = QDate(2006, 9, 1);
        c.periodEnd = QDate(2006, 9, 15);
        c.sex = values.value(u"sex"_s);
        c.epid = values.value(u"epid"_s).toBool();
        c.perep = values.value(u"perep"_s, true).toBool();
        c.ageDate = values.value(u"ageDate"_s).toDate();
        c.townCode = values.value(u"town"_s).toString();
        c.houses = values.value(u"houses"_s).toString();
        const FilterStatement f = buildFilter(c);
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        runFilter(md.m->quVk(), f);
        QStringList got = md.listNames();
        got.sort();
        QCOMPARE(got, names);
    }

    // A name typed in any case finds the person on every engine; a policy or card number finds
    // him by its own term alone.
    void listSearchInAnyCase_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("found");
        QTest::newRow("lower case with initial") << u"ёлкина м"_s << int(SearchKind::Name) << 1;
        QTest::newRow("mixed case, wildcard inside") << u"Ёлк%рия"_s << int(SearchKind::Name) << 1;
        QTest::newRow("another initial") << u"ёлкина п"_s << int(SearchKind::Name) << 0;
        QTest::newRow("policy with spaces") << u"12 345 678"_s << int(SearchKind::Policy) << 1;
        QTest::newRow("card") << u"77"_s << int(SearchKind::Card) << 1;
        QTest::newRow("the policy as a card") << u"12345678"_s << int(SearchKind::Card) << 0;
    }
    void listSearchInAnyCase() {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(int, found);
        Module md;
        const int id = md.person(u"ЁЛКИНА МАРИЯ"_s, QDate(1980, 5, 5), 0);
        md.person(u"ЕЛКИНА МАРИНА"_s, QDate(1981, 5, 5), 0);
        md.c().exec(u"UPDATE PEOPLE SET NUMBER = 12345678, NKART = 77 WHERE ID = :i"_s, {{u"i"_s, id}});
        Dataset& vk = md.m->quVk();
        openEmptyList(vk);
        QCOMPARE(vk.recordCount(), 0);
        runSearch(vk, listSearch(text, SearchKind(kind)));
        QCOMPARE(vk.recordCount(), found);
        if (found)
            QCOMPARE(vk.value(u"ID"_s).toInt(), id);
    }

    // A refused entry never reaches the list; an empty filter closes it and "Обновить" lists all.
    void filterRefusalAndEmptyFilter() {
        Module md;
        md.person(u"ИВАНОВ ПЁТР"_s, QDate(1990, 1, 1), 1);
        Dataset& vk = md.m->quVk();
        openEmptyList(vk);
        runSearch(vk, listSearch(u"ИВАН"_s, SearchKind::Name));
        QCOMPARE(vk.recordCount(), 1);
        FilterConditions bad;
        bad.ticked[fiHouses] = true;
        bad.houses = u"12А"_s;
        const FilterStatement refused = buildFilter(bad);
        QVERIFY(!refused.error.isEmpty());
        QCOMPARE(refused.field, u"DOMEDIT"_s);

        FilterConditions none;
        runFilter(vk, buildFilter(none));
        QVERIFY(!vk.isActive());
        vk.open();
        QCOMPARE(vk.recordCount(), 1);
    }

    // Replacing links: ticked codes written, cleared ones removed, unknown persons refused, and
    // a failed insert keeping the links as they were.
    void riskGroupsReplaceAllOrNothing() {
        Module md;
        const QList<int> codes = offeredCodes(*md.m);
        QVERIFY2(codes.size() >= 2, "the reference offers at least two risk groups");
        const int id = md.person(u"ИВАНОВ ПЁТР"_s, QDate(1990, 1, 1), 1);
        RiskGroups g(*md.m);

        for (const RiskGroupLine& l : g.load(id))
            QVERIFY(!l.ticked);
        g.save(id, {});
        QVERIFY(md.linksOf(id).isEmpty());

        md.c().exec(u"INSERT INTO GRISK (ID, GRR_CODE) VALUES (:I, 0)"_s, {{u"I"_s, id}});
        g.save(id, {codes[0], codes[1]});
        QCOMPARE(md.linksOf(id), (QList<int>{codes[0], codes[1]}));
        const QList<RiskGroupLine> lines = g.load(id);
        QVERIFY(lines[0].ticked && lines[1].ticked);

        for (int who : {0, -1, 99999}) {
            QVERIFY_THROWS_EXCEPTION(data::Refusal, g.save(who, {codes[0]}));
            QVERIFY(md.linksOf(who).isEmpty());
        }

        // A refused insert after the old links were removed: nothing of the change remains.
        if (TestDb::onServer()) {
            md.c().exec(u"CREATE FUNCTION GRISK_REFUSE() RETURNS trigger AS $$ BEGIN "
                        "IF NEW.GRR_CODE = 999 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ "
                        "LANGUAGE plpgsql"_s);
            md.c().exec(u"CREATE TRIGGER GRISK_REFUSE BEFORE INSERT ON GRISK FOR EACH ROW "
                        "EXECUTE FUNCTION GRISK_REFUSE()"_s);
        } else {
            md.c().exec(u"CREATE TRIGGER GRISK_REFUSE BEFORE INSERT ON GRISK WHEN NEW.GRR_CODE = 999 "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
        }
        QVERIFY_THROWS_EXCEPTION(db::DbError, g.save(id, {codes[0], 999}));
        QCOMPARE(md.linksOf(id), (QList<int>{codes[0], codes[1]}));

        g.save(id, {});
        QVERIFY(md.linksOf(id).isEmpty());
    }

    // The register found by name, the person made from the entry, and the list re-run on its own
    // statement: shown and current after a matching search, absent under a filter he fails.
    void takeoverRerunsTheListAndStands() {
        Module md;
        md.c().exec(u"INSERT INTO REESTR (ID, FIO, DATE, NUMBER, SEX, ADDRESS) "
                    "VALUES (501, 'СМИРНОВ ОЛЕГ', '1970-04-04', 12345678, 1, 'УЛ. ЛЕНИНА 1')"_s);
        md.person(u"СМИРНОВА ЕЛЕНА"_s, QDate(1975, 1, 1), 0);
        Dataset& vk = md.m->quVk();
        openEmptyList(vk);
        runSearch(vk, listSearch(u"СМИР"_s, SearchKind::Name));
        QCOMPARE(vk.recordCount(), 1);

        const RegisterSearch rs = registerSearch(u"смир"_s, SearchKind::Name);
        QCOMPARE(rs.outcome, RegisterSearch::Run);
        searchRegister(*md.m, rs);
        Dataset& r = md.m->quReestr();
        QCOMPARE(r.recordCount(), 1);
        const int id = takeOverEntry(*md.m, r.value(u"ID"_s).toInt());
        QVERIFY(id > 0);
        QCOMPARE(vk.recordCount(), 2);
        QCOMPARE(vk.value(u"ID"_s).toInt(), id);

        // Under a filter the new person does not meet the list re-runs without him.
        md.c().exec(u"INSERT INTO REESTR (ID, FIO, DATE, NUMBER, SEX, ADDRESS) "
                    "VALUES (502, 'СМИРНОВА ОЛЬГА', '1972-04-04', 22345678, 0, 'УЛ. ЛЕНИНА 2')"_s);
        FilterConditions men;
        men.ticked[fiSex] = true;
        men.sex = 1;
        runFilter(vk, buildFilter(men));
        const int before = vk.recordCount();
        searchRegister(*md.m, registerSearch(u"22 345 678"_s, SearchKind::Policy));
        QCOMPARE(r.recordCount(), 1);
        QVERIFY(takeOverEntry(*md.m, r.value(u"ID"_s).toInt()) > 0);
        QCOMPARE(vk.recordCount(), before);
        QVERIFY(!md.listNames().contains(u"СМИРНОВА ОЛЬГА"_s));
    }

    // Correcting persons of two towns re-reads the lists the second town needs, and a second
    // person of the same town re-reads none.
    void cascadeSetUpRereadsOnlyOnChange() {
        Module md;
        TdmS& m = *md.m;
        AddressCascade a(m);
        QSignalSpy rn(&m.quRn(), &Dataset::reread), nasp(&m.quNasp(), &Dataset::reread),
            street(&m.quStreet(), &Dataset::reread);
        a.setUpFor(u"74000001000"_s);
        const int afterFirst = rn.count() + nasp.count() + street.count();
        QVERIFY(afterFirst > 0);
        a.setUpFor(u"74000001000"_s);
        QCOMPARE(rn.count() + nasp.count() + street.count(), afterFirst);
        a.setUpFor(u"74004000001"_s);
        QCOMPARE(m.quRn().param(u"S"_s).toString(), u"74"_s);
        QCOMPARE(m.quNasp().param(u"S"_s).toString(), u"74004000"_s);
        QCOMPARE(m.quStreet().param(u"S"_s).toString(), u"74004000001"_s);
        QVERIFY(m.quNasp().locate(u"CITY_CODE"_s, u"74004000001"_s));
        QCOMPARE(AddressCascade::districtOf(u"74004000001"_s), u"74004000000"_s);
        QCOMPARE(AddressCascade::regionOf(u"74004000001"_s), u"74000000000"_s);
        for (int row = 0; row < m.quStreet().recordCount(); ++row)
            QVERIFY(m.quStreet().valueAt(row, m.quStreet().fieldIndex(u"STREET_SOCR"_s)).toString() !=
                    u"ДОМ"_s);
    }
};

QTEST_GUILESS_MAIN(TstRegistryData)
#include "tst_registrydata.moc"
