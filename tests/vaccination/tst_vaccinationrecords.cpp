// A person's vaccination records without a window: the plan carried forward by "Добавить" and by
// "Следующая прививка", the next vaccination asked for when a kind is chosen, the result list by
// infection, a refused save, the kind list while the card is open, and the calendar view's person.
#include "RecordsFixture.h"
#include "data/NextVaccination.h"
#include "vaccination/PersonRecords.h"
#include "vaccination/VaccinationEntry.h"

#include <QtTest>

using namespace Qt::StringLiterals;

using data::Dataset;
using data::TdmS;
using vaccination::ResultList;
using vaccination::VaccinationEntry;

class TstVaccinationRecords : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    // The database's answer as the editor stores it: a finished course is kind 0 with an empty
    // date, and a missing argument sends nothing.
    void nextVaccinationAnswer_data() {
        QTest::addColumn<QVariant>("kind");
        QTest::addColumn<QVariant>("date");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("next");
        QTest::addColumn<QDate>("nextDate");
        QTest::newRow("planned") << QVariant(HepB1) << QVariant(QDate(2020, 1, 11)) << true << HepB2
                                 << QDate(2020, 2, 11);
        QTest::newRow("course finished")
            << QVariant(BcgRevaccination) << QVariant(QDate(2026, 3, 1)) << true << 0 << QDate();
        QTest::newRow("unknown kind")
            << QVariant(99999) << QVariant(QDate(2026, 3, 1)) << true << 0 << QDate();
        QTest::newRow("no date") << QVariant(HepB1) << QVariant() << false << -1 << QDate();
        QTest::newRow("no kind") << QVariant() << QVariant(QDate(2026, 3, 1)) << false << -1 << QDate();
    }
    void nextVaccinationAnswer() {
        QFETCH(QVariant, kind);
        QFETCH(QVariant, date);
        QFETCH(bool, asked);
        QFETCH(int, next);
        QFETCH(QDate, nextDate);
        Registry r;
        const data::NextVaccination n = data::askNextVaccination(*r.m, kind, r.person, date);
        QCOMPARE(n.asked, asked);
        if (asked)
            QCOMPARE(n.kind.toInt(), next);
        else
            QVERIFY(n.kind.isNull());
        QVERIFY(n.date.isNull() == !nextDate.isValid());
        if (nextDate.isValid())
            QCOMPARE(n.date.toDate(), nextDate);
    }

    // "Добавить" carries the plan of the latest vaccination of the selected row's infection, the
    // last one entered when two share a day, and asks for the dose after it.
    void addCarriesTheLatestPlanOfTheInfection_data() {
        QTest::addColumn<int>("selectedKind");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("vaccine");
        QTest::addColumn<double>("dose");
        QTest::newRow("hepatitis B, first row selected") << HepB1 << HepB3 << QDate(2020, 7, 10) << 2 << 0.5;
        QTest::newRow("hepatitis B, latest row selected") << HepB2 << HepB3 << QDate(2020, 7, 10) << 2 << 0.5;
        QTest::newRow("BCG") << Bcg << BcgRevaccination << QDate(2027, 1, 13) << 1 << 0.05;
    }
    void addCarriesTheLatestPlanOfTheInfection() {
        QFETCH(int, selectedKind);
        QFETCH(int, kind);
        QFETCH(QDate, date);
        QFETCH(int, vaccine);
        QFETCH(double, dose);
        Registry r;
        r.given(Bcg, QDate(2020, 1, 13), BcgRevaccination, QDate(2027, 1, 13), 1, 0.05);
        r.given(HepB1, QDate(2020, 1, 11), HepB2, QDate(2020, 2, 11), 2, 0.5);
        // Two of one day: the one entered last is the latest.
        r.given(HepB2, QDate(2020, 2, 11), HepB2, QDate(2020, 3, 1), 3, 1.0);
        r.given(HepB2, QDate(2020, 2, 11), HepB3, QDate(2020, 7, 10), 2, 0.5);
        vaccination::activateCard(*r.m);
        QVERIFY(r.pr().locate(u"INF_ID"_s, selectedKind));
        VaccinationEntry e(*r.m);
        e.startAdding();
        Dataset& pr = r.pr();
        QCOMPARE(pr.state(), data::State::Insert);
        QCOMPARE(pr.value(u"ID"_s).toInt(), r.person);
        QCOMPARE(pr.value(u"INF_ID"_s).toInt(), kind);
        QCOMPARE(pr.value(u"PRI_DATE"_s).toDate(), date);
        QCOMPARE(pr.value(u"GRCODE"_s).toInt(), vaccine);
        QCOMPARE(pr.value(u"DOZA"_s).toDouble(), dose);
        for (const char* empty : {"SERIA", "CONTRNUM", "RO", "RM", "RES"})
            QVERIFY2(pr.value(QString::fromUtf8(empty)).isNull(), empty);
        for (const char* flag : {"EPID", "EKSTR", "NP"})
            QCOMPARE(pr.value(QString::fromUtf8(flag)).toInt(), 0);
        const data::NextVaccination expected = r.planned(kind, date);
        QCOMPARE(e.requests(), 1);
        QCOMPARE(pr.value(u"INF_IDNEXT"_s), expected.kind);
        QCOMPARE(pr.value(u"DATENEXT"_s).toDate(), expected.date.toDate());
        // "Отмена": the card as it was.
        e.finish(false);
        QCOMPARE(r.vaccinations(), 4);
        vaccination::activateCard(*r.m);
        QCOMPARE(pr.currentRow(), 0);
        vaccination::closeCard(*r.m);
    }

    // Nothing to carry: the new record's kind, date, vaccine, dose and next vaccination stay empty
    // and nothing is asked for whatever kind the list happens to stand on.
    void addInventsNothing_data() {
        QTest::addColumn<int>("plannedKind"); // -1: an empty card
        QTest::newRow("empty card") << -1;
        QTest::newRow("course finished") << 0;
        QTest::newRow("kind no longer listed") << 99999;
        QTest::newRow("an infection, not a kind") << 2;
    }
    void addInventsNothing() {
        QFETCH(int, plannedKind);
        Registry r;
        if (plannedKind >= 0)
            r.given(BcgRevaccination, QDate(2026, 1, 13), plannedKind, QDate(2026, 5, 5), 1, 0.05);
        vaccination::activateCard(*r.m);
        r.m->taVinf().locate(u"INF_ID"_s, HepB1);
        VaccinationEntry e(*r.m);
        e.startAdding();
        for (const char* empty : {"INF_ID", "PRI_DATE", "GRCODE", "DOZA", "INF_IDNEXT", "DATENEXT"})
            QVERIFY2(r.pr().value(QString::fromUtf8(empty)).isNull(), empty);
        QCOMPARE(e.requests(), 0);
        QVERIFY(!e.resultEnabled());
        // The user chooses a kind without a date: still nothing asked, nothing invented.
        r.choose(e, HepB1);
        QCOMPARE(e.requests(), 0);
        QVERIFY(r.pr().value(u"INF_IDNEXT"_s).isNull());
        // With the date typed and the kind chosen again: one request with that date.
        r.pr().setValue(u"PRI_DATE"_s, QDate(2026, 3, 15));
        r.choose(e, HepB1);
        QCOMPARE(e.requests(), 1);
        QCOMPARE(r.m->taN().macro(u"DATE"_s).toDate(), QDate(2026, 3, 15));
        QCOMPARE(r.m->taN().macro(u"INF_ID"_s).toInt(), HepB1);
        QCOMPARE(r.m->taN().macro(u"ID"_s).toInt(), r.person);
        QCOMPARE(r.pr().value(u"INF_IDNEXT"_s).toInt(), HepB2);
        QCOMPARE(r.pr().value(u"DATENEXT"_s).toDate(), QDate(2026, 4, 15));
        // The list standing on another kind than the record's: no request.
        r.m->taVinf().locate(u"INF_ID"_s, Measles);
        e.kindChosen();
        QCOMPARE(e.requests(), 1);
        e.finish(true);
        QCOMPARE(r.count(u"select count(*) from PRI where ID=:p and INF_ID=:k and DATENEXT is not null"_s,
                         {{u"p"_s, r.person}, {u"k"_s, HepB1}}),
                 1);
        vaccination::closeCard(*r.m);
    }

    // The result field: chosen kinds by their infection's identifier, stored records by their
    // infection's code; switching lists clears a result of the other list.
    void resultListByInfection_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("list");
        QTest::newRow("BCG") << Bcg << int(ResultList::Bcg);
        QTest::newRow("Mantoux") << Mantoux << int(ResultList::Mantoux);
        QTest::newRow("Diaskintest") << 2101 << int(ResultList::Mantoux);
        QTest::newRow("hepatitis B") << HepB1 << int(ResultList::None);
    }
    void resultListByInfection() {
        QFETCH(int, kind);
        QFETCH(int, list);
        Registry r;
        r.given(kind, QDate(2021, 1, 1));
        vaccination::activateCard(*r.m);
        VaccinationEntry stored(*r.m);
        stored.startEditing();
        QCOMPARE(int(stored.resultList()), list);
        QCOMPARE(stored.resultEnabled(), list != int(ResultList::None));
        stored.finish(false);

        VaccinationEntry chosen(*r.m);
        chosen.startAdding();
        r.pr().setValue(u"PRI_DATE"_s, QDate(2021, 2, 2));
        r.choose(chosen, kind);
        QCOMPARE(int(chosen.resultList()), list);
        QCOMPARE(chosen.resultEnabled(), list != int(ResultList::None));
        chosen.finish(false);
        vaccination::closeCard(*r.m);
    }
    void resultOfAnotherListIsCleared() {
        Registry r;
        vaccination::activateCard(*r.m);
        VaccinationEntry e(*r.m);
        e.startAdding();
        r.pr().setValue(u"PRI_DATE"_s, QDate(2021, 2, 2));
        r.choose(e, Bcg);
        r.pr().setValue(u"RES"_s, 2);
        r.choose(e, HepB1); // no results here: disabled, the value stays
        QVERIFY(!e.resultEnabled());
        QCOMPARE(r.pr().value(u"RES"_s).toInt(), 2);
        r.choose(e, Bcg);
        QCOMPARE(r.pr().value(u"RES"_s).toInt(), 2);
        r.choose(e, Mantoux);
        QCOMPARE(e.resultList(), ResultList::Mantoux);
        QVERIFY(r.pr().value(u"RES"_s).isNull());
        e.finish(false);
    }

    // "Следующая прививка" twice, then "Отмена": two records saved, the third discarded; each new
    // record is the plan of the one before with a freshly asked next vaccination.
    void nextVaccinationChainedThenCancel() {
        Registry r;
        vaccination::activateCard(*r.m);
        VaccinationEntry e(*r.m);
        e.startAdding();
        Dataset& pr = r.pr();
        pr.setValue(u"PRI_DATE"_s, QDate(2020, 1, 11));
        r.choose(e, HepB1);
        pr.setValue(u"GRCODE"_s, 2);
        pr.setValue(u"DOZA"_s, 0.5);
        pr.setValue(u"SERIA"_s, u"АБ12"_s);
        pr.setValue(u"EPID"_s, 1);
        for (int kind : {HepB2, HepB3}) {
            const QVariant date = pr.value(u"DATENEXT"_s);
            e.saveAndStartNext();
            QCOMPARE(pr.state(), data::State::Insert);
            QCOMPARE(pr.value(u"INF_ID"_s).toInt(), kind);
            QCOMPARE(pr.value(u"PRI_DATE"_s), date);
            QCOMPARE(pr.value(u"GRCODE"_s).toInt(), 2);
            QCOMPARE(pr.value(u"DOZA"_s).toDouble(), 0.5);
            QVERIFY(pr.value(u"SERIA"_s).isNull());
            QCOMPARE(pr.value(u"EPID"_s).toInt(), 0);
            const data::NextVaccination n = r.planned(kind, date.toDate());
            QCOMPARE(pr.value(u"INF_IDNEXT"_s), n.kind);
            QCOMPARE(pr.value(u"DATENEXT"_s).toDate(), n.date.toDate());
        }
        e.finish(false);
        QCOMPARE(r.vaccinations(), 2);
        QCOMPARE(r.count(u"select count(*) from PRI where ID=:p and INF_ID=:k and SERIA=:s"_s,
                         {{u"p"_s, r.person}, {u"k"_s, HepB1}, {u"s"_s, u"АБ12"_s}}),
                 1);
        vaccination::closeCard(*r.m);
    }

    // A save the database refuses, on "Следующая прививка" or on OK: the error goes to the caller,
    // the record stays as typed, and nothing after it runs.
    void refusedSaveKeepsTheRecord() {
        Registry r;
        r.c().exec(u"CREATE UNIQUE INDEX PRI_ONCE ON PRI (ID, INF_ID, PRI_DATE)"_s);
        r.given(HepB1, QDate(2020, 1, 11), HepB2, QDate(2020, 2, 11), 2, 0.5);
        vaccination::activateCard(*r.m);
        VaccinationEntry e(*r.m);
        e.startAdding();
        Dataset& pr = r.pr();
        pr.setValue(u"INF_ID"_s, HepB1);
        pr.setValue(u"PRI_DATE"_s, QDate(2020, 1, 11));
        pr.setValue(u"SERIA"_s, u"ПОВТОР"_s);
        QVERIFY_THROWS_EXCEPTION(db::DbError, e.saveAndStartNext());
        QVERIFY_THROWS_EXCEPTION(db::DbError, e.finish(true));
        QCOMPARE(pr.state(), data::State::Insert);
        QCOMPARE(pr.value(u"SERIA"_s).toString(), u"ПОВТОР"_s);
        QCOMPARE(pr.value(u"INF_ID"_s).toInt(), HepB1);
        QCOMPARE(r.vaccinations(), 1);
        QCOMPARE(r.c().transactionDepth(), 0);
        // Corrected, it goes.
        pr.setValue(u"PRI_DATE"_s, QDate(2020, 1, 12));
        e.finish(true);
        QCOMPARE(r.vaccinations(), 2);
        vaccination::closeCard(*r.m);
    }

    // A vaccine picked copies its dose; the dose can be typed over afterwards.
    void vaccineCopiesItsDose() {
        Registry r;
        vaccination::activateCard(*r.m);
        VaccinationEntry e(*r.m);
        e.startAdding();
        r.pr().setValue(u"PRI_DATE"_s, QDate(2021, 2, 2));
        r.choose(e, HepB1);
        Dataset& vaccines = r.m->quVv();
        QVERIFY(vaccines.recordCount() > 0);
        vaccines.last();
        const QVariant vaccine = vaccines.value(u"ID_VACCIN"_s);
        r.pr().setValue(u"GRCODE"_s, vaccine);
        e.vaccineChosen(vaccine);
        QCOMPARE(r.pr().value(u"DOZA"_s).toDouble(), vaccines.value(u"DOZA"_s).toDouble());
        for (int row = 0; row < r.m->taVnext().recordCount(); ++row)
            QCOMPARE(r.m->taVnext().valueAt(row, r.m->taVnext().fieldIndex(u"PARENT"_s)).toInt(), 2);
        e.finish(false);
    }

    // While the card is open the kind chooser offers kinds only; after it closes the exemptions
    // offer infections again.
    void kindListWhileTheCardIsOpen() {
        Registry r;
        auto infections = [&r]() {
            Dataset& kinds = r.m->taVinf();
            int n = 0;
            for (int row = 0; row < kinds.recordCount(); ++row)
                n += kinds.valueAt(row, kinds.fieldIndex(u"PARENT"_s)).toInt() == -1;
            return n;
        };
        vaccination::activateCard(*r.m);
        QVERIFY(r.m->taVinf().recordCount() > 0);
        QCOMPARE(infections(), 0);
        vaccination::closeCard(*r.m);
        QVERIFY(!r.pr().isActive());
        QVERIFY(r.m->taVinf().line(1).isEmpty());
        vaccination::activateExemptions(*r.m);
        QVERIFY(infections() > 0);
        vaccination::closeExemptions(*r.m);
    }

    // The calendar view follows the patient list's current person and prints his name, birth date
    // and address.
    void calendarViewFollowsTheList() {
        Registry r;
        const int first = r.person;
        r.m->loadPerson(-1);
        Dataset& p = r.m->quPeople();
        p.insert();
        p.setValue(u"FIO"_s, u"ИВАНОВ ИВАН ИВАНОВИЧ"_s);
        p.setValue(u"DATAR"_s, QDate(2001, 3, 5));
        p.setValue(u"SEX"_s, 1);
        p.post();
        const int second = p.value(u"ID"_s).toInt();
        r.given(HepB1, QDate(2020, 1, 11));
        Dataset& list = r.m->quVk();
        list.setParam(u"FIO"_s, u"%"_s);
        list.setParam(u"NUMBER"_s, -1);
        list.setParam(u"NKART"_s, -1);
        list.open();
        Dataset& cld = r.m->taCld();
        for (int person : {first, second}) {
            QVERIFY(list.locate(u"ID"_s, person));
            vaccination::activateCalendar(*r.m);
            QCOMPARE(cld.recordCount(),
                     r.count(u"select count(*) from CLD where ID=:p"_s, {{u"p"_s, person}}));
            QVERIFY(cld.recordCount() > 0);
            QCOMPARE(cld.currentRow(), 0);
            vaccination::closeCalendar(*r.m);
        }
        const QString title = vaccination::calendarTitle(list);
        QCOMPARE(title, u"ИВАНОВ ИВАН ИВАНОВИЧ 05.03.2001 "_s + list.value(u"ADDRESS"_s).toString());
        // The given vaccination shows its date under "Сделана".
        QVERIFY(list.locate(u"ID"_s, first));
        vaccination::activateCalendar(*r.m);
        QVERIFY(cld.find({u"PRI_DATE"_s}, {QDate(2020, 1, 11)}) >= 0);
        vaccination::closeCalendar(*r.m);
    }
};

QTEST_GUILESS_MAIN(TstVaccinationRecords)
#include "tst_vaccinationrecords.moc"
