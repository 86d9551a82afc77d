// The vaccine types, the drug register and the compatible infections driven as a user drives
// them: a drug found by three letters and linked once, procedures added to a type that then moves
// into its nosology's group, links removed, a new compatible pair in the group it was asked from.
#include "BooksFixture.h"
#include "forms/GroupGrid.h"
#include "forms/RecordDialog.h"
#include "forms/ScriptedUi.h"
#include "reference/DrugSearch.h"
#include "reference/Drugf.h"
#include "reference/Grf.h"
#include "reference/Sovminf.h"
#include "reference/VaccineTypes.h"

#include <QAction>
#include <QLineEdit>
#include <QtTest>

using namespace Qt::StringLiterals;

using data::Dataset;
using Kind = forms::ScriptedUi::Kind;

using namespace books;

class TstVaccineWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    // Two letters are refused with the message; three find the drugs, grouped and expanded, and the
    // grid gets the focus; Space in the grid goes back to the search box.
    void drugFoundByThreeLetters() {
        Module f;
        forms::ScriptedUi ui;
        reference::TfmDrug w(*f.m, ui);
        w.show();
        QApplication::setActiveWindow(&w);
        QCOMPARE(w.focusWidget(), w.searchBox());
        QVERIFY(!w.command(u"VybBtn"_s)->isEnabled());
        typeText(w.searchBox(), u"бц"_s);
        QTest::keyClick(w.searchBox(), Qt::Key_Return);
        QCOMPARE(ui.texts(Kind::Message), QStringList{reference::shortSearchMessage()});
        QVERIFY(!f.m->taDrug().isActive() || f.m->taDrug().recordCount() == 0);
        typeText(w.searchBox(), u"ж"_s);
        QTest::keyClick(w.searchBox(), Qt::Key_Return);
        QVERIFY(f.m->taDrug().recordCount() >= 2);
        QCOMPARE(w.focusWidget(), w.grid().view());
        QCOMPARE(w.grid().groupFields(), (QStringList{u"INTER_RFN"_s, u"GENT_RFN"_s}));
        QTest::keyClick(w.grid().view(), Qt::Key_Space);
        QCOMPARE(w.focusWidget(), w.searchBox());
        QCOMPARE(ui.texts(Kind::Message).size(), 1);
    }

    // Chosen for a vaccine type, a drug row is linked once; a group row links nothing.
    void drugsChosenForAType() {
        Module f;
        forms::ScriptedUi ui;
        Dataset& types = f.m->taGr();
        types.open();
        types.append();
        types.setValue(u"NAME"_s, u"ТЕСТОВАЯ"_s);
        types.post();
        const QVariant code = types.value(u"CODE"_s);
        reference::followVaccineType(*f.m);
        for (int time = 0; time < 2; ++time) {
            reference::TfmDrug w(*f.m, ui);
            w.chooseForVaccineType();
            w.show();
            w.searchBox()->setText(u"вакцина"_s);
            w.search();
            w.grid().focusSourceRow(0);
            QVERIFY(w.run(u"VybBtn"_s));
        }
        QCOMPARE(f.count(u"select count(*) from TVAC_MED where CODE = :c"_s, {{u"c"_s, code}}), 1);
        QCOMPARE(f.m->taVacmed().recordCount(), 1);
    }

    // "Добавить процедуры" links procedures through the immunization reference; a type without a
    // nosology then stands in the group of its procedures' nosology. F4 removes a link after the
    // question; on the drugs page F3 opens the drug register.
    void proceduresAddedToAType() {
        Module f;
        forms::ScriptedUi ui;
        const int nosology = f.count(u"select min(PARENT) from S_INF where PARENT > 0"_s);
        const QString group =
            f.c().scalar(u"select NAME from S_INF where INF_ID = :p"_s, {{u"p"_s, nosology}}).toString();
        int chooserCalls = 0;
        reference::TfmGr w(*f.m, ui, [&](QWidget*) {
            ++chooserCalls;
            QList<int> procedures;
            QSqlQuery q = f.c().exec(u"select INF_ID from S_INF where PARENT = :p"_s, {{u"p"_s, nosology}});
            while (q.next())
                procedures << q.value(0).toInt();
            q.finish();
            reference::linkProcedures(*f.m, procedures);
        });
        w.show();
        Dataset& types = f.m->taGr();
        QVERIFY(w.run(u"InsBtn"_s));
        QCOMPARE(types.state(), data::State::Insert);
        types.setValue(u"NAME"_s, u"НОВАЯ"_s);
        QVERIFY(w.run(u"PostBtn"_s));
        const QVariant code = types.value(u"CODE"_s);
        QVERIFY(types.value(u"INF_NAME"_s).toString().isEmpty());
        QCOMPARE(w.page(), reference::TfmGr::Page::Procedures);
        QVERIFY(w.run(u"AddPrBtn"_s));
        QCOMPARE(chooserCalls, 1);
        QCOMPARE(types.value(u"CODE"_s), code);
        QCOMPARE(types.value(u"INF_NAME"_s).toString(), group);
        const int linked = f.m->taVacpr().recordCount();
        QVERIFY(linked > 0);
        ui.yes();
        QVERIFY(w.run(u"DelPrBtn"_s));
        QCOMPARE(ui.texts(Kind::Question), QStringList{u"Удалить процедуру?"_s});
        QCOMPARE(f.m->taVacpr().recordCount(), linked - 1);

        QVERIFY(w.run(u"DrugPageBtn"_s));
        QCOMPARE(w.page(), reference::TfmGr::Page::Drugs);
        ui.rejectDialog([](QDialog& d) { QCOMPARE(d.windowTitle(), u"Справочник медикаментов"_s); });
        QVERIFY(w.run(u"AddPrBtn"_s));
        QVERIFY2(ui.problems().isEmpty(), qPrintable(ui.problems().join(u"\n"_s)));
    }

    // A new pair started in an infection's group starts with that infection, in its own dialog.
    void newCompatiblePairInItsGroup() {
        Module f;
        forms::ScriptedUi ui;
        reference::TfmSovm w(*f.m, ui);
        w.show();
        Dataset& pairs = f.m->taSovm();
        QVERIFY(pairs.recordCount() > 1);
        pairs.last();
        const QVariant infection = pairs.value(u"COD"_s);
        ui.rejectDialog([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), reference::TfmSovm::recordCaption());
            QCOMPARE(pairs.value(u"COD"_s), infection);
        });
        QVERIFY(w.run(u"InsBtn"_s));
        QVERIFY(!pairs.isEditing());
        QVERIFY(ui.problems().isEmpty());
    }
};

QTEST_MAIN(TstVaccineWindows)
#include "tst_vaccinewindows.moc"
