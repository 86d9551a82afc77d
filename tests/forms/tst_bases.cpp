// The window bases every new window stands on: the command table (the key shown is the key that
// runs), the bound record editor built from field specs, the chooser edit, and the key/parent
// tree with its window (new groups and subgroups, drops refused onto a node's own subtree,
// Ctrl copying, selection order).
#include "KidsFixture.h"
#include "forms/ChooserDialog.h"
#include "forms/CommandTable.h"
#include "forms/DbChooserEdit.h"
#include "forms/DbEdit.h"
#include "forms/DbRadioGroup.h"
#include "forms/DbSpinEdit.h"
#include "forms/ScriptedUi.h"
#include "forms/TfmDBsingleDev.h"
#include "forms/TfmRec.h"
#include "forms/TreeModel.h"
#include "forms/TreeWindow.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using forms::ScriptedUi;
using Shown = ScriptedUi::Kind;

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

void typeText(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}

// Marks for the kids' scores, the lookup of the chooser edit.
struct Marks {
    std::unique_ptr<data::Dataset> ds;
    explicit Marks(KidsFixture& f) {
        f.db.conn().exec(s("CREATE TABLE MARK (SCORE INTEGER PRIMARY KEY, NAME VARCHAR(20))"));
        f.db.conn().exec(
            s("INSERT INTO MARK (SCORE, NAME) VALUES (2, 'Плохо'), (3, 'Удовл.'), (4, 'Хорошо'), "
              "(5, 'Отлично')"));
        ds = std::make_unique<data::Dataset>(f.db.conn(), s("taMark"), data::Kind::Lookup);
        ds->setSql({s("select * from MARK order by SCORE")});
        ds->open();
    }
    forms::Lookup lookup() const {
        return {ds.get(),
                s("SCORE"),
                {{s("NAME"), s("Оценка"), 120}, {s("SCORE"), s("Балл"), 50}},
                {},
                s("Оценки")};
    }
};

// A small tree: 1 Школа { 2 1А { 4 Группа }, 3 1Б }, 5 Сад.
struct Tree {
    KidsFixture f;
    std::unique_ptr<data::Dataset> ds;
    Tree() {
        f.db.conn().exec(
            s("CREATE TABLE NODE (ID INTEGER PRIMARY KEY, NAME VARCHAR(40), PARENT INTEGER, KIND INTEGER)"));
        f.db.conn().exec(
            s("INSERT INTO NODE (ID, NAME, PARENT, KIND) VALUES (1, 'Школа', -1, 7), (2, '1А', 1, 7), "
              "(3, '1Б', 1, 7), (4, 'Группа', 2, 7), (5, 'Сад', -1, 8)"));
        ds = std::make_unique<data::Dataset>(f.db.conn(), s("taNode"), data::Kind::Direct);
        ds->setSql({s("select * from NODE order by ID")});
        ds->setBaseTable(s("NODE"), {s("ID")});
        ds->open();
    }
    static forms::GridColumns columns() {
        return {{s("NAME"), s("Наименование"), 200}, {s("ID"), s("Код"), 60}};
    }
    int parentOf(int id) {
        return f.db.conn().scalar(s("SELECT PARENT FROM NODE WHERE ID = :i"), {{s("i"), id}}).toInt();
    }
    int count() { return f.db.conn().scalar(s("SELECT COUNT(*) FROM NODE")).toInt(); }
};

// The names under a node of the model, in order.
QStringList namesUnder(const forms::TreeModel& m, const QModelIndex& parent = {}) {
    QStringList out;
    for (int r = 0; r < m.rowCount(parent); ++r)
        out << m.index(r, 0, parent).data().toString();
    return out;
}

class TreeOfNodes : public forms::TreeWindow {
public:
    TreeOfNodes(Tree& t, forms::Ui& ui) : forms::TreeWindow(*t.f.dm, ui) {
        setWindowTitle(s("Узлы"));
        setTree(*t.ds, s("ID"), s("PARENT"), Tree::columns());
        setTopParent(-1);
        setKeyRule(nextNumber(s("ID")));
        setInheritedFields({s("KIND")});
        setCopiedFields({s("NAME"), s("KIND")});
        setRecordFields({{s("NAME"), 30, s("Наименование")}});
    }
};

} // namespace

class TstBases : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    // One row gives the caption, the key shown in the menu and the key that runs the command;
    // moving the key moves both; a disabled command runs neither by key nor by id; a failing
    // handler is shown, not thrown.
    void commandTableRowsRunByTheirKeys() {
        KidsFixture f;
        ScriptedUi ui;
        QWidget owner;
        forms::CommandTable t(owner, ui);
        QMenu menu;
        t.setMenuProvider([&](const QString&) { return &menu; });
        int runs = 0;
        QAction* a = t.add(
            {s("CountBtn"), s("&1 - Счёт"), QStyle::SP_ArrowUp, Qt::CTRL | Qt::Key_F5, {s("Меню")}, {}, [&] {
                 ++runs;
             }});
        QCOMPARE(menu.actions(), QList<QAction*>{a});
        QCOMPARE(a->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F5));
        QVERIFY(!t.handleKey(Qt::Key_F5, Qt::NoModifier)); // exactly the modifiers of the row
        QVERIFY(t.handleKey(Qt::Key_F5, Qt::ControlModifier));
        QCOMPARE(runs, 1);
        t.setKey(s("CountBtn"), Qt::Key_F9);
        QCOMPARE(a->shortcut(), QKeySequence(Qt::Key_F9));
        QVERIFY(!t.handleKey(Qt::Key_F5, Qt::ControlModifier));
        QVERIFY(t.handleKey(Qt::Key_F9, Qt::KeypadModifier));
        QCOMPARE(runs, 2);
        // A key taken by another command leaves the first one and its menu entry.
        t.add({s("OtherBtn"), s("Другое"), QStyle::SP_CustomBase, Qt::Key_F9});
        QCOMPARE(a->shortcut(), QKeySequence());
        QCOMPARE(t.commandOfKey(Qt::Key_F9), s("OtherBtn"));
        t.setEnabled("CountBtn", false);
        QVERIFY(!t.run("CountBtn"));
        QCOMPARE(runs, 2);
        t.setEnabled("CountBtn", true);
        t.setHandler("CountBtn", [] { throw data::Refusal(s("Нельзя")); });
        QVERIFY(t.run("CountBtn"));
        QCOMPARE(ui.texts(Shown::Error), QStringList{s("Нельзя")});
        t.setHandler("CountBtn", {});
        QVERIFY(t.run("CountBtn"));
        QCOMPARE(runs, 3);
    }

    // Every key that runs a command of a list window is the key its menu shows.
    void listWindowMenusShowTheKeysThatRun() {
        KidsFixture f;
        ScriptedUi ui;
        forms::TfmDBsingleDev w(*f.dm, ui);
        w.setListDataset(*f.kids, KidsFixture::columns());
        for (const QString& id : w.commands().ids()) {
            QAction* a = w.command(id);
            for (const QKeySequence& k : a->shortcuts())
                QCOMPARE(w.commands().commandOfKey(k[0]), id);
        }
        QCOMPARE(w.command(forms::commands::ExpandAll)->shortcut(), QKeySequence(Qt::Key_F7));
        QCOMPARE(w.command(forms::commands::CollapseAll)->shortcut(), QKeySequence(Qt::Key_F8));
        QCOMPARE(w.command(forms::commands::Delete)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    }

    // The editor of a field-spec table: rows laid out by the base, a hand-placed control
    // committed with them, a failed post keeping what was typed, any other close cancelling.
    void recordEditorFromFieldSpecs() {
        KidsFixture f;
        ScriptedUi ui;
        Marks marks(f);
        using K = forms::FieldSpec::Kind;
        f.kids->first();
        const int id = f.kids->value(s("KID_ID")).toInt();
        f.kids->edit();
        {
            forms::TfmRec rec(*f.kids, ui);
            rec.addFields(
                {{.field = s("NAME"), .caption = s("Имя"), .upperCase = true},
                 {.field = s("BORN"), .caption = s("Родился")},
                 {.field = s("SCORE"), .kind = K::Chooser, .caption = s("Оценка"), .lookup = marks.lookup()},
                 {.field = s("SICK"), .kind = K::Check, .caption = s("Болен")},
                 {.field = s("KID_ID"), .kind = K::Display, .caption = s("Код")}});
            auto* grp = new forms::DbEdit(rec.clientPanel());
            grp->bind(*f.kids, s("GRP"));
            rec.addControl(grp, grp);
            rec.addRow(s("Группа"), grp);
            QCOMPARE(rec.form()->rowCount(), 6);
            QVERIFY(qobject_cast<forms::DbChooserEdit*>(rec.control(s("SCORE"))));
            QCOMPARE(rec.control(s("NAME"))->objectName(), s("NAMEEDIT"));
            QCOMPARE(static_cast<forms::DbChooserEdit*>(rec.control(s("SCORE")))->text(), s("Отлично"));
            // Upper case as typed.
            rec.show();
            typeText(rec.control(s("NAME")), s("ая"));
            QCOMPARE(static_cast<QLineEdit*>(rec.control(s("NAME")))->text(), s("ЁЛКИНАЯ"));
            // Text put in without typing is committed on OK.
            grp->setText(s("Новая"));
            rec.okButton()->click();
            QVERIFY(!rec.isVisible());
        }
        QCOMPARE(f.stored(s("NAME"), id).toString(), s("ЁЛКИНАЯ"));
        QCOMPARE(f.stored(s("GRP"), id).toString(), s("Новая"));

        // A refused post: the error shown, the editor open, what was typed still there.
        f.kids->edit();
        {
            forms::TfmRec rec(*f.kids, ui);
            rec.addFields({{.field = s("NAME")}});
            rec.show();
            static_cast<QLineEdit*>(rec.control(s("NAME")))->setText(QString());
            rec.okButton()->click();
            QVERIFY(rec.isVisible());
            QCOMPARE(ui.texts(Shown::Error).size(), 1);
            QVERIFY(f.kids->isEditing());
            rec.cancelButton()->click();
            QVERIFY(!f.kids->isEditing());
        }
        QCOMPARE(f.stored(s("NAME"), id).toString(), s("ЁЛКИНАЯ"));
        QCOMPARE(f.kids->value(s("NAME")).toString(), s("ЁЛКИНАЯ"));
    }

    // The chooser edit shows the text of its key, chooses on the button or on typing, clears on
    // a key, and changes nothing when the chooser closes without a choice.
    void chooserEditChoosesClearsAndKeeps() {
        KidsFixture f;
        ScriptedUi ui;
        Marks marks(f);
        f.kids->first();
        const int id = f.kids->value(s("KID_ID")).toInt();
        forms::DbChooserEdit e(ui);
        e.setLookup(marks.lookup());
        e.bind(*f.kids, s("SCORE"));
        e.show();
        QCOMPARE(e.text(), s("Отлично"));

        // Closed without a choice: nothing changes, not even the lookup's row.
        marks.ds->setCurrentRow(1);
        ui.rejectDialog([&](QDialog& d) {
            auto& c = static_cast<forms::ChooserDialog&>(d);
            QCOMPARE(c.windowTitle(), s("Оценки"));
            QCOMPARE(c.chosen(s("SCORE")).toInt(), 5); // it stands on the key held
            c.search(s("Пло"));
        });
        e.button()->click();
        QVERIFY(!f.kids->isEditing());
        QCOMPARE(f.kids->value(s("SCORE")).toInt(), 5);
        QCOMPARE(marks.ds->currentRow(), 1);

        // Typing opens the chooser searching for what was typed.
        QString searched;
        ui.acceptDialog(
            [&](QDialog& d) { searched = static_cast<forms::ChooserDialog&>(d).searchBox()->text(); });
        typeText(e.textBox(), s("Х"));
        QCOMPARE(searched, s("Х"));
        QCOMPARE(f.kids->value(s("SCORE")).toInt(), 4);
        QCOMPARE(e.text(), s("Хорошо"));
        f.kids->post();
        QCOMPARE(f.stored(s("SCORE"), id).toInt(), 4);

        // Delete empties a clearable edit; a non-clearable one keeps its key.
        e.setClearable(false);
        QTest::keyClick(e.textBox(), Qt::Key_Delete);
        QVERIFY(!f.kids->isEditing());
        e.setClearable(true);
        QTest::keyClick(e.textBox(), Qt::Key_Delete);
        QVERIFY(f.kids->value(s("SCORE")).isNull());
        QCOMPARE(e.text(), QString());
        f.kids->cancel();
        QCOMPARE(e.text(), s("Хорошо"));

        // A window's own chooser in place of the dialog.
        e.setChooser([](const QString&, const QVariant&) { return std::optional<QVariant>(2); });
        QVERIFY(e.openChooser());
        QCOMPARE(e.text(), s("Плохо"));
        e.setChooser([](const QString&, const QVariant&) { return std::optional<QVariant>(); });
        QVERIFY(!e.openChooser());
        QCOMPARE(e.text(), s("Плохо"));
        f.kids->cancel();
        QVERIFY(ui.problems().isEmpty());
    }

    void spinAndRadioWriteTheirField() {
        KidsFixture f;
        f.kids->first();
        forms::DbSpinEdit spin;
        spin.setRange(-1, 10);
        spin.bind(*f.kids, s("SCORE"));
        QCOMPARE(spin.value(), 5);
        spin.setValue(7);
        QCOMPARE(f.kids->value(s("SCORE")).toInt(), 7);
        spin.setValue(-1);
        QVERIFY(f.kids->value(s("SCORE")).isNull());
        f.kids->cancel();
        forms::DbRadioGroup radio(s("Оценка"), {{s("Три"), 3}, {s("Пять"), 5}});
        radio.bind(*f.kids, s("SCORE"));
        QCOMPARE(radio.checkedIndex(), 1);
        radio.choose(0);
        QCOMPARE(f.kids->value(s("SCORE")).toInt(), 3);
        f.kids->cancel();
        QCOMPARE(radio.checkedIndex(), 1);
        f.kids->next(); // score 3
        QCOMPARE(radio.checkedIndex(), 0);
    }

    // The tree follows the dataset row by row: a parent changed moves the node (a move, not a
    // reset), a new row appears under its parent, a removed one takes its node away, and a
    // parent that would close a loop leaves the node at the top.
    void treeModelFollowsRowByRow() {
        Tree t;
        forms::TreeModel m(*t.ds, s("ID"), s("PARENT"), Tree::columns());
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(namesUnder(m), (QStringList{s("Школа"), s("Сад")}));
        const QModelIndex school = m.indexOfKey(1);
        QCOMPARE(namesUnder(m, school), (QStringList{s("1А"), s("1Б")}));
        QCOMPARE(namesUnder(m, m.indexOfKey(2)), QStringList{s("Группа")});
        QVERIFY(m.isSelfOrDescendant(4, 1));
        QVERIFY(!m.isSelfOrDescendant(1, 4));
        QCOMPARE(m.subtreeKeys(1), (QVariantList{1, 2, 4, 3}));

        QSignalSpy moved(&m, &QAbstractItemModel::rowsMoved);
        QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
        QVERIFY(t.ds->locate(s("ID"), 2));
        t.ds->setValue(s("PARENT"), 5);
        QCOMPARE(moved.size(), 1);
        QCOMPARE(namesUnder(m, m.indexOfKey(5)), QStringList{s("1А")});
        QCOMPARE(namesUnder(m, m.indexOfKey(2)), QStringList{s("Группа")});
        t.ds->post();
        t.ds->cancel();

        // A parent under the node itself would close a loop: the node goes to the top.
        QVERIFY(t.ds->locate(s("ID"), 2));
        t.ds->setValue(s("PARENT"), 4);
        QVERIFY(!m.indexOfKey(2).parent().isValid());
        t.ds->cancel();
        QCOMPARE(m.indexOfKey(2).parent(), m.indexOfKey(5));

        t.ds->append();
        t.ds->setValue(s("ID"), 6);
        t.ds->setValue(s("NAME"), s("2А"));
        t.ds->setValue(s("PARENT"), 1);
        t.ds->post();
        QCOMPARE(namesUnder(m, m.indexOfKey(1)), (QStringList{s("1Б"), s("2А")}));
        QVERIFY(t.ds->locate(s("ID"), 1));
        t.ds->remove();
        QCOMPARE(namesUnder(m), (QStringList{s("1Б"), s("Сад"), s("2А")}));
        QCOMPARE(reset.size(), 0);
        t.ds->close();
        t.ds->open();
        QCOMPARE(reset.size(), 2);
        QCOMPARE(m.rowCount(), 3);
    }

    // New groups beside and subgroups under the current node by the window's key rule; drops
    // move or copy, and a drop onto the node itself or under it is refused with nothing written.
    void treeWindowGroupsAndDrops() {
        Tree t;
        ScriptedUi ui;
        TreeOfNodes w(t, ui);
        w.show();
        QAbstractItemModelTester tester(w.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(w.command(forms::commands::InsertSub)->shortcut(), QKeySequence(Qt::Key_F6));
        QCOMPARE(w.command(forms::commands::ExpandAll)->shortcut(), QKeySequence(Qt::Key_F7));

        QVERIFY(t.ds->locate(s("ID"), 2));
        ui.acceptDialog([&](QDialog&) { t.ds->setValue(s("NAME"), s("1А-1")); });
        QVERIFY(w.run(forms::commands::InsertSub));
        QCOMPARE(t.parentOf(6), 2);
        QCOMPARE(t.f.db.conn().scalar(s("SELECT KIND FROM NODE WHERE ID = 6")).toInt(), 7);
        QCOMPARE(w.model()->indexOfKey(6).parent(), w.model()->indexOfKey(2));

        QVERIFY(t.ds->locate(s("ID"), 5));
        ui.acceptDialog([&](QDialog&) { t.ds->setValue(s("NAME"), s("Ясли")); });
        QTest::keyClick(w.view(), Qt::Key_Insert);
        QCOMPARE(t.parentOf(7), -1);
        ui.rejectDialog();
        QVERIFY(w.run(forms::commands::Insert));
        QCOMPARE(t.count(), 7);

        // Onto itself or under itself: refused, nothing written.
        QVERIFY(!w.dropOn({1}, 1, false));
        QVERIFY(!w.dropOn({1}, 4, false));
        QVERIFY(!w.dropOn({5, 2}, 6, false));
        QCOMPARE(t.parentOf(2), 1);
        QCOMPARE(t.parentOf(5), -1);
        // Moved, then copied with Ctrl (the copy keeps its name and kind under the target).
        QVERIFY(w.dropOn({2}, 5, false));
        QCOMPARE(t.parentOf(2), 5);
        QCOMPARE(w.model()->indexOfKey(4).parent().parent(), w.model()->indexOfKey(5));
        QVERIFY(w.dropOn({3}, 7, true));
        QCOMPARE(t.parentOf(3), 1);
        QCOMPARE(
            t.f.db.conn().scalar(s("SELECT COUNT(*) FROM NODE WHERE NAME = '1Б' AND PARENT = 7")).toInt(), 1);
        QVERIFY(ui.problems().isEmpty());
    }

    void treeWindowKeepsTheSelectionOrder() {
        Tree t;
        ScriptedUi ui;
        TreeOfNodes w(t, ui);
        w.show();
        w.expandAll();
        auto* sel = w.view()->selectionModel();
        const auto pick = [&](int key) {
            sel->setCurrentIndex(w.model()->indexOfKey(key),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        };
        sel->clearSelection();
        pick(5);
        pick(2);
        pick(1);
        QCOMPARE(w.selectedKeys(), (QVariantList{5, 2, 1}));
        sel->select(w.model()->indexOfKey(2), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        QCOMPARE(w.selectedKeys(), (QVariantList{5, 1}));
        // The current node is the dataset's current row.
        QCOMPARE(t.ds->value(s("ID")).toInt(), 1);
        t.ds->locate(s("ID"), 4);
        QCOMPARE(w.model()->keyOf(w.view()->currentIndex()).toInt(), 4);
    }
};

QTEST_MAIN(TstBases)
#include "tst_bases.moc"
