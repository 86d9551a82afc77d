// The list window bases driven as a user drives them: keys and commands, the record dialog and
// its captions, the delete confirmation, commands enabled by the dataset's state, search and
// filter, handlers that replace the base's action, and the selection mode of a chooser.
#include "KidsFixture.h"
#include "forms/DateText.h"
#include "forms/DbEdit.h"
#include "forms/FilterDialog.h"
#include "forms/GroupGrid.h"
#include "forms/IncSearchDialog.h"
#include "forms/LocateDialog.h"
#include "forms/RecordDialog.h"
#include "forms/ScriptedUi.h"
#include "forms/TfmDB.h"
#include "forms/TfmDBsing.h"
#include "forms/TfmDBsingleDev.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QtTest>

using namespace Qt::StringLiterals;

using forms::ScriptedUi;
using forms::TfmDBsing;
using forms::TfmDBsingleDev;
using Shown = ScriptedUi::Kind;

namespace {

QString nameOf(const data::Dataset& d) {
    // Reads NAME at the dataset's current row.
    return d.value(QStringLiteral("NAME")).toString();
}

// Builds a list window on the fixture's data module, with the scripted UI, and gives it the kids
// list and KID_ID as key. It then shows the window and focuses the grid view so that key clicks
// land there. The caller owns the window.
template <class Window> std::unique_ptr<Window> openWindow(KidsFixture& f, ScriptedUi& ui) {
    auto w = std::make_unique<Window>(*f.dm, ui);
    w->setWindowTitle(QStringLiteral("Дети"));
    w->setListDataset(*f.kids, KidsFixture::columns());
    w->setKeyField(QStringLiteral("KID_ID"));
    w->show();
    w->grid().view()->setFocus();
    return w;
}

// A double click as the window system delivers it: press, release, double click, release.
void doubleClick(QWidget* w, QPoint at) {
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    // The double-click event carries both the local point and its global position from
    // mapToGlobal.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &dbl);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

void typeInto(QWidget* editor, const QString& text) {
    auto* line = qobject_cast<QLineEdit*>(editor);
    QVERIFY(line);
    // The text is set directly, with no key events, so any handling attached to typing does not
    // run.
    line->setText(text);
}

} // namespace

class TstListWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    // Only Ctrl alone, with Return or with the keypad Enter, opens the record for editing. Shift,
    // Alt, and Ctrl together with Shift all open it read-only for viewing.
    void enterViewsAndCtrlEnterEdits_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("editing");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << "Просмотр записи" << false;
        QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << "Изменение записи"
                                    << true;
        QTest::newRow("keypad Ctrl+Enter")
            << int(Qt::Key_Enter) << int(Qt::ControlModifier) << "Изменение записи" << true;
        QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << "Просмотр записи"
                                     << false;
        QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << int(Qt::AltModifier) << "Просмотр записи"
                                   << false;
        QTest::newRow("Ctrl+Shift+Enter")
            << int(Qt::Key_Return) << int(Qt::ControlModifier | Qt::ShiftModifier) << "Просмотр записи"
            << false;
    }
    void enterViewsAndCtrlEnterEdits() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, caption);
        QFETCH(bool, editing);
        KidsFixture f;
        ScriptedUi ui;
        auto w = openWindow<TfmDBsing>(f, ui);
        f.kids->setCurrentRow(1);
        // Both flags start opposite to the expected answer, so a handler that never ran makes the
        // comparisons fail.
        bool wasEditing = !editing;
        bool nameReadOnly = editing;
        // The handler runs while the record dialog is open; the dialog is then rejected.
        ui.rejectDialog([&](QDialog& d) {
            wasEditing = f.kids->isEditing();
            auto* name =
                qobject_cast<QLineEdit*>(static_cast<forms::RecordDialog&>(d).editor(QStringLiteral("NAME")));
            // If the NAME editor is missing or is not a line edit, nameReadOnly is false.
            nameReadOnly = name && name->isReadOnly();
        });
        // The key and modifiers come back from the int data columns through casts.
        QTest::keyClick(w->grid().view(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(ui.texts(Shown::Dialog), QStringList{caption});
        QCOMPARE(wasEditing, editing);
        QCOMPARE(nameReadOnly, !editing);
        // Neither leaves the record changed or half-edited.
        QCOMPARE(f.kids->state(), data::State::Browse);
        QCOMPARE(f.kids->currentRow(), 1);
        QVERIFY(ui.problems().isEmpty());
    }

    void insertAndEditWriteOnlyWhenConfirmed() {
        KidsFixture f;
        ScriptedUi ui;
        auto w = openWindow<TfmDBsing>(f, ui);
        // The grid's models keep Qt's model rules through inserts, cancels and edits.
        QAbstractItemModelTester listRules(w->grid().datasetModel(),
                                           QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester groupRules(w->grid().groupModel(),
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Insert: "Новая запись"; OK writes the typed values.
        ui.acceptDialog([&](QDialog& d) {
            auto& rd = static_cast<forms::RecordDialog&>(d);
            typeInto(rd.editor(QStringLiteral("NAME")), QStringLiteral("ЖУКОВ"));
            // "05.06.07" is read with the two-digit window as 5 June 2007, which is checked in the
            // stored row below.
            typeInto(rd.editor(QStringLiteral("BORN")), QStringLiteral("05.06.07"));
            typeInto(rd.editor(QStringLiteral("SCORE")), QStringLiteral("4"));
        });
        QTest::keyClick(w->grid().view(), Qt::Key_Insert);
        // Insert captions its dialog "Новая запись".
        QCOMPARE(ui.texts(Shown::Dialog).value(0), QStringLiteral("Новая запись"));
        // f.count() counts the table's rows: the fixture's 5 plus the inserted one.
        QCOMPARE(f.count(), 6);
        // After the confirmed insert, the cursor stands on the new row, so its KID_ID can be read
        // here.
        const int id = f.kids->value(QStringLiteral("KID_ID")).toInt();
        QCOMPARE(f.stored(QStringLiteral("NAME"), id).toString(), QStringLiteral("ЖУКОВ"));
        QCOMPARE(QDate::fromString(f.stored(QStringLiteral("BORN"), id).toString().left(10), Qt::ISODate),
                 QDate(2007, 6, 5));

        // Insert cancelled: nothing written, the list as it was.
        ui.rejectDialog([&](QDialog& d) {
            typeInto(static_cast<forms::RecordDialog&>(d).editor(QStringLiteral("NAME")),
                     QStringLiteral("ЛИШНИЙ"));
        });
        // run returns true here even though the dialog was cancelled.
        QVERIFY(w->run(QString::fromLatin1(forms::commands::Insert)));
        QCOMPARE(f.count(), 6);
        // The cancelled insert leaves no row in the dataset either: 6 records, the same as the
        // table.
        QCOMPARE(f.kids->recordCount(), 6);
        QCOMPARE(f.kids->state(), data::State::Browse);

        // Edit confirmed, then edit cancelled.
        f.kids->first();
        const int first = f.kids->value(QStringLiteral("KID_ID")).toInt();
        ui.acceptDialog([&](QDialog& d) {
            typeInto(static_cast<forms::RecordDialog&>(d).editor(QStringLiteral("NAME")),
                     QStringLiteral("ЁЛКИНА"));
        });
        // Ctrl+Return edits the current record, and OK writes the changed name.
        QTest::keyClick(w->grid().view(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(f.stored(QStringLiteral("NAME"), first).toString(), QStringLiteral("ЁЛКИНА"));
        ui.rejectDialog([&](QDialog& d) {
            typeInto(static_cast<forms::RecordDialog&>(d).editor(QStringLiteral("NAME")),
                     QStringLiteral("ДРУГОЕ"));
        });
        QTest::keyClick(w->grid().view(), Qt::Key_Return, Qt::ControlModifier);
        // A cancelled edit changes neither the stored row nor the dataset's value for it.
        QCOMPARE(f.stored(QStringLiteral("NAME"), first).toString(), QStringLiteral("ЁЛКИНА"));
        QCOMPARE(nameOf(*f.kids), QStringLiteral("ЁЛКИНА"));
        QVERIFY(ui.problems().isEmpty());
    }

    void refusedPostKeepsTheDialogAndWritesNothing() {
        KidsFixture f;
        ScriptedUi ui;
        auto w = openWindow<TfmDBsing>(f, ui);
        bool stillOpen = false;
        // The name is required: OK with an empty name shows the error and the dialog stays.
        ui.dialog([&](QDialog& d) {
            // OK with the required name left empty is refused. The dialog stays visible, and the
            // reject on the next line closes it.
            static_cast<forms::RecordDialog&>(d).accept();
            stillOpen = d.isVisible();
            d.reject();
        });
        QTest::keyClick(w->grid().view(), Qt::Key_Insert);
        QVERIFY(stillOpen);
        // The refused OK shows exactly one error.
        QCOMPARE(ui.texts(Shown::Error).size(), 1);
        QCOMPARE(f.count(), 5);
        QCOMPARE(f.kids->state(), data::State::Browse);
        QCOMPARE(f.kids->recordCount(), 5);

        // A number field given letters: the error names the problem, nothing is written.
        f.kids->first();
        // The record of shown texts is emptied, so the next error count covers only the edit
        // below.
        ui.clearShown();
        ui.dialog([&](QDialog& d) {
            typeInto(static_cast<forms::RecordDialog&>(d).editor(QStringLiteral("SCORE")),
                     QStringLiteral("пять"));
            // "пять" in the number field makes OK fail with one error while the dialog stays open.
            static_cast<forms::RecordDialog&>(d).accept();
            stillOpen = d.isVisible();
            d.reject();
        });
        QTest::keyClick(w->grid().view(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(stillOpen);
        QCOMPARE(ui.texts(Shown::Error).size(), 1);
        // The stored score is still the fixture's 5, so nothing was written.
        QCOMPARE(f.stored(QStringLiteral("SCORE"), f.kids->value(QStringLiteral("KID_ID")).toInt()).toInt(),
                 5);
    }

    void deleteNeedsAnExplicitYes() {
        KidsFixture f;
        ScriptedUi ui;
        auto w = openWindow<TfmDBsing>(f, ui);
        f.kids->setCurrentRow(2);
        const int id = f.kids->value(QStringLiteral("KID_ID")).toInt();
        // The answer is scripted before the command runs, so the confirmation gets "no".
        ui.no();
        // run returns true although the answer was no and nothing was deleted.
        QVERIFY(w->run(QString::fromLatin1(forms::commands::Delete)));
        QCOMPARE(f.count(), 5);
        // The last shown item is the delete confirmation, with its caption and text.
        QCOMPARE(ui.last().kind, Shown::DeleteConfirmation);
        QCOMPARE(ui.last().caption, QStringLiteral("Подтвердите удаление записи"));
        QCOMPARE(ui.last().text, QStringLiteral("Удалить запись?"));
        ui.yes();
        QVERIFY(w->run(QString::fromLatin1(forms::commands::Delete)));
        QCOMPARE(f.count(), 4);
        // After "yes", the deleted KID_ID has no stored NAME, so f.stored returns an invalid
        // QVariant.
        QVERIFY(!f.stored(QStringLiteral("NAME"), id).isValid());
        // With no answer scripted (the dialog closed any other way) nothing is deleted.
        QVERIFY(w->run(QString::fromLatin1(forms::commands::Delete)));
        QCOMPARE(f.count(), 4);

        // The grouping window asks the plain question and Ctrl+Delete runs it.
        ScriptedUi ui2;
        auto dev = openWindow<TfmDBsingleDev>(f, ui2);
        ui2.no();
        QTest::keyClick(dev->grid().view(), Qt::Key_Delete, Qt::ControlModifier);
        // In this window the question is shown as a plain Question, not as a DeleteConfirmation.
        QCOMPARE(ui2.texts(Shown::Question), QStringList{QStringLiteral("Удалить запись?")});
        QCOMPARE(f.count(), 4);
        ui2.yes();
        QTest::keyClick(dev->grid().view(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f.count(), 3);
        QVERIFY(ui2.problems().isEmpty());
    }

    void commandsFollowTheDatasetState() {
        KidsFixture f;
        ScriptedUi ui;
        auto w = openWindow<TfmDBsing>(f, ui);
        auto enabled = [&](const char* name) {
            return w->command(QString::fromLatin1(name))->isEnabled();
        };
        using namespace forms::commands;
        f.kids->first();
        // On the first row, First and Prior are disabled, while Next and Last stay enabled.
        QVERIFY(!enabled(First) && !enabled(Prior) && enabled(Next) && enabled(Last));
        QVERIFY(!enabled(Post) && !enabled(Cancel) && enabled(Refresh) && enabled(Insert));
        QVERIFY(w->run(QString::fromLatin1(Next)));
        QCOMPARE(f.kids->currentRow(), 1);
        QCOMPARE(w->grid().currentSourceRow(), 1);
        QVERIFY(w->run(QString::fromLatin1(Last)));
        // On the last row it is the other way round: First is enabled, Next and Last are not.
        QVERIFY(enabled(First) && !enabled(Next) && !enabled(Last));

        // setValue on its own puts the dataset into edit state, just as the record dialog does.
        f.kids->setValue(QStringLiteral("NAME"), QStringLiteral("ЕЖОВА"));
        QVERIFY(f.kids->isEditing());
        QVERIFY(enabled(Post) && enabled(Cancel));
        // While a row is being edited, Refresh, Insert, navigation and Delete are all disabled;
        // only Post and Cancel are offered.
        QVERIFY(!enabled(Refresh) && !enabled(Insert) && !enabled(First) && !enabled(Delete));
        QVERIFY(w->run(QString::fromLatin1(Cancel)));
        QCOMPARE(f.kids->state(), data::State::Browse);
        // The same change is made again after Cancel, this time to be posted.
        f.kids->setValue(QStringLiteral("NAME"), QStringLiteral("ЕЖОВА"));
        QVERIFY(w->run(QString::fromLatin1(Post)));
        QCOMPARE(f.stored(QStringLiteral("NAME"), f.kids->value(QStringLiteral("KID_ID")).toInt()).toString(),
                 QStringLiteral("ЕЖОВА"));

        // Refresh reads the list again and stays on the record.
        f.db.conn().exec(QStringLiteral("UPDATE KID SET SCORE = 1"));
        f.kids->setCurrentRow(2);
        const QVariant id = f.kids->value(QStringLiteral("KID_ID"));
        // Refresh re-reads the rows and finds the record with the same KID_ID again. It then shows
        // the score of 1 written straight to the table.
        QVERIFY(w->run(QString::fromLatin1(Refresh)));
        QCOMPARE(f.kids->value(QStringLiteral("KID_ID")), id);
        QCOMPARE(f.kids->value(QStringLiteral("SCORE")).toInt(), 1);

        // A read-only list offers no insert, edit or delete.
        f.kids->setReadOnly(true);
        // updateCommands re-evaluates the enabled states after the dataset was switched to
        // read-only. Browse stays available.
        w->updateCommands();
        QVERIFY(!enabled(Insert) && !enabled(Edit) && !enabled(Delete) && enabled(Browse));
    }

    void menusCarryTheCommands() {
        KidsFixture f;
        ScriptedUi ui;
        auto w = openWindow<TfmDBsing>(f, ui);
        auto captions = [&](const char* menu) {
            QStringList out;
            // Menus are looked up by name; separators are skipped when the captions are gathered.
            for (QAction* a : w->menu(QString::fromUtf8(menu))->actions())
                if (!a->isSeparator())
                    out << a->text();
            return out;
        };
        // The "&" marks the mnemonic letter and is part of the action text.
        QCOMPARE(captions(forms::menus::File), (QStringList{u"&1 - Печать списка"_s, u"Выход"_s}));
        QCOMPARE(captions(forms::menus::Editing),
                 (QStringList{u"Вставить запись"_s, u"Удалить запись"_s, u"Править"_s, u"Сохранить"_s,
                              u"Отменить изменения"_s, u"Обновить"_s}));
        QCOMPARE(captions(forms::menus::Search),
                 (QStringList{u"&1 - Поиск"_s, u"&2 - Пошаговый поиск"_s, u"&3 - Фильтр"_s}));
        // Edit carries Ctrl+Return as its shortcut, matching the key test above.
        QCOMPARE(w->command(QString::fromLatin1(forms::commands::Edit))->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_Return));
        QCOMPARE(w->menuBar()->actions().size(), 4);

        auto dev = openWindow<TfmDBsingleDev>(f, ui);
        // The grouping window has five menus against the plain window's four. One of them is a
        // View menu with two actions.
        QCOMPARE(dev->menuBar()->actions().size(), 5);
        QCOMPARE(dev->menu(QString::fromUtf8(forms::menus::View))->actions().size(), 2);
        // In this window Filter is item 2 of its menu; in the plain window it is "&3 - Фильтр".
        QCOMPARE(dev->command(QString::fromLatin1(forms::commands::Filter))->text(),
                 QStringLiteral("&2 - Фильтр"));
    }

    void escClosesTheWindow() {
        KidsFixture f;
        ScriptedUi ui;
        auto w = openWindow<TfmDBsingleDev>(f, ui);
        QVERIFY(w->isVisible());
        QTest::keyClick(w->grid().view(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        // Esc closes the window as a rejection.
        QCOMPARE(w->result(), int(QDialog::Rejected));
    }

    void groupingWindowKeysAndHandlers() {
        KidsFixture f;
        ScriptedUi ui;
        auto w = openWindow<TfmDBsingleDev>(f, ui);
        w->grid().groupBy({QStringLiteral("GRP")});
        QTreeView* view = w->grid().view();
        const auto model = view->model();
        // Grouped by GRP, the view's top level is the three groups.
        QCOMPARE(model->rowCount(), 3);
        // F7 expands every group and F8 collapses them all again.
        QTest::keyClick(view, Qt::Key_F7);
        for (int r = 0; r < model->rowCount(); ++r)
            QVERIFY(view->isExpanded(model->index(r, 0)));
        QTest::keyClick(view, Qt::Key_F8);
        for (int r = 0; r < model->rowCount(); ++r)
            QVERIFY(!view->isExpanded(model->index(r, 0)));

        // Enter and a double click edit; Insert inserts.
        f.kids->setCurrentRow(0);
        // Each rejectDialog without a handler answers the next dialog only. Three are queued here
        // for the Return, the double click and the Insert.
        ui.rejectDialog();
        // In the grouping window, plain Return edits, so this dialog is captioned "Изменение
        // записи" rather than "Просмотр записи".
        QTest::keyClick(view, Qt::Key_Return);
        ui.rejectDialog();
        // The groups are opened and the row is scrolled into view, so that visualRect gives a
        // point on the row itself for the double click.
        w->grid().expandAll();
        const QModelIndex cell = w->grid().groupModel()->indexOfSourceRow(0, 0);
        view->scrollTo(cell);
        doubleClick(view->viewport(), view->visualRect(cell).center());
        ui.rejectDialog();
        QTest::keyClick(view, Qt::Key_Insert);
        QCOMPARE(ui.texts(Shown::Dialog),
                 (QStringList{u"Изменение записи"_s, u"Изменение записи"_s, u"Новая запись"_s}));

        // A handler replaces the base's action: only the handler runs.
        int ownInserts = 0;
        // With a handler set, Insert runs only the handler: no dialog is shown and the dataset
        // stays in Browse.
        w->setHandler(QString::fromLatin1(forms::commands::Insert), [&] { ++ownInserts; });
        ui.clearShown();
        QTest::keyClick(view, Qt::Key_Insert);
        QCOMPARE(ownInserts, 1);
        QVERIFY(ui.shown().isEmpty());
        QCOMPARE(f.kids->state(), data::State::Browse);
        // A handler may run another command of the window.
        w->setHandler(QString::fromLatin1(forms::commands::Insert),
                      [&] { QVERIFY(w->run(QString::fromLatin1(forms::commands::Last))); });
        f.kids->first();
        QTest::keyClick(view, Qt::Key_Insert);
        QCOMPARE(f.kids->currentRow(), f.kids->recordCount() - 1);
        // An error the handler throws is shown, not lost.
        w->setHandler(QString::fromLatin1(forms::commands::Insert),
                      [] { throw data::Refusal(QStringLiteral("Нельзя!!!")); });
        QTest::keyClick(view, Qt::Key_Insert);
        QCOMPARE(ui.texts(Shown::Error), QStringList{QStringLiteral("Нельзя!!!")});
        QVERIFY(ui.problems().isEmpty());
    }

    void insertInAGroupAndTheWindowsOwnControl() {
        KidsFixture f;
        ScriptedUi ui;
        auto w = openWindow<TfmDBsingleDev>(f, ui);
        w->grid().groupBy({QStringLiteral("GRP")});
        // The window's own control for a field stands in the record dialog, then comes back.
        auto* own = new forms::DbEdit(w.get());
        own->setObjectName(QStringLiteral("GRPEDIT"));
        own->setUpperCase(true);
        own->bind(*f.kids, QStringLiteral("GRP"));
        own->hide();
        // Each field entry gives the field, its width, its caption, a read-only flag and an
        // optional editor of the window's own. KID_ID is read-only, and GRP uses the window's
        // editor.
        w->setRecordFields({{QStringLiteral("NAME"), 30, QStringLiteral("Имя"), false, {}},
                            {QStringLiteral("GRP"), 20, QStringLiteral("Группа"), false, own},
                            {QStringLiteral("KID_ID"), 6, QStringLiteral("Код"), true, {}}});
        // The current row lies in the Старшая group, and the inserted record takes that group,
        // which the editor shows.
        f.kids->setCurrentRow(2); // бобров, Старшая
        QString groupShown;
        bool keyReadOnly = false;
        ui.acceptDialog([&](QDialog& d) {
            auto& rd = static_cast<forms::RecordDialog&>(d);
            // Inside the dialog, the GRP editor is the window's own control, moved into the
            // dialog.
            QCOMPARE(rd.editor(QStringLiteral("GRP")), own);
            QCOMPARE(own->window(), &d);
            groupShown = own->text();
            keyReadOnly = qobject_cast<QLineEdit*>(rd.editor(QStringLiteral("KID_ID")))->isReadOnly();
            typeInto(rd.editor(QStringLiteral("NAME")), QStringLiteral("ЖУКОВ"));
        });
        QTest::keyClick(w->grid().view(), Qt::Key_Insert);
        QCOMPARE(groupShown, QStringLiteral("Старшая"));
        QVERIFY(keyReadOnly);
        // After the dialog closes, the control is back under the window and hidden again.
        QCOMPARE(own->parentWidget(), w.get());
        QVERIFY(own->isHidden());
        const int id = f.kids->value(QStringLiteral("KID_ID")).toInt();
        QCOMPARE(f.stored(QStringLiteral("GRP"), id).toString(), QStringLiteral("Старшая"));
        // The Старшая group row, third in order, now counts 3 instead of 2.
        QCOMPARE(w->grid().groupModel()->data(w->grid().groupModel()->index(2, 0)).toString(),
                 QStringLiteral("Группа : Старшая (Всего: 3 чел.)"));
        QVERIFY(ui.problems().isEmpty());
    }

    void patientListFrameKeys() {
        KidsFixture f;
        ScriptedUi ui;
        auto w = openWindow<forms::TfmDB>(f, ui);
        // This list frame keeps its status bar hidden.
        QVERIFY(w->statusBar()->isHidden());
        w->grid().groupBy({QStringLiteral("GRP")});
        QTest::keyClick(w->grid().view(), Qt::Key_F7);
        QVERIFY(w->grid().view()->isExpanded(w->grid().groupModel()->index(0, 0)));
        QTest::keyClick(w->grid().view(), Qt::Key_F8);
        QVERIFY(!w->grid().view()->isExpanded(w->grid().groupModel()->index(0, 0)));
        ui.rejectDialog();
        // F9 opens the print preview, which the queued reject closes.
        QTest::keyClick(w->grid().view(), Qt::Key_F9);
        QCOMPARE(ui.texts(Shown::Dialog), QStringList{QStringLiteral("Предварительный просмотр")});
        // F10 closes the window.
        QTest::keyClick(w->grid().view(), Qt::Key_F10);
        QVERIFY(!w->isVisible());
        QVERIFY(ui.problems().isEmpty());
    }

    void locateIncrementalSearchAndFilter() {
        KidsFixture f;
        ScriptedUi ui;
        auto w = openWindow<TfmDBsing>(f, ui);
        f.kids->first();
        // Locate: start of any shown value, any case; the default button finds the next one.
        ui.dialog([&](QDialog& d) {
            auto& l = static_cast<forms::LocateDialog&>(d);
            l.textBox()->setText(QStringLiteral("ЕЖ"));
            QVERIFY(l.findNext());
            QCOMPARE(nameOf(*f.kids), QStringLiteral("Ежов"));
            QVERIFY(l.findNext());
            QCOMPARE(nameOf(*f.kids), QStringLiteral("ежиков"));
            l.textBox()->setText(QStringLiteral("Я"));
            QVERIFY(!l.findNext());
            QCOMPARE(nameOf(*f.kids), QStringLiteral("ежиков"));
        });
        QVERIFY(w->run(QString::fromLatin1(forms::commands::Locate)));
        // The shown item records the caption "Поиск" of the locate command.
        QCOMPARE(ui.last().text, QStringLiteral("Поиск"));

        ui.dialog([&](QDialog& d) {
            auto& s = static_cast<forms::IncSearchDialog&>(d);
            // The incremental search moves the cursor on each change of its text, with no button
            // pressed.
            s.textBox()->setText(QStringLiteral("б"));
            QCOMPARE(nameOf(*f.kids), QStringLiteral("бобров"));
            s.textBox()->setText(QStringLiteral("Ан"));
            QCOMPARE(nameOf(*f.kids), QStringLiteral("Анов"));
        });
        QVERIFY(w->run(QString::fromLatin1(forms::commands::IncSearch)));
        QCOMPARE(ui.last().text, QStringLiteral("Пошаговый поиск"));

        // Filter: start of the value, "%" for any run, dates day.month.year; kept for next time.
        ui.acceptDialog([&](QDialog& d) {
            auto& fd = static_cast<forms::FilterDialog&>(d);
            // "е%ов" means е, then any run of characters, then ов. It matches ежиков and Ежов,
            // which gives the two shown rows.
            fd.valueBox(QStringLiteral("NAME"))->setText(QStringLiteral("е%ов"));
        });
        QVERIFY(w->run(QString::fromLatin1(forms::commands::Filter)));
        QCOMPARE(ui.last().text, QStringLiteral("Установка/Снятие фильтра"));
        QCOMPARE(w->grid().groupModel()->shownRows(), 2);
        ui.acceptDialog([&](QDialog& d) {
            auto& fd = static_cast<forms::FilterDialog&>(d);
            // The filter dialog opens with the previous filter's values still in place.
            QCOMPARE(fd.valueBox(QStringLiteral("NAME"))->text(), QStringLiteral("е%ов"));
            fd.valueBox(QStringLiteral("NAME"))->clear();
            // Date patterns follow day.month.year, and "%.%.2002" keeps only the one kid born in
            // 2002.
            fd.valueBox(QStringLiteral("BORN"))->setText(QStringLiteral("%.%.2002"));
        });
        QVERIFY(w->run(QString::fromLatin1(forms::commands::Filter)));
        QCOMPARE(w->grid().groupModel()->shownRows(), 1);
        QCOMPARE(w->grid().footerText(), QStringLiteral("Всего: 1"));
        ui.rejectDialog([&](QDialog& d) {
            static_cast<forms::FilterDialog&>(d).valueBox(QStringLiteral("BORN"))->clear();
        });
        QVERIFY(w->run(QString::fromLatin1(forms::commands::Filter)));
        // A cancelled filter dialog leaves the previous filter in force, even though its field was
        // cleared.
        QCOMPARE(w->grid().groupModel()->shownRows(), 1); // cancelled: the filter stays
        ui.acceptDialog([&](QDialog& d) { static_cast<forms::FilterDialog&>(d).clearAll(); });
        QVERIFY(w->run(QString::fromLatin1(forms::commands::Filter)));
        // clearAll with OK removes every condition, and all 5 rows show again.
        QCOMPARE(w->grid().groupModel()->shownRows(), 5);
        QVERIFY(ui.problems().isEmpty());
    }

    void chooserWritesOnlyThroughItsCommand() {
        KidsFixture f;
        // The caller's record that holds a chosen child.
        f.db.conn().exec(QStringLiteral("CREATE TABLE HOLDER (H_ID INTEGER PRIMARY KEY, KID_ID INTEGER)"));
        f.db.conn().exec(QStringLiteral("INSERT INTO HOLDER (H_ID, KID_ID) VALUES (1, NULL)"));
        data::Dataset holder(f.db.conn(), QStringLiteral("taHolder"), data::Kind::Direct);
        holder.setSql({QStringLiteral("select * from HOLDER")});
        // The base table and its key H_ID tell the dataset where post writes its changes.
        holder.setBaseTable(QStringLiteral("HOLDER"), {QStringLiteral("H_ID")});
        holder.open();

        auto makeChooser = [&](ScriptedUi& ui) {
            auto w = openWindow<TfmDBsingleDev>(f, ui);
            // The choose callback copies the current kid's KID_ID into the holder row and posts
            // it. It is the only path that writes the choice.
            w->addChooseCommand(QStringLiteral("Выбор"), [&holder, &f] {
                holder.setValue(QStringLiteral("KID_ID"), f.kids->value(QStringLiteral("KID_ID")));
                holder.post();
            });
            return w;
        };
        const QString vyb = QString::fromLatin1(forms::commands::Choose);

        // Opened from the main menu: a plain editor, its choice disabled.
        {
            ScriptedUi ui;
            auto w = makeChooser(ui);
            QVERIFY(w->command(vyb));
            // Until enableChoose is called, the choose command is present in the File menu but
            // disabled, and run refuses it by returning false.
            QVERIFY(!w->command(vyb)->isEnabled());
            QVERIFY(w->menu(QString::fromUtf8(forms::menus::File))->actions().contains(w->command(vyb)));
            QVERIFY(!w->run(vyb));
            QVERIFY(holder.value(QStringLiteral("KID_ID")).isNull());
        }
        // Opened for a choice, closed by Esc or by "Выход": the caller's data stay as they were.
        for (const bool byEsc : {true, false}) {
            ScriptedUi ui;
            auto w = makeChooser(ui);
            w->enableChoose();
            QVERIFY(w->command(vyb)->isEnabled());
            f.kids->setCurrentRow(3);
            // The handler runs once the window is shown modally by ui.exec. It closes the window
            // by Esc or by Exit.
            ui.dialog([&](QDialog&) {
                if (byEsc)
                    QTest::keyClick(w->grid().view(), Qt::Key_Escape);
                else
                    QVERIFY(w->run(QString::fromLatin1(forms::commands::Exit)));
            });
            ui.exec(*w);
            QVERIFY(!w->isVisible());
            QVERIFY(holder.value(QStringLiteral("KID_ID")).isNull());
            // The table itself is checked as well as the dataset: no KID_ID was written.
            QVERIFY(f.db.conn().scalar(QStringLiteral("SELECT KID_ID FROM HOLDER")).isNull());
        }
        // The choice writes the current row's key into the caller's record and closes.
        {
            ScriptedUi ui;
            auto w = makeChooser(ui);
            w->enableChoose();
            f.kids->setCurrentRow(3);
            const QVariant chosen = f.kids->value(QStringLiteral("KID_ID"));
            // Running the choose command inside the modal run writes the key, then closes the
            // window as accepted.
            ui.dialog([&](QDialog&) { QVERIFY(w->run(vyb)); });
            QCOMPARE(ui.exec(*w), int(QDialog::Accepted));
            QCOMPARE(f.db.conn().scalar(QStringLiteral("SELECT KID_ID FROM HOLDER")).toInt(), chosen.toInt());
        }
    }
};

QTEST_MAIN(TstListWindows)
#include "tst_listwindows.moc"
