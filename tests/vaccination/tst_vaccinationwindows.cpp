// The vaccination windows driven offscreen through their commands with the scripted Ui on a real
// registry: the card and its editor (the planned dose proposed, "Следующая прививка", a refused
// save, the result list), the exemptions, the serology with its series chosen in the series
// window, the calendar view, and the calendar reference.
#include "RecordsFixture.h"
#include "data/CalendarRules.h"
#include "forms/DatasetModel.h"
#include "forms/DbChooserEdit.h"
#include "forms/DbLookupCombo.h"
#include "forms/GroupGrid.h"
#include "forms/ScriptedUi.h"
#include "forms/TfmRec.h"
#include "reference/Sserf.h"
#include "vaccination/Medotvf.h"
#include "vaccination/PersonRecords.h"
#include "vaccination/Pprivf.h"
#include "vaccination/Preditf.h"
#include "vaccination/Serolf.h"
#include "vaccination/Sinff.h"
#include "vaccination/cldf.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

using data::Dataset;
using forms::ScriptedUi;
using namespace vaccination;

namespace {
struct Windows : Registry {
    ScriptedUi ui;
};

QString text(QDialog& d, const char* name) {
    QWidget* w = d.findChild<QWidget*>(QString::fromUtf8(name));
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* c = qobject_cast<forms::DbChooserEdit*>(w))
        return c->text();
    return {};
}
} // namespace

class TstVaccinationWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    // F1's card: grouped by infection; "Добавить" proposes the planned dose, OK saves it, and the
    // card is read again with its first row current.
    void cardProposesThePlannedDose() {
        Windows w;
        w.given(HepB1, QDate(2020, 1, 11), HepB2, QDate(2020, 2, 11), 2, 0.5);
        w.given(Bcg, QDate(2020, 1, 13), BcgRevaccination, QDate(2027, 1, 13), 1, 0.05);
        TfmPpriv card(*w.m, w.ui);
        card.show();
        QCOMPARE(w.pr().recordCount(), 2);
        QVERIFY(w.pr().locate(u"INF_ID"_s, HepB1));
        // Each row says where its infection stands today, and the card counts what is late.
        const forms::DatasetModel& model = *card.grid().datasetModel();
        QCOMPARE(model.columns().at(1).field, u"STATUS"_s);
        const QString word = model.index(w.pr().currentRow(), 1).data().toString();
        QVERIFY2((QStringList{u"Рано"_s, u"Пора"_s, u"Просрочено"_s, u"Выполнено"_s, u"Медотвод"_s}.contains(
                     word)),
                 qPrintable(word));
        QVERIFY(card.overdueLine().text().startsWith(u"Просрочено: "_s));
        w.ui.acceptDialog([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), u"Ввод/корректировка прививки"_s);
            QCOMPARE(text(d, "PRIDATEEDIT"), u"11.02.2020"_s);
            QVERIFY(text(d, "INF_IDEDIT").contains(u"ВАКЦИНАЦИЯ 2"_s));
            QCOMPARE(text(d, "DNEXTEDIT"), u"11.07.2020"_s);
            QCOMPARE(d.focusWidget(), d.findChild<QWidget*>(u"PRIDATEEDIT"_s));
        });
        QVERIFY(card.run(QString::fromUtf8(forms::commands::Insert)));
        QCOMPARE(w.vaccinations(), 3);
        QCOMPARE(w.pr().currentRow(), 0);
        QCOMPARE(w.count(u"select INF_IDNEXT from PRI where ID=:p and INF_ID=:k"_s,
                         {{u"p"_s, w.person}, {u"k"_s, HepB2}}),
                 HepB3);
        QVERIFY(w.ui.problems().isEmpty());
        card.reject();
        QVERIFY(!w.pr().isActive());
    }

    // "Следующая прививка" twice, then "Отмена": the two saved stay, the third is discarded.
    void nextVaccinationChainedThenCancel() {
        Windows w;
        w.given(HepB1, QDate(2020, 1, 11), HepB2, QDate(2020, 2, 11), 2, 0.5);
        TfmPpriv card(*w.m, w.ui);
        card.show();
        w.ui.rejectDialog([&](QDialog& d) {
            auto& e = static_cast<TfmPredit&>(d);
            e.nextButton()->click();
            QVERIFY(!text(d, "PRIDATEEDIT").isEmpty());
            QVERIFY(text(d, "INF_IDEDIT").contains(u"ВАКЦИНАЦИЯ 3"_s));
            QCOMPARE(d.focusWidget(), d.findChild<QWidget*>(u"GRCODEEDIT"_s));
            e.nextButton()->click();
        });
        QVERIFY(card.run(QString::fromUtf8(forms::commands::Insert)));
        QCOMPARE(w.vaccinations(), 3);
        QCOMPARE(w.count(u"select count(*) from PRI where ID=:p and INF_ID=:k"_s,
                         {{u"p"_s, w.person}, {u"k"_s, HepB3}}),
                 1);
        QVERIFY(!w.pr().isEditing());
        QVERIFY(w.ui.problems().isEmpty());
    }

    // A save the database refuses: the error shown, the editor open with what was typed; once
    // corrected, OK saves.
    void refusedSaveKeepsTheEditorOpen() {
        Windows w;
        w.c().exec(u"CREATE UNIQUE INDEX PRI_ONCE ON PRI (ID, INF_ID, PRI_DATE)"_s);
        w.given(HepB1, QDate(2020, 1, 11), HepB2, QDate(2020, 2, 11), 2, 0.5);
        TfmPpriv card(*w.m, w.ui);
        card.show();
        w.ui.acceptDialog([&](QDialog& d) {
            auto& e = static_cast<TfmPredit&>(d);
            // The same kind and day as the vaccination already there.
            w.pr().setValue(u"INF_ID"_s, HepB1);
            w.pr().setValue(u"PRI_DATE"_s, QDate(2020, 1, 11));
            w.pr().setValue(u"SERIA"_s, u"ПОВТОР"_s);
            e.nextButton()->click();
            QVERIFY(d.isVisible());
            e.okButton()->click();
            QVERIFY(d.isVisible());
            QCOMPARE(w.pr().state(), data::State::Insert);
            QCOMPARE(text(d, "PRIDATEEDIT"), u"11.01.2020"_s);
            QCOMPARE(text(d, "SEREDIT"), u"ПОВТОР"_s);
            w.pr().setValue(u"PRI_DATE"_s, QDate(2020, 1, 12));
        });
        QVERIFY(card.run(QString::fromUtf8(forms::commands::Insert)));
        QCOMPARE(w.ui.texts(ScriptedUi::Kind::Error).size(), 2);
        QCOMPARE(w.vaccinations(), 2);
    }

    // The result field by the chosen kind's infection, and by a stored record's infection.
    void resultFieldFollowsTheKind() {
        Windows w;
        w.given(Mantoux, QDate(2021, 1, 1));
        TfmPpriv card(*w.m, w.ui);
        card.show();
        w.ui.rejectDialog([&](QDialog& d) {
            auto& e = static_cast<TfmPredit&>(d);
            QVERIFY(e.resultEdit()->isEnabled()); // a stored Mantoux test
        });
        QVERIFY(card.run(QString::fromUtf8(forms::commands::Edit)));
        w.ui.rejectDialog([&](QDialog& d) {
            auto& e = static_cast<TfmPredit&>(d);
            QVERIFY(!e.resultEdit()->isEnabled());
            auto* kind = d.findChild<forms::DbChooserEdit*>(u"INF_IDEDIT"_s);
            w.pr().setValue(u"PRI_DATE"_s, QDate(2021, 2, 2));
            kind->choose(Bcg);
            QVERIFY(e.resultEdit()->isEnabled());
            w.pr().setValue(u"RES"_s, 1);
            kind->choose(HepB1);
            QVERIFY(!e.resultEdit()->isEnabled());
            // A vaccine picked from the drop-down brings its dose.
            Dataset& vaccines = w.m->quVv();
            QVERIFY(vaccines.recordCount() > 0);
            const int last = vaccines.recordCount() - 1;
            emit d.findChild<forms::DbLookupCombo*>(u"GRCODEEDIT"_s)->activated(last);
            QCOMPARE(w.pr().value(u"GRCODE"_s), vaccines.valueAt(last, vaccines.fieldIndex(u"ID_VACCIN"_s)));
            QCOMPARE(w.pr().value(u"DOZA"_s).toDouble(),
                     vaccines.valueAt(last, vaccines.fieldIndex(u"DOZA"_s)).toDouble());
            kind->choose(Mantoux);
            QVERIFY(e.resultEdit()->isEnabled());
            QVERIFY(w.pr().value(u"RES"_s).isNull());
            QCOMPARE(w.pr().value(u"INF_IDNEXT"_s).isNull(), false);
        });
        QVERIFY(card.run(QString::fromUtf8(forms::commands::Insert)));
        QCOMPARE(w.vaccinations(), 1);
    }

    // While the card is open its kind chooser lists no infections; the exemptions then list them,
    // and an exemption entered there is kept.
    void kindChooserAndExemptions() {
        Windows w;
        {
            TfmPpriv card(*w.m, w.ui);
            card.show();
            QVERIFY(w.m->taVinf().find({u"PARENT"_s}, {-1}) < 0);
            card.reject();
        }
        TfmMedotv ex(*w.m, w.ui);
        ex.show();
        QVERIFY(w.m->taVinf().find({u"PARENT"_s}, {-1}) >= 0);
        w.ui.acceptDialog([&](QDialog& d) {
            d.findChild<forms::DbChooserEdit*>(u"INF_IDEDIT"_s)->choose(2);
            d.findChild<forms::DbLookupCombo*>(u"TOTV_CODEEDIT"_s)->setCurrentIndex(0);
            w.m->taNepr().setValue(u"OTVD1"_s, QDate(2026, 1, 10));
        });
        QVERIFY(ex.run(QString::fromUtf8(forms::commands::Insert)));
        QCOMPARE(w.count(u"select count(*) from NEPRIV where ID=:p and INF_ID=2"_s, {{u"p"_s, w.person}}), 1);
        QCOMPARE(w.m->taNepr().currentRow(), 0);
        QVERIFY(w.ui.problems().isEmpty());
    }

    // The series chosen in the series window survives OK; the shown columns of the series wait for
    // the list to be read again.
    void serologyChosenSeriesSurvivesOk() {
        Windows w;
        const int first = w.count(u"select min(SER_CODE) from S_SER"_s);
        const int other = w.count(u"select max(SER_CODE) from S_SER"_s);
        QVERIFY(first != other);
        TfmSerol serol(*w.m, w.ui, reference::chooseSeries);
        serol.show();
        w.ui.acceptDialog([&](QDialog& d) {
            w.m->taSerol().setValue(u"SER_CODE"_s, first);
            w.ui.dialog([&](QDialog& chooser) {
                auto& series = static_cast<reference::TfmSser&>(chooser);
                QCOMPARE(w.m->taSser().value(u"SER_CODE"_s).toInt(), first);
                QVERIFY(w.m->taSser().locate(u"SER_CODE"_s, other));
                QVERIFY(series.run(QString::fromUtf8(forms::commands::Choose)));
            });
            d.findChild<QToolButton*>(u"SER_CODEBUTTON"_s)->click();
            QCOMPARE(text(d, "SER_CODEEDIT"), QString::number(other));
        });
        QVERIFY(serol.run(QString::fromUtf8(forms::commands::Insert)));
        QCOMPARE(w.count(u"select SER_CODE from SEROL where ID=:p"_s, {{u"p"_s, w.person}}), other);
        QVERIFY(!w.m->taSerol().value(u"NAME"_s).toString().isEmpty());
        QVERIFY(w.ui.problems().isEmpty());
    }

    // The calendar view shows the list's person, marks a given vaccination, titles its print.
    void calendarView() {
        Windows w;
        w.given(HepB1, QDate(2020, 1, 10));
        Dataset& list = w.m->quVk();
        list.setParam(u"FIO"_s, u"%"_s);
        list.setParam(u"NUMBER"_s, -1);
        list.setParam(u"NKART"_s, -1);
        list.open();
        QVERIFY(list.locate(u"ID"_s, w.person));
        TfmCld view(*w.m, w.ui);
        view.show();
        Dataset& cld = w.m->taCld();
        QVERIFY(cld.recordCount() > 0);
        QVERIFY(cld.find({u"PRI_DATE"_s}, {QDate(2020, 1, 10)}) >= 0);
        // Each row's status: the given dose is done; the rest take the forecast's word on the
        // working day (nearly seven and hardly vaccinated: something is overdue), with a colour.
        const forms::DatasetModel& model = *view.grid().datasetModel();
        int statusColumn = -1;
        for (int c = 0; c < model.columns().size(); ++c)
            if (model.columns().at(c).field == u"STATUS"_s)
                statusColumn = c;
        QVERIFY(statusColumn >= 0);
        const auto status = [&](int row) {
            return model.index(row, statusColumn).data().toString();
        };
        const int done = cld.find({u"PRI_DATE"_s}, {QDate(2020, 1, 10)});
        QCOMPARE(status(done), u"Выполнено"_s);
        QVERIFY(model.index(done, statusColumn).data(Qt::ForegroundRole).value<QColor>().isValid());
        const QStringList words{u"Рано"_s, u"Пора"_s, u"Просрочено"_s, u"Медотвод"_s, u"Не положено"_s};
        QStringList seen;
        for (int row = 0; row < cld.recordCount(); ++row)
            if (row != done)
                seen << status(row);
        QVERIFY2(!seen.isEmpty() && std::all_of(seen.cbegin(), seen.cend(),
                                                [&](const QString& x) { return words.contains(x); }),
                 qPrintable(seen.join(u',')));
        QVERIFY(seen.contains(u"Просрочено"_s));
        w.ui.rejectDialog();
        QVERIFY(view.run(QString::fromUtf8(forms::commands::Print)));
        QCOMPARE(view.printTitle(), calendarTitle(list));
        QVERIFY(view.printTitle().startsWith(u"ПРИВИВКИН ПЁТР 10.01.2020"_s));
        view.reject();
        QVERIFY(!cld.isActive());
    }

    // The calendar reference: a sibling of a focused procedure, nothing without a focus, a new
    // nosology with its code and name, a refused delete, and choosing procedures for a vaccine type.
    void calendarReference() {
        Windows w;
        TfmSinf ref(*w.m, w.ui);
        ref.show();
        QTreeView* tree = ref.view();
        QVERIFY(!ref.model()->indexOfKey(0).isValid() ||
                tree->isRowHidden(ref.model()->indexOfKey(0).row(), {}));
        tree->clearSelection();
        tree->setCurrentIndex({});
        QVERIFY(ref.run(QString::fromUtf8(forms::commands::Insert)));
        QCOMPARE(w.m->taSinf().state(), data::State::Browse);
        tree->setCurrentIndex(ref.model()->indexOfKey(HepB2));
        QCOMPARE(ref.page(), 1);
        QVERIFY(ref.run(QString::fromUtf8(forms::commands::Insert)));
        QCOMPARE(w.m->taSinf().value(u"PARENT"_s).toInt(), 2);
        w.m->taSinf().setValue(u"COD"_s, 9);
        w.m->taSinf().setValue(u"NAME"_s, u"ВАКЦИНАЦИЯ 9"_s);
        QVERIFY(ref.run(QString::fromUtf8(forms::commands::Post)));
        QCOMPARE(w.count(u"select count(*) from S_INF where PARENT=2 and COD=9"_s), 1);
        QVERIFY(ref.run(QString::fromUtf8(forms::commands::InsertSub)));
        QCOMPARE(ref.page(), 0);
        QCOMPARE(w.m->taSinf().value(u"PARENT"_s).toInt(), -1);
        QVERIFY(ref.run(QString::fromUtf8(forms::commands::Cancel)));
        tree->setCurrentIndex(ref.model()->indexOfKey(2));
        w.ui.yes();
        QVERIFY(ref.run(QString::fromUtf8(forms::commands::Delete)));
        QCOMPARE(w.ui.texts(ScriptedUi::Kind::Error).value(0),
                 data::calendar::nosologyHasProceduresMessage());
    }

    // Opened for choice by a vaccine type: the selected nodes, in the order selected, link their
    // procedures once and the window closes; from the main menu the command is disabled.
    void calendarReferenceChoosesProcedures() {
        Windows w;
        const int vaccine = w.count(u"select min(CODE) from SPRGR"_s);
        w.c().exec(u"DELETE FROM TVAC_PR WHERE ID_VACCIN = :v"_s, {{u"v"_s, vaccine}});
        {
            TfmSinf plain(*w.m, w.ui);
            plain.show();
            QVERIFY(!plain.command(forms::commands::Choose)->isEnabled());
        }
        Dataset& links = w.m->taVacpr();
        links.setParam(u"CODE"_s, vaccine);
        links.open();
        TfmSinf ref(*w.m, w.ui);
        ref.enableChoose();
        ref.show();
        auto* selection = ref.view()->selectionModel();
        selection->clearSelection();
        for (int key : {HepB3, 2})
            selection->select(ref.model()->indexOfKey(key),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(ref.selectedKeys(), (QVariantList{HepB3, 2}));
        QVERIFY(ref.run(forms::commands::Choose));
        QCOMPARE(ref.result(), int(QDialog::Accepted));
        QCOMPARE(w.count(u"select count(*) from TVAC_PR where ID_VACCIN=:v"_s, {{u"v"_s, vaccine}}),
                 w.count(u"select count(*) from S_INF where PARENT=2"_s));
        QCOMPARE(links.recordCount(), w.count(u"select count(*) from S_INF where PARENT=2"_s));
    }
};

QTEST_MAIN(TstVaccinationWindows)
#include "tst_vaccinationwindows.moc"
