// Card input mode driven offscreen with real keys and the scripted Ui on a real registry: the
// three searches and their chains into the fund's register, a new card written only when saved,
// Enter saving and Esc dropping without closing, the refusals, and the duplicate warning.
#include "../support/TestModule.h"
#include "forms/ScriptedUi.h"
#include "registry/PersonFields.h"
#include "vaccination/Kartinp.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;

using forms::ScriptedUi;
using vaccination::TfmKartinp;

namespace {
struct Module : TestModule {
    ScriptedUi ui;
    Module() : TestModule(QDate(2024, 3, 1)) {}
    int person(const QString& fio, const QDate& birth, int number, int card) {
        QSqlQuery q = c().exec(u"INSERT INTO PEOPLE (FIO, DATAR, SEX, NUMBER, NKART, CITY_CODE, PEREP) "
                               "VALUES (:F, :D, 1, :N, :K, '74000001000', 1) RETURNING ID"_s,
                               {{u"F"_s, fio}, {u"D"_s, birth}, {u"N"_s, number}, {u"K"_s, card}});
        q.next();
        return q.value(0).toInt();
    }
    void entry(int id, const QString& fio, int number) {
        c().exec(u"INSERT INTO REESTR (ID, FIO, DATE, NUMBER, SEX, CITYSTREET) "
                 "VALUES (:I, :F, '1980-05-06', :N, 2, '740000010000123')"_s,
                 {{u"I"_s, id}, {u"F"_s, fio}, {u"N"_s, number}});
    }
    int people() { return count(u"SELECT count(*) FROM PEOPLE WHERE ID > 0"_s); }
};

// Types into an edit one key event per character, as a user does (Cyrillic included).
void typeText(QLineEdit* e, const QString& text) {
    e->setFocus();
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(e, &press);
    }
}

void enter(QWidget* w) {
    QTest::keyClick(w, Qt::Key_Return);
}
} // namespace

class TstKartinp : public QObject {
    Q_OBJECT
    std::unique_ptr<Module> md;
    std::unique_ptr<TfmKartinp> w;
    QList<int> opened; // which card window F1-F3 asked for

    void start() {
        opened.clear();
        vaccination::CardWindows cards{[this](QWidget*) { opened << 1; }, [this](QWidget*) { opened << 2; },
                                       [this](QWidget*) {
                                           opened << 3;
                                       }};
        w = std::make_unique<TfmKartinp>(*md->m, md->ui, cards);
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    QString field(const char* name) { return md->m->quPeople().value(QString::fromUtf8(name)).toString(); }

private slots:
    void init() {
        REQUIRE_TEST_ENGINE();
        md = std::make_unique<Module>();
        start();
    }
    void cleanup() {
        const QStringList problems = md ? md->ui.problems() : QStringList();
        w.reset();
        md.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // The registry's match is offered first; cancelling it offers the register's, whose pick is
    // taken over by INSFOMS and opened as a card.
    void policyInBothOffersTheRegistryFirst() {
        md->person(u"ПЕТРОВ ПЁТР"_s, QDate(1970, 1, 1), 4242, 1);
        md->entry(31, u"РЕЕСТРОВ РОМАН"_s, 4242);
        md->ui.rejectDialog().acceptDialog();
        typeText(w->policyEdit(), u"4 242"_s);
        enter(w->policyEdit());
        QCOMPARE(md->ui.texts(ScriptedUi::Kind::Dialog),
                 QStringList({u"Выбор пациента"_s, u"Выбор пациента из БД ФОМС"_s}));
        QVERIFY(w->cardOpen());
        QCOMPARE(field("FIO"), u"РЕЕСТРОВ РОМАН"_s);
        QCOMPARE(w->nameEdit()->text(), u"РЕЕСТРОВ РОМАН"_s);
        QCOMPARE(w->policyEdit()->text(), u"4242"_s);
        QCOMPARE(md->m->quPeople().state(), data::State::Edit);
        QCOMPARE(QApplication::focusWidget()->objectName(), u"DATAREDIT"_s);

        // With a card open every search is refused with the one message.
        enter(w->nameEdit());
        QCOMPARE(md->ui.texts(ScriptedUi::Kind::Message), QStringList({TfmKartinp::tooShortText()}));
        QVERIFY(w->cardOpen());
    }

    // Found nowhere: a new card, entered here and written only by "Сохранить карту"; Esc drops
    // it, leaving no person and the window open.
    void newCardWrittenOnlyWhenSaved() {
        typeText(w->policyEdit(), u"777"_s);
        typeText(w->nameEdit(), u"  новиков   ника "_s);
        md->ui.yes();
        enter(w->nameEdit());
        QCOMPARE(md->ui.last().caption, u"Ввод нового пациента"_s);
        QCOMPARE(md->m->quVybPeople().param(u"FIO"_s).toString(), u"НОВИКОВ% НИКА%"_s);
        QVERIFY(w->cardOpen());
        QCOMPARE(md->m->quPeople().state(), data::State::Insert);
        QCOMPARE(field("SEX"), u"0"_s);
        QCOMPARE(md->m->quPeople().value(u"DATAR"_s).toDate(), QDate(1950, 1, 1));
        QCOMPARE(field("NUMBER"), u"777"_s);
        QCOMPARE(md->people(), 0);

        // F1-F3 wait for the card to be saved.
        QTest::keyClick(w.get(), Qt::Key_F1);
        QVERIFY(opened.isEmpty());
        QCOMPARE(md->ui.last().kind, ScriptedUi::Kind::Message);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QVERIFY(!w->cardOpen());
        QCOMPARE(md->people(), 0);
        QVERIFY(w->nameEdit()->text().isEmpty());

        // Again, this time saved with Enter from a card field: the name and card number come
        // from the search edits.
        typeText(w->nameEdit(), u"НОВИКОВА НИКА"_s);
        md->ui.yes();
        enter(w->nameEdit());
        typeText(w->cardEdit(), u"1 5"_s);
        QWidget* birth = w->fields().findChild<QWidget*>(u"DATAREDIT"_s);
        birth->setFocus();
        enter(birth);
        QVERIFY(!w->cardOpen());
        QVERIFY(w->isVisible());
        QCOMPARE(md->people(), 1);
        QCOMPARE(md->count(
                     u"SELECT count(*) FROM PEOPLE WHERE FIO = 'НОВИКОВА НИКА' AND NKART = 15 AND SEX = 0"_s),
                 1);
        QCOMPARE(QApplication::focusWidget(), w->policyEdit());
    }

    void searchesThatFindNothingMoveOn() {
        typeText(w->cardEdit(), u"99"_s);
        enter(w->cardEdit());
        QCOMPARE(QApplication::focusWidget(), w->nameEdit());
        typeText(w->policyEdit(), u"123456"_s);
        enter(w->policyEdit());
        QCOMPARE(QApplication::focusWidget(), w->cardEdit());
        // Numbers that are not numbers stop quietly; too short a text is told.
        w->policyEdit()->setText(u"12А45"_s);
        enter(w->policyEdit());
        w->cardEdit()->setText(u"1x"_s);
        enter(w->cardEdit());
        QVERIFY(md->ui.shown().isEmpty());
        w->policyEdit()->setText(u"1 %2"_s);
        enter(w->policyEdit());
        QCOMPARE(md->ui.texts(ScriptedUi::Kind::Message), QStringList({TfmKartinp::tooShortText()}));
        QVERIFY(!w->cardOpen());
    }

    void cardNumberSearchOpensTheCardAndSaveChecksIt() {
        const int id = md->person(u"КАРТОВ КИРИЛЛ"_s, QDate(2001, 2, 3), 0, 15);
        md->ui.acceptDialog();
        typeText(w->cardEdit(), u"15"_s);
        enter(w->cardEdit());
        QCOMPARE(md->m->quPeople().value(u"ID"_s).toInt(), id);
        QTest::keyClick(w.get(), Qt::Key_F2);
        QCOMPARE(opened, QList<int>{2});

        // Refusals at saving: the card stays open with what was typed.
        for (const char* bad : {"", "КАРТОВ%"}) {
            w->nameEdit()->setText(QString::fromUtf8(bad));
            w->saveCard();
            QVERIFY(w->cardOpen());
        }
        w->nameEdit()->setText(u"КАРТОВ КИРИЛЛ"_s);
        w->cardEdit()->setText(u"15А"_s);
        w->saveCard();
        QVERIFY(w->cardOpen());
        QCOMPARE(md->ui.texts(ScriptedUi::Kind::Error).size(), 3);
        w->cardEdit()->clear(); // an empty card number stays empty, never 0
        w->saveCard();
        QVERIFY(!w->cardOpen());
        QVERIFY(md->c().scalar(u"SELECT NKART FROM PEOPLE WHERE ID = :I"_s, {{u"I"_s, id}}).isNull());
    }

    void registerTakeoverThatFails() {
        md->entry(40, u"УДАЛЕНОВ УМАР"_s, 5151);
        // The entry goes from the register between the search and the pick.
        md->ui.acceptDialog([&](QDialog&) { md->c().exec(u"DELETE FROM REESTR WHERE ID = 40"_s); });
        typeText(w->nameEdit(), u"УДАЛЕНОВ"_s);
        enter(w->nameEdit());
        QCOMPARE(md->ui.texts(ScriptedUi::Kind::Error), QStringList({u"Ошибка выбора из БД ФОМС!"_s}));
        QVERIFY(!w->cardOpen());
    }

    // A new card with the name and birth date of a registered person: the program says so and
    // offers that person's card; saving anyway stays possible.
    void duplicateWarningOffersTheRegisteredCard() {
        const int known = md->person(u"ДУБЛЕВ ДАНИИЛ"_s, QDate(1950, 1, 1), 0, 3);
        md->ui.rejectDialog().yes(); // not the registered person in the chooser: a new card
        typeText(w->nameEdit(), u"ДУБЛЕВ ДАНИИЛ"_s);
        enter(w->nameEdit());
        QCOMPARE(md->m->quPeople().state(), data::State::Insert);
        md->ui.yes(); // open the registered card instead
        w->saveCard();
        QVERIFY(md->ui.last().text.contains(u"ДУБЛЕВ ДАНИИЛ, 01.01.1950 г.р."_s));
        QCOMPARE(md->m->quPeople().value(u"ID"_s).toInt(), known);
        QCOMPARE(md->m->quPeople().state(), data::State::Edit);
        QCOMPARE(md->people(), 1);
        w->dropCard();

        md->ui.rejectDialog().yes().no(); // again, and saved anyway
        typeText(w->nameEdit(), u"ДУБЛЕВ ДАНИИЛ"_s);
        enter(w->nameEdit());
        w->saveCard();
        QCOMPARE(md->people(), 2);
    }

    // F10 and the frame close with a card open: F10 does nothing; the frame asks save, drop or stay.
    void closingWithACardOpen() {
        md->person(u"ЗАКРЫТОВ ЗАХАР"_s, QDate(1990, 1, 1), 0, 8);
        md->ui.acceptDialog();
        typeText(w->cardEdit(), u"8"_s);
        enter(w->cardEdit());
        QVERIFY(w->cardOpen());
        QTest::keyClick(w.get(), Qt::Key_F10);
        QVERIFY(w->isVisible());
        md->ui.no().no(); // neither save nor drop: the window stays
        QVERIFY(!w->close());
        QVERIFY(w->cardOpen());
        md->ui.no().yes(); // drop and close
        QVERIFY(w->close());
        QVERIFY(!md->m->quPeople().isActive());
    }
};

QTEST_MAIN(TstKartinp)
#include "tst_kartinp.moc"
