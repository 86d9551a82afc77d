// The calendar reference without its tree: the codes of new nosologies, a new procedure under the
// focused node, the keys of new rows, the candidates for the next procedure, the deletes that
// would orphan records, and the linking of chosen procedures to a vaccine type.
#include "../support/TestModule.h"
#include "data/CalendarRules.h"
#include "vaccination/CalendarEditing.h"

#include <QtTest>

using namespace Qt::StringLiterals;

using data::Dataset;
namespace cal = vaccination::calendar;

namespace {
constexpr int HepatitisB = 2, HepB1 = 201, HepB2 = 202, HepB3 = 203;

struct Calendar : TestModule {
    Calendar() : TestModule(QDate(2026, 12, 13)) { m->taSinf().open(); }
    Dataset& sinf() { return m->taSinf(); }
    int largestKey() { return count(u"select max(INF_ID) from S_INF"_s); }
};
} // namespace

class TstCalendarReference : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    // One more than the largest code below 99; none below 99 gives 0; 98 leads to 99 for good.
    void nosologyCodes_data() {
        QTest::addColumn<int>("largestBelow99"); // -1: every nosology coded 99 or more
        QTest::addColumn<int>("expected");
        QTest::newRow("none below 99") << -1 << 0;
        QTest::newRow("98") << 98 << 99;
        QTest::newRow("42") << 42 << 43;
    }
    void nosologyCodes() {
        QFETCH(int, largestBelow99);
        QFETCH(int, expected);
        Calendar f;
        f.c().exec(u"UPDATE S_INF SET COD = COD + 100 WHERE PARENT = -1"_s);
        if (largestBelow99 >= 0)
            f.c().exec(u"UPDATE S_INF SET COD = :c WHERE INF_ID = 1"_s, {{u"c"_s, largestBelow99}});
        f.sinf().reopen();
        for (int round = 0; round < 2; ++round) {
            const int key = f.largestKey() + 1;
            cal::addNosology(*f.m);
            Dataset& s = f.sinf();
            QCOMPARE(s.value(u"COD"_s).toInt(), expected);
            QCOMPARE(s.value(u"PARENT"_s).toInt(), -1);
            QCOMPARE(s.value(u"PCOD"_s).toInt(), 0);
            QCOMPARE(s.value(u"INF_ID"_s).toInt(), key);
            QCOMPARE(s.value(u"POL"_s).toInt(), 2);
            s.setValue(u"NAME"_s, u"НОВАЯ НОЗОЛОГИЯ %1"_s.arg(round));
            s.post();
            QCOMPARE(s.value(u"INF_ID"_s).toInt(), key);
            // A code of 99 or more never moves the sequence; any other moves it on.
            if (expected < 99)
                ++expected;
        }
    }

    // A procedure focused gives a sibling, a nosology a child; nothing focused gives nothing.
    void newProcedureUnderTheFocusedNode_data() {
        QTest::addColumn<int>("focused");
        QTest::addColumn<bool>("added");
        QTest::newRow("nosology") << HepatitisB << true;
        QTest::newRow("procedure") << HepB2 << true;
        QTest::newRow("nothing focused") << -1 << false;
        QTest::newRow("the placeholder") << 0 << false;
    }
    void newProcedureUnderTheFocusedNode() {
        QFETCH(int, focused);
        QFETCH(bool, added);
        Calendar f;
        const int rows = f.sinf().recordCount();
        const QVariant node = focused < 0 ? QVariant() : QVariant(focused);
        QCOMPARE(cal::addProcedure(*f.m, node), added);
        Dataset& s = f.sinf();
        if (!added) {
            QCOMPARE(s.state(), data::State::Browse);
            QCOMPARE(s.recordCount(), rows);
            return;
        }
        QCOMPARE(s.state(), data::State::Insert);
        QCOMPARE(s.value(u"PARENT"_s).toInt(), HepatitisB);
        QCOMPARE(s.value(u"PCOD"_s).toInt(), HepatitisB);
        QCOMPARE(s.value(u"INF_ID"_s).toInt(), f.largestKey() + 1);
        s.setValue(u"COD"_s, 9);
        s.setValue(u"NAME"_s, u"ВАКЦИНАЦИЯ 9"_s);
        s.setValue(u"M_1"_s, 18); // timings stay as typed
        s.post();
        QCOMPARE(f.count(u"select M_1 from S_INF where PARENT=:p and COD=9"_s, {{u"p"_s, HepatitisB}}), 18);
    }

    // The candidates for the next procedure: the node's nosology's procedures and the placeholder.
    void candidatesFollowTheNode() {
        Calendar f;
        for (int node : {HepatitisB, HepB1}) {
            cal::showCandidatesFor(*f.m, node);
            Dataset& c = f.m->quIdNext();
            QCOMPARE(c.recordCount(), f.count(u"select count(*) from S_INF where PARENT=2"_s) + 1);
            QVERIFY(c.find({u"INF_ID"_s}, {0}) >= 0);
            QVERIFY(c.find({u"INF_ID"_s}, {HepB3}) >= 0);
        }
    }

    // A row that other records still name stays, with the reason; a free one goes.
    void refusedDeletes_data() {
        QTest::addColumn<QString>("named"); // what names the row, by a statement run first
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("message"); // empty: the delete goes through
        QTest::newRow("nosology with procedures")
            << QString() << HepatitisB << data::calendar::nosologyHasProceduresMessage();
        QTest::newRow("procedure given")
            << u"INSERT INTO PRI (ID, INF_ID, PRI_DATE) VALUES (1, 9903, '2020-01-01')"_s << 9903
            << data::calendar::namedByVaccinationsMessage();
        QTest::newRow("procedure planned as next")
            << u"INSERT INTO PRI (ID, INF_ID, INF_IDNEXT) VALUES (1, 201, 9903)"_s << 9903
            << data::calendar::namedByVaccinationsMessage();
        QTest::newRow("next of another procedure") << u"UPDATE S_INF SET ID_NEXT = 9903 WHERE INF_ID = 9902"_s
                                                   << 9903 << data::calendar::namedAsNextMessage();
        QTest::newRow("linked to a vaccine type")
            << u"INSERT INTO TVAC_PR (ID_VACCIN, PRIV_ID) VALUES (1, 9903)"_s << 9903
            << data::calendar::namedByVaccineTypeMessage();
        QTest::newRow("named by an exemption") << u"INSERT INTO NEPRIV (ID, INF_ID) VALUES (1, 9903)"_s
                                               << 9903 << data::calendar::namedByExemptionsMessage();
        QTest::newRow("free procedure") << QString() << 9903 << QString();
        QTest::newRow("empty nosology") << QString() << 99 << QString();
    }
    void refusedDeletes() {
        QFETCH(QString, named);
        QFETCH(int, row);
        QFETCH(QString, message);
        Calendar f;
        f.c().exec(u"INSERT INTO S_INF (INF_ID, COD, NAME, PCOD, PARENT) VALUES (99, 99, 'ПУСТАЯ', 0, -1)"_s);
        f.c().exec(u"INSERT INTO S_INF (INF_ID, COD, NAME, PCOD, PARENT, ID_NEXT) VALUES "
                   "(9902, 2, 'ПЕРВАЯ', 99, 99, 0)"_s);
        f.c().exec(u"INSERT INTO S_INF (INF_ID, COD, NAME, PCOD, PARENT, ID_NEXT) VALUES "
                   "(9903, 3, 'ВТОРАЯ', 99, 99, 0)"_s);
        if (!named.isEmpty())
            f.c().exec(named);
        if (row == 99)
            f.c().exec(u"DELETE FROM S_INF WHERE PARENT = 99"_s);
        Dataset& s = f.sinf();
        s.reopen();
        QVERIFY(s.locate(u"INF_ID"_s, row));
        const QString rowsLeft = u"select count(*) from S_INF where INF_ID=:k"_s;
        if (message.isEmpty()) {
            s.remove();
            QCOMPARE(f.count(rowsLeft, {{u"k"_s, row}}), 0);
            return;
        }
        try {
            s.remove();
            QFAIL("the delete was not refused");
        } catch (const data::Refusal& r) {
            QCOMPARE(r.message(), message);
        }
        QCOMPARE(f.count(rowsLeft, {{u"k"_s, row}}), 1);
        QCOMPARE(s.value(u"INF_ID"_s).toInt(), row);
    }

    // Linking once per procedure, a nosology standing for all its procedures.
    void linkingIsIdempotent() {
        Calendar f;
        const int vaccine = f.count(u"select min(CODE) from SPRGR"_s);
        f.c().exec(u"DELETE FROM TVAC_PR WHERE ID_VACCIN = :v"_s, {{u"v"_s, vaccine}});
        f.c().exec(u"INSERT INTO TVAC_PR (ID_VACCIN, PRIV_ID) VALUES (:v, :p)"_s,
                   {{u"v"_s, vaccine}, {u"p"_s, HepB1}});
        Dataset& links = f.m->taVacpr();
        // Not open: nothing linked.
        QCOMPARE(cal::linkProcedures(*f.m, {HepatitisB}), -1);
        links.setParam(u"CODE"_s, vaccine);
        links.open();
        const int procedures = f.count(u"select count(*) from S_INF where PARENT = 2"_s);
        // The nosology and one of its procedures selected: that procedure once, the linked one not again.
        QCOMPARE(cal::linkProcedures(*f.m, {HepB3, HepatitisB, HepB2}), procedures - 1);
        const QString linked = u"select count(*) from TVAC_PR where ID_VACCIN=:v"_s;
        QCOMPARE(f.count(linked, {{u"v"_s, vaccine}}), procedures);
        QCOMPARE(links.recordCount(), procedures);
        QCOMPARE(cal::linkProcedures(*f.m, {HepatitisB}), 0);
        // The nodes stand for their procedures in the order they were selected, each once.
        const QList<int> order = cal::proceduresOf(*f.m, {HepB3, HepatitisB, HepB2});
        QCOMPARE(order.size(), procedures);
        QCOMPARE(order.first(), HepB3);
        QCOMPARE(QSet<int>(order.begin(), order.end()).size(), procedures);
        QCOMPARE(cal::proceduresOf(*f.m, {HepB2, HepB1}), (QList<int>{HepB2, HepB1}));
        QCOMPARE(f.count(linked, {{u"v"_s, vaccine}}), procedures);
    }
};

QTEST_GUILESS_MAIN(TstCalendarReference)
#include "tst_calendarreference.moc"
