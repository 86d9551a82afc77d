// The patient list's filter statement as the filter dialog's conditions make it.
#include "registry/FilterStatement.h"

#include <QtTest>

using namespace registry;

class TstFilterStatement : public QObject {
    Q_OBJECT

    static FilterConditions period() {
        FilterConditions c;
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
        const FilterStatement s = buildFilter(c);
        QVERIFY(s.error.isEmpty());
        QVERIFY(s.open);
        QCOMPARE(s.lines, (QStringList{"AND (SEX=1)",
                                       "AND (ID IN (SELECT DISTINCT ID FROM PRIVV WHERE (PRI_DATE>=:DP1) AND "
                                       "(PRI_DATE<=:DP2) AND (EPID=1)))",
                                       "ORDER BY FIO"}));
        QCOMPARE(s.params.value("DP1").toDate(), QDate(2006, 9, 1));
        QCOMPARE(s.params.value("DP2").toDate(), QDate(2006, 9, 15));
    }

    void nothingTickedLeavesTheListClosed() {
        const FilterStatement s = buildFilter(period());
        QVERIFY(!s.open);
        QCOMPARE(s.lines, QStringList{"ORDER BY FIO"});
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
        QCOMPARE(s.lines.size(), 4);
        QCOMPARE(s.lines[0], "AND (PEREP=0)");
        QVERIFY(s.lines[1].endsWith("(PRI_DATE<=:DP2)))"));
        QVERIFY(s.lines[2].endsWith("OR (OTVD2>:DM3))))"));
    }

    void typedListsAreBoundAndTheTownIsText() {
        FilterConditions c = period();
        c.ticked[fiSites] = true;
        c.sites = " 3, 12 ";
        c.ticked[fiTown] = true;
        c.townCode = "74000001000";
        c.ticked[fiHouses] = true;
        c.houses = "5";
        const FilterStatement s = buildFilter(c);
        QCOMPARE(s.lines.mid(0, 3), (QStringList{"AND (UCH_ID IN (:UCH0,:UCH1))",
                                                 "AND (CITY_CODE=:CITY_CODE)", "AND (HOUSE IN (:HOUSE0))"}));
        QCOMPARE(s.params.value("UCH1"), QVariant(12));
        QCOMPARE(s.params.value("CITY_CODE").typeId(), QMetaType::QString);
        QCOMPARE(s.params.value("CITY_CODE").toString(), "74000001000");
    }

    void wrongEntriesAreRefused_data() {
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
        c.ticked.fill(true);
        c.sex = 0;
        c.workPlace = 4;
        c.groupInOrg = 5;
        c.service = 6;
        c.clinic = 7;
        c.townCode = "74000001000";
        c.street = 9;
        c.sites = "1";
        c.houses = "10";
        c.status = 11;
        c.orgType = 12;
        c.infection = 13;
        c.vaccination = 14;
        c.epid = c.nationalProject = c.urgent = true;
        c.vaccine = 18;
        c.exemptionType = 19;
        c.exemptionCause = 20;
        c.exemptionInfection = 21;
        const FilterStatement s = buildFilter(c);
        const QStringList starts = {"AND (PEREP=1)",
                                    "AND (DATAR>=",
                                    "AND (UCH_ID",
                                    "AND (SEX=0)",
                                    "AND (RAB_ID=",
                                    "AND (PGR=",
                                    "AND (V_OBS=",
                                    "AND (ORG_ID=",
                                    "AND (CITY_CODE=",
                                    "AND (STREET_ID=",
                                    "AND (HOUSE IN",
                                    "AND (STATUS=",
                                    "AND (RAB_TYPE=",
                                    "AND (ID IN (SELECT DISTINCT ID FROM PRIVV",
                                    "AND (ID IN (SELECT DISTINCT ID FROM NEPRIVV",
                                    "ORDER BY FIO"};
        QCOMPARE(s.lines.size(), starts.size());
        for (int i = 0; i < starts.size(); ++i)
            QVERIFY2(s.lines[i].startsWith(starts[i]), qPrintable(s.lines[i]));
        QVERIFY(s.lines[13].endsWith(" AND (CODINF=:CODINF) AND (INF_ID=:PRI_INF_ID) AND (EPID=1) AND (NP=1) "
                                     "AND (EKSTR=1) AND (GRCODE=:GRCODE)))"));
        QVERIFY(s.lines[14].endsWith(" AND (INF_ID=:OTV_INF_ID) AND (TOTV_CODE=:TOTV_CODE) AND "
                                     "(OTV_CODE=:OTV_CODE)))"));
    }
};

QTEST_GUILESS_MAIN(TstFilterStatement)
#include "tst_filterstatement.moc"
