// The patient list's filter statement as the filter dialog's conditions make it.
#include "registry/FilterStatement.h"

#include <QtTest>

using namespace Qt::StringLiterals;

using namespace registry;

// Each slot starts from period(), ticks items in the ticked array (indexed by the fi constants),
// sets their values and hands the conditions to buildFilter. It then checks the statement's lines,
// its bound params and its open flag, or, on refusal, its error text and field.
class TstFilterStatement : public QObject {
    Q_OBJECT

    static FilterConditions period() {
        FilterConditions c;
        // Every case uses the same fortnight, so the DP1 and DP2 bindings can be compared with
        // fixed dates; ageDate is set to the period's end as well.
        c.periodBegin = QDate(2006, 9, 1);
        c.periodEnd = QDate(2006, 9, 15);
        c.ageDate = QDate(2006, 9, 15);
        return c;
    }

private slots:
    void sexAndEpidemicIndicationOverAPeriod() {
        FilterConditions c = period();
        c.ticked[fiSex] = true;
        c.sex = 1;
        c.ticked[fiEpid] = true;
        c.epid = true;
        // Sex becomes a plain column test. The epidemic indication becomes a subquery on PRIVV
        // limited to the period, with both ends bound and not spliced into the text.
        const FilterStatement s = buildFilter(c);
        QVERIFY(s.error.isEmpty());
        // open is set once any ticked item produced a condition line.
        QVERIFY(s.open);
        // Condition lines come first and ORDER BY FIO always closes the statement.
        QCOMPARE(s.lines,
                 (QStringList{u"AND (SEX=1)"_s,
                              u"AND (ID IN (SELECT DISTINCT ID FROM PRIVV WHERE (PRI_DATE>=:DP1) AND "
                              "(PRI_DATE<=:DP2) AND (EPID=1)))"_s,
                              u"ORDER BY FIO"_s}));
        QCOMPARE(s.params.value(u"DP1"_s).toDate(), QDate(2006, 9, 1));
        QCOMPARE(s.params.value(u"DP2"_s).toDate(), QDate(2006, 9, 15));
    }

    void nothingTickedLeavesTheListClosed() {
        const FilterStatement s = buildFilter(period());
        // With no condition, open stays false and the only line is the ordering.
        QVERIFY(!s.open);
        QCOMPARE(s.lines, QStringList{u"ORDER BY FIO"_s});
    }

    void tickedWithoutValue() {
        FilterConditions c = period();
        c.ticked[fiPerep] = true;
        c.perep = false;
        c.ticked[fiVaccination] = true; // nothing chosen: still every vaccination of the period
        c.ticked[fiEpid] = true;        // box clear: no EPID piece
        c.ticked[fiExemptionType] = true;
        c.ticked[fiAge] = true;
        c.ageTo[1].clear(); // one age edit empty: no age line
        c.ticked[fiClinic] = true;
        const FilterStatement s = buildFilter(c);
        // Four lines: PEREP, the vaccination subquery, the exemption subquery and ORDER BY. The
        // cleared epid box, the age with one empty edit and the clinic left at its default add
        // nothing.
        QCOMPARE(s.lines.size(), 4);
        // A ticked perep set to false still writes a condition, as 0.
        QCOMPARE(s.lines[0], u"AND (PEREP=0)"_s);
        // The vaccination subquery ends at the period's upper date because no vaccination,
        // infection or EPID piece follows it.
        QVERIFY(s.lines[1].endsWith(u"(PRI_DATE<=:DP2)))"_s));
        // Even with no exemption value chosen, the exemption subquery ends by comparing OTVD2 with
        // the bound DM3.
        QVERIFY(s.lines[2].endsWith(u"OR (OTVD2>:DM3))))"_s));
    }

    void typedListsAreBoundAndTheTownIsText() {
        FilterConditions c = period();
        c.ticked[fiSites] = true;
        c.sites = u" 3, 12 "_s;
        c.ticked[fiTown] = true;
        c.townCode = u"74000001000"_s;
        c.ticked[fiHouses] = true;
        c.houses = u"5"_s;
        const FilterStatement s = buildFilter(c);
        // The typed site list " 3, 12 " is trimmed and split, and each entry gets its own
        // parameter, UCH0 and UCH1. The single house 5 gets HOUSE0.
        QCOMPARE(s.lines.mid(0, 3),
                 (QStringList{u"AND (UCH_ID IN (:UCH0,:UCH1))"_s, u"AND (CITY_CODE=:CITY_CODE)"_s,
                              u"AND (HOUSE IN (:HOUSE0))"_s}));
        // Site numbers are bound as integers.
        QCOMPARE(s.params.value(u"UCH1"_s), QVariant(12));
        // The town code is bound as a QString, so the digit code stays text.
        QCOMPARE(s.params.value(u"CITY_CODE"_s).typeId(), QMetaType::QString);
        QCOMPARE(s.params.value(u"CITY_CODE"_s).toString(), u"74000001000"_s);
    }

    void wrongEntriesAreRefused_data() {
        // Each row ticks one item with an entry buildFilter must refuse. field is the object name
        // of the edit to blame, and caption is text the error must contain.
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("sites");
        QTest::addColumn<QString>("houses");
        QTest::addColumn<QString>("ageYears");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        QTest::newRow("site list with SQL") << int(fiSites) << "1) OR (1=1"
                                            << ""
                                            << "0"
                                            << "NUCHEDIT"
                                            << "Номера участков";
        // Two commas in a row make an empty entry, which is refused like a non-number.
        QTest::newRow("empty site entry") << int(fiSites) << "1,,2"
                                          << ""
                                          << "0"
                                          << "NUCHEDIT"
                                          << "Номера участков";
        QTest::newRow("house with letter") << int(fiHouses) << ""
                                           << "12А"
                                           << "0"
                                           << "DOMEDIT"
                                           << "Номера домов";
        QTest::newRow("age in words") << int(fiAge) << ""
                                      << ""
                                      << "пять"
                                      << "VZY1"
                                      << "Возраст с";
        QTest::newRow("negative age") << int(fiAge) << ""
                                      << ""
                                      << "-1"
                                      << "VZY1"
                                      << "Возраст с";
    }
    // Sex is also ticked with a valid value, so the case shows that one refusal discards every
    // line, including those from valid items.
    void wrongEntriesAreRefused() {
        QFETCH(int, item);
        FilterConditions c = period();
        c.ticked[fiSex] = true;
        c.sex = 0;
        c.ticked[item] = true;
        QFETCH(QString, sites);
        QFETCH(QString, houses);
        QFETCH(QString, ageYears);
        c.sites = sites;
        c.houses = houses;
        // ageFrom[0] is set in every row, but it only matters in the rows that tick fiAge.
        c.ageFrom[0] = ageYears;
        const FilterStatement s = buildFilter(c);
        QVERIFY(!s.open);
        QVERIFY(s.lines.isEmpty());
        QTEST(s.field, "field");
        QFETCH(QString, caption);
        QVERIFY2(s.error.contains(caption), qPrintable(s.error));
    }

    void everyConditionInItemOrder() {
        FilterConditions c = period();
        // Ticking every item checks the order of the lines. The subquery pieces are gathered into
        // two lines instead of one per item, which gives 15 condition lines plus the ordering.
        c.ticked.fill(true);
        c.sex = 0;
        c.workPlace = 4;
        c.groupInOrg = 5;
        c.service = 6;
        c.clinic = 7;
        c.townCode = u"74000001000"_s;
        c.street = 9;
        c.sites = u"1"_s;
        c.houses = u"10"_s;
        c.status = 11;
        c.orgType = 12;
        c.infection = 13;
        c.vaccination = 14;
        // Boolean flags appear as literal =1 in the subquery, while numeric choices are bound.
        c.epid = c.nationalProject = c.urgent = true;
        c.vaccine = 18;
        c.exemptionType = 19;
        c.exemptionCause = 20;
        c.exemptionInfection = 21;
        const FilterStatement s = buildFilter(c);
        const QStringList starts = {u"AND (PEREP=1)"_s,
                                    u"AND (DATAR>="_s,
                                    u"AND (UCH_ID"_s,
                                    u"AND (SEX=0)"_s,
                                    u"AND (RAB_ID="_s,
                                    u"AND (PGR="_s,
                                    u"AND (V_OBS="_s,
                                    u"AND (ORG_ID="_s,
                                    u"AND (CITY_CODE="_s,
                                    u"AND (STREET_ID="_s,
                                    u"AND (HOUSE IN"_s,
                                    u"AND (STATUS="_s,
                                    u"AND (RAB_TYPE="_s,
                                    u"AND (ID IN (SELECT DISTINCT ID FROM PRIVV"_s,
                                    u"AND (ID IN (SELECT DISTINCT ID FROM NEPRIVV"_s,
                                    u"ORDER BY FIO"_s};
        QCOMPARE(s.lines.size(), starts.size());
        // On a failure the actual line is printed, not only the index.
        for (int i = 0; i < starts.size(); ++i)
            QVERIFY2(s.lines[i].startsWith(starts[i]), qPrintable(s.lines[i]));
        // One PRIVV subquery carries infection, vaccination, epid, national project, urgent and
        // vaccine. Its infection parameter is PRI_INF_ID, distinct from the exemption's
        // OTV_INF_ID, so the two subqueries never share a binding.
        QVERIFY(
            s.lines[13].endsWith(u" AND (CODINF=:CODINF) AND (INF_ID=:PRI_INF_ID) AND (EPID=1) AND (NP=1) "
                                 "AND (EKSTR=1) AND (GRCODE=:GRCODE)))"_s));
        QVERIFY(s.lines[14].endsWith(u" AND (INF_ID=:OTV_INF_ID) AND (TOTV_CODE=:TOTV_CODE) AND "
                                     "(OTV_CODE=:OTV_CODE)))"_s));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no widgets needed.
QTEST_GUILESS_MAIN(TstFilterStatement)
#include "tst_filterstatement.moc"
