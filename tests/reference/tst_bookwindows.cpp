// The catalogue, the trees and the code lists driven as a user drives them: the books of a level
// open their windows, territories are numbered above the protected ones and never dropped under
// themselves, reasons in use stay, code-list items are numbered from 1, a serology result gets
// its series through "Выбор".
#include "BooksFixture.h"
#include "data/ReferenceRules.h"
#include "forms/ScriptedUi.h"
#include "reference/Admf.h"
#include "reference/Catalogue.h"
#include "reference/Orgf.h"
#include "reference/Otvf.h"
#include "reference/Spravf.h"
#include "reference/Sprf.h"
#include "reference/Sserf.h"

#include <QAction>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

using data::Dataset;
using Kind = forms::ScriptedUi::Kind;

using namespace books;

namespace {
// Types into the record dialog's edit of a field as a user does, then presses OK.
std::function<void(QDialog&)> typeAndSave(const QString& field, const QString& text) {
    return [field, text](QDialog& d) {
        auto* edit = d.findChild<QLineEdit*>(field + u"EDIT"_s);
        QVERIFY2(edit, qPrintable(field));
        edit->setFocus();
        edit->selectAll();
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        d.accept();
    };
}
} // namespace

class TstBookWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    // Level 2 after level 1 lists the planning books; each opens its own window, the work places
    // through the program's hand, and a number no window serves opens nothing.
    void catalogueOpensTheBooks() {
        Module f;
        forms::ScriptedUi ui;
        int workPlaces = 0;
        reference::openCatalogue(*f.m, 1);
        reference::openCatalogue(*f.m, 2);
        reference::TfmSprav w(*f.m, ui, {[&](QWidget*) { ++workPlaces; }, {}});
        Dataset& books = f.m->taCoder();
        QVERIFY(books.locate(u"SCOD_COD"_s, 22));
        QCOMPARE(w.list()->model()->rowCount(), books.recordCount());
        const struct {
            int number;
            const char* title;
        } opened[] = {{22, "Причины непривитости"},
                      {23, "Серологические исследования"},
                      {25, "Совместимые инфекции"},
                      {12, "Возрастные группы"},
                      {101, "Справочник медикаментов"},
                      {1, "Административно-территориальное деление"},
                      {3, "Организации/Учреждения"},
                      {102, "Справочник участков"},
                      {103, "Улицы, дома территориальных участков"},
                      {2, "СОЦИАЛЬНЫЙ СТАТУС"}};
        for (const auto& o : opened) {
            ui.rejectDialog([&](QDialog& d) { QCOMPARE(d.windowTitle(), QString::fromUtf8(o.title)); });
            w.openBook(o.number, QString::fromUtf8(o.title));
        }
        w.openBook(104, u"МЕСТА РАБОТЫ/УЧЕБЫ"_s);
        QCOMPARE(workPlaces, 1);
        w.openBook(4, u"НЕТ ТАКОГО"_s);
        QVERIFY2(ui.problems().isEmpty(), qPrintable(ui.problems().join(u"\n"_s)));
        QCOMPARE(ui.texts(Kind::Dialog).size(), int(std::size(opened)));
        QVERIFY(!f.m->taSpr().isActive());
    }

    // A new district gets the first key above the protected range; a drop onto the node itself or
    // under it writes nothing; a protected or used district is not deleted.
    void territories() {
        Module f;
        forms::ScriptedUi ui;
        f.c().exec(u"DELETE FROM SPRRN WHERE RN_ID > 9999"_s);
        reference::TfmAdm w(*f.m, ui);
        w.show();
        Dataset& d = f.m->taAdm();
        QVERIFY(d.locate(u"RN_ID"_s, 1));
        ui.dialog([](QDialog& dlg) {
            QCOMPARE(dlg.windowTitle(), u"Ввод/изменение записи"_s);
            typeAndSave(u"RN_NAME"_s, u"НОВЫЙ МИКРОРАЙОН"_s)(dlg);
        });
        QVERIFY(w.run(forms::commands::InsertSub));
        QCOMPARE(f.count(u"select PARENT from SPRRN where RN_ID = 10000"_s), 1);
        ui.dialog(typeAndSave(u"RN_NAME"_s, u"ЕЩЕ ОДИН"_s));
        QVERIFY(d.locate(u"RN_ID"_s, 2));
        QVERIFY(w.run(forms::commands::Insert));
        QCOMPARE(f.count(u"select PARENT from SPRRN where RN_ID = 10001"_s), -1);

        QVERIFY(!w.dropOn({1}, 10000, false));
        QVERIFY(!w.dropOn({1}, 1, false));
        QCOMPARE(f.count(u"select PARENT from SPRRN where RN_ID = 1"_s), -1);
        QVERIFY(w.dropOn({10000}, 10001, false));
        QCOMPARE(f.count(u"select PARENT from SPRRN where RN_ID = 10000"_s), 10001);

        ui.yes();
        QVERIFY(d.locate(u"RN_ID"_s, 10001));
        QVERIFY(w.run(forms::commands::Delete));
        QCOMPARE(ui.texts(Kind::Error), QStringList{data::reference::hasChildrenMessage()});
        QCOMPARE(f.count(u"select count(*) from SPRRN where RN_ID = 10001"_s), 1);
        QVERIFY2(ui.problems().isEmpty(), qPrintable(ui.problems().join(u"\n"_s)));
    }

    // A reason named by an exemption stays; a new group under the current reason's parent.
    void reasons() {
        Module f;
        forms::ScriptedUi ui;
        reference::TfmOtv w(*f.m, ui);
        w.show();
        Dataset& d = f.m->taOtv();
        QVERIFY(d.recordCount() > 0);
        const QVariant used = d.value(u"OTV_CODE"_s);
        f.c().exec(u"INSERT INTO NEPRIV (ID, INF_ID, OTV_CODE) VALUES (1, 1, :c)"_s, {{u"c"_s, used}});
        ui.yes();
        QVERIFY(w.run(forms::commands::Delete));
        QCOMPARE(ui.texts(Kind::Error).size(), 1);
        QVERIFY(ui.texts(Kind::Error).first() == data::reference::reasonUsedMessage() ||
                ui.texts(Kind::Error).first() == data::reference::hasChildrenMessage());
        QCOMPARE(f.count(u"select count(*) from SPROTV where OTV_CODE = :c"_s, {{u"c"_s, used}}), 1);
        const int top = f.count(u"select max(OTV_CODE) from SPROTV"_s);
        ui.dialog(typeAndSave(u"OTV_NAME"_s, u"новая причина"_s));
        QVERIFY(w.run(forms::commands::Insert));
        QCOMPARE(f.c()
                     .scalar(u"select OTV_NAME from SPROTV where OTV_CODE = :c"_s, {{u"c"_s, top + 1}})
                     .toString(),
                 u"НОВАЯ ПРИЧИНА"_s);
        QVERIFY(ui.problems().isEmpty());
    }

    // Items of a list are numbered from the list's next code; a code below 1 is refused in the
    // dialog, which stays open.
    void codeList() {
        Module f;
        forms::ScriptedUi ui;
        reference::openCodeList(*f.m, 2);
        reference::TfmSpr w(*f.m, ui, u"СОЦИАЛЬНЫЙ СТАТУС"_s);
        w.show();
        const int next = f.count(u"select max(COD_COD) + 1 from CODER where SCOD_COD = 2"_s);
        bool stayed = false;
        ui.rejectDialog([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), reference::TfmSpr::recordCaption());
            QCOMPARE(f.m->taSpr().value(u"COD_COD"_s).toInt(), next);
            d.findChild<QLineEdit*>(u"COD_CODEDIT"_s)->setText(u"0"_s);
            typeAndSave(u"NAME_COD"_s, u"новый"_s)(d);
            stayed = d.result() != QDialog::Accepted;
        });
        QVERIFY(w.run(forms::commands::Insert));
        QVERIFY(stayed);
        QCOMPARE(ui.texts(Kind::Error), QStringList{data::reference::coderCodeMessage()});
        ui.dialog(typeAndSave(u"NAME_COD"_s, u"новый"_s));
        QVERIFY(w.run(forms::commands::Insert));
        QCOMPARE(
            f.c()
                .scalar(u"select NAME_COD from CODER where SCOD_COD = 2 and COD_COD = :c"_s, {{u"c"_s, next}})
                .toString(),
            u"НОВЫЙ"_s);
        QVERIFY(ui.problems().isEmpty());
    }

    // From a menu "Выбор организации" is disabled; a new organization starts in the type and
    // district of the one the user stands on, in the organization's own dialog; one that persons
    // name is not deleted.
    void organizations() {
        Module f;
        forms::ScriptedUi ui;
        reference::TfmOrg w(*f.m, ui);
        w.show();
        QVERIFY(!w.command(forms::commands::Choose)->isEnabled());
        QCOMPARE(w.command(forms::commands::Choose)->text(), u"Выбор организации"_s);
        Dataset& orgs = f.m->taOrg();
        QVERIFY(orgs.locate(u"ORG_ID"_s, 1));
        const QVariant district = orgs.value(u"RN_ID"_s);
        const QVariant type = orgs.value(u"ORGTYPE_ID"_s);
        ui.dialog([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), reference::TfmOrg::recordCaption());
            QCOMPARE(orgs.value(u"RN_ID"_s), district);
            QCOMPARE(orgs.value(u"ORGTYPE_ID"_s), type);
            typeAndSave(u"ORG_NAME"_s, u"школа №1"_s)(d);
        });
        QVERIFY(w.run(forms::commands::Insert));
        QCOMPARE(orgs.value(u"ORG_NAME"_s).toString(), u"ШКОЛА №1"_s);
        const QVariant added = orgs.value(u"ORG_ID"_s);
        f.c().exec(u"INSERT INTO PEOPLE (FIO, ORG_ID) VALUES ('УЧЕНИКОВ', :o)"_s, {{u"o"_s, added}});
        ui.yes();
        QVERIFY(w.run(forms::commands::Delete));
        QCOMPARE(ui.texts(Kind::Error), QStringList{data::reference::organizationUsedMessage()});
        QCOMPARE(f.count(u"select count(*) from SPRORG where ORG_ID = :o"_s, {{u"o"_s, added}}), 1);
        QVERIFY2(ui.problems().isEmpty(), qPrintable(ui.problems().join(u"\n"_s)));
    }

    // Opened for a serology result, "Выбор" gives it the chosen series; from a menu it is disabled.
    void seriesChosenForAResult() {
        Module f;
        forms::ScriptedUi ui;
        {
            reference::TfmSser plain(*f.m, ui);
            QVERIFY(!plain.command(forms::commands::Choose)->isEnabled());
        }
        Dataset& results = f.m->taSerol();
        results.setParam(u"ID"_s, -5);
        results.open();
        results.append();
        reference::TfmSser w(*f.m, ui);
        w.chooseForResult();
        w.show();
        Dataset& series = f.m->taSser();
        series.last();
        const QVariant chosen = series.value(u"SER_CODE"_s);
        QVERIFY(w.run(forms::commands::Choose));
        QCOMPARE(results.value(u"SER_CODE"_s), chosen);
        results.cancel();
    }
};

QTEST_MAIN(TstBookWindows)
#include "tst_bookwindows.moc"
