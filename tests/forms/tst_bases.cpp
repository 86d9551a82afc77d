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
#include "forms/GroupGrid.h"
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
#include <QTreeView>
#include <QtTest>

using namespace Qt::StringLiterals;

using forms::ScriptedUi;
using Shown = ScriptedUi::Kind;

namespace {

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
        f.db.conn().exec(u"CREATE TABLE MARK (SCORE INTEGER PRIMARY KEY, NAME VARCHAR(20))"_s);
        f.db.conn().exec(
            u"INSERT INTO MARK (SCORE, NAME) VALUES (2, 'Плохо'), (3, 'Удовл.'), (4, 'Хорошо'), (5, 'Отлично')"_s);
        ds = std::make_unique<data::Dataset>(f.db.conn(), u"taMark"_s, data::Kind::Lookup);
        ds->setSql({u"select * from MARK order by SCORE"_s});
        ds->open();
    }
    forms::Lookup lookup() const {
        return {ds.get(),
                u"SCORE"_s,
                {{u"NAME"_s, u"Оценка"_s, 120}, {u"SCORE"_s, u"Балл"_s, 50}},
                {},
                u"Оценки"_s};
    }
};

// A small tree: 1 Школа { 2 1А { 4 Группа }, 3 1Б }, 5 Сад.
struct Tree {
    KidsFixture f;
    std::unique_ptr<data::Dataset> ds;
    Tree() {
        f.db.conn().exec(
            u"CREATE TABLE NODE (ID INTEGER PRIMARY KEY, NAME VARCHAR(40), PARENT INTEGER, KIND INTEGER)"_s);
        f.db.conn().exec(
            u"INSERT INTO NODE (ID, NAME, PARENT, KIND) VALUES (1, 'Школа', -1, 7), (2, '1А', 1, 7), "
            u"(3, '1Б', 1, 7), (4, 'Группа', 2, 7), (5, 'Сад', -1, 8)"_s);
        ds = std::make_unique<data::Dataset>(f.db.conn(), u"taNode"_s, data::Kind::Direct);
        ds->setSql({u"select * from NODE order by ID"_s});
        ds->setBaseTable(u"NODE"_s, {u"ID"_s});
        ds->open();
    }
    static forms::GridColumns columns() {
        return {{u"NAME"_s, u"Наименование"_s, 200}, {u"ID"_s, u"Код"_s, 60}};
    }
    int parentOf(int id) {
        return f.db.conn().scalar(u"SELECT PARENT FROM NODE WHERE ID = :i"_s, {{u"i"_s, id}}).toInt();
    }
    int count() { return f.db.conn().scalar(u"SELECT COUNT(*) FROM NODE"_s).toInt(); }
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
        setWindowTitle(u"Узлы"_s);
        setTree(*t.ds, u"ID"_s, u"PARENT"_s, Tree::columns());
        setTopParent(-1);
        setKeyRule(nextNumber(u"ID"_s));
        setInheritedFields({u"KIND"_s});
        setCopiedFields({u"NAME"_s, u"KIND"_s});
        setRecordFields({{u"NAME"_s, 30, u"Наименование"_s}});
    }
};

// A new list window is a short declaration: its dataset and columns, its key, its record fields
// and one command of its own.
class KidsList : public forms::TfmDBsingleDev {
public:
    KidsList(KidsFixture& f, forms::Ui& ui) : forms::TfmDBsingleDev(*f.dm, ui) {
        setObjectName(u"TfmKids"_s);
        setWindowTitle(u"Дети"_s);
        setListDataset(*f.kids, KidsFixture::columns());
        setKeyField(u"KID_ID"_s);
        setRecordFields({{.field = u"NAME"_s, .width = 30, .caption = u"Имя"_s}});
        addCommand({.id = u"MarkBtn"_s,
                    .caption = u"&4 - Отметить"_s,
                    .key = Qt::Key_F9,
                    .menu = {QString::fromUtf8(forms::menus::File)},
                    .handler = [this] {
                        ++marked;
                    }});
    }
    int marked = 0;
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
            {u"CountBtn"_s, u"&1 - Счёт"_s, QStyle::SP_ArrowUp, Qt::CTRL | Qt::Key_F5, {u"Меню"_s}, {}, [&] {
                 ++runs;
             }});
        QCOMPARE(menu.actions(), QList<QAction*>{a});
        QCOMPARE(a->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F5));
        QVERIFY(!t.handleKey(Qt::Key_F5, Qt::NoModifier)); // exactly the modifiers of the row
        QVERIFY(t.handleKey(Qt::Key_F5, Qt::ControlModifier));
        QCOMPARE(runs, 1);
        t.setKey(u"CountBtn"_s, Qt::Key_F9);
        QCOMPARE(a->shortcut(), QKeySequence(Qt::Key_F9));
        QVERIFY(!t.handleKey(Qt::Key_F5, Qt::ControlModifier));
        QVERIFY(t.handleKey(Qt::Key_F9, Qt::KeypadModifier));
        QCOMPARE(runs, 2);
        // A key taken by another command leaves the first one and its menu entry.
        t.add({u"OtherBtn"_s, u"Другое"_s, QStyle::SP_CustomBase, Qt::Key_F9});
        QCOMPARE(a->shortcut(), QKeySequence());
        QCOMPARE(t.commandOfKey(Qt::Key_F9), u"OtherBtn"_s);
        t.setEnabled("CountBtn", false);
        QVERIFY(!t.run("CountBtn"));
        QCOMPARE(runs, 2);
        t.setEnabled("CountBtn", true);
        t.setHandler("CountBtn", [] { throw data::Refusal(u"Нельзя"_s); });
        QVERIFY(t.run("CountBtn"));
        QCOMPARE(ui.texts(Shown::Error), QStringList{u"Нельзя"_s});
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

    void declaredListWindowRunsItsOwnCommandByItsKey() {
        KidsFixture f;
        ScriptedUi ui;
        KidsList w(f, ui);
        w.show();
        QAction* mark = w.command("MarkBtn");
        QVERIFY(w.menu(QString::fromUtf8(forms::menus::File))->actions().contains(mark));
        QCOMPARE(mark->shortcut(), QKeySequence(Qt::Key_F9));
        QTest::keyClick(w.grid().view(), Qt::Key_F9);
        QCOMPARE(w.marked, 1);
        QVERIFY(w.run("MarkBtn"));
        QCOMPARE(w.marked, 2);
    }

    // The editor of a table of field descriptions: rows laid out by the base, a hand-placed control
    // committed with them, a failed post keeping what was typed, any other close cancelling.
    void recordEditorFromFieldSpecs() {
        KidsFixture f;
        ScriptedUi ui;
        Marks marks(f);
        using K = forms::FieldSpec::Kind;
        f.kids->first();
        const int id = f.kids->value(u"KID_ID"_s).toInt();
        f.kids->edit();
        {
            forms::TfmRec rec(*f.kids, ui);
            rec.addFields(
                {{.field = u"NAME"_s, .caption = u"Имя"_s, .upperCase = true},
                 {.field = u"BORN"_s, .caption = u"Родился"_s},
                 {.field = u"SCORE"_s, .kind = K::Chooser, .caption = u"Оценка"_s, .lookup = marks.lookup()},
                 {.field = u"SICK"_s, .kind = K::Check, .caption = u"Болен"_s},
                 {.field = u"KID_ID"_s, .kind = K::Display, .caption = u"Код"_s}});
            auto* grp = new forms::DbEdit(rec.clientPanel());
            grp->bind(*f.kids, u"GRP"_s);
            rec.addControl(grp, grp);
            rec.addRow(u"Группа"_s, grp);
            QCOMPARE(rec.form()->rowCount(), 6);
            QVERIFY(qobject_cast<forms::DbChooserEdit*>(rec.control(u"SCORE"_s)));
            QCOMPARE(rec.control(u"NAME"_s)->objectName(), u"NAMEEDIT"_s);
            QCOMPARE(static_cast<forms::DbChooserEdit*>(rec.control(u"SCORE"_s))->text(), u"Отлично"_s);
            // Upper case as typed.
            rec.show();
            typeText(rec.control(u"NAME"_s), u"ая"_s);
            QCOMPARE(static_cast<QLineEdit*>(rec.control(u"NAME"_s))->text(), u"ЁЛКИНАЯ"_s);
            // Text put in without typing is committed on OK.
            grp->setText(u"Новая"_s);
            rec.okButton()->click();
            QVERIFY(!rec.isVisible());
        }
        QCOMPARE(f.stored(u"NAME"_s, id).toString(), u"ЁЛКИНАЯ"_s);
        QCOMPARE(f.stored(u"GRP"_s, id).toString(), u"Новая"_s);

        // A refused post: the error shown, the editor open, what was typed still there.
        f.kids->edit();
        {
            forms::TfmRec rec(*f.kids, ui);
            rec.addFields({{.field = u"NAME"_s}});
            rec.show();
            static_cast<QLineEdit*>(rec.control(u"NAME"_s))->setText(QString());
            rec.okButton()->click();
            QVERIFY(rec.isVisible());
            QCOMPARE(ui.texts(Shown::Error).size(), 1);
            QVERIFY(f.kids->isEditing());
            rec.cancelButton()->click();
            QVERIFY(!f.kids->isEditing());
        }
        QCOMPARE(f.stored(u"NAME"_s, id).toString(), u"ЁЛКИНАЯ"_s);
        QCOMPARE(f.kids->value(u"NAME"_s).toString(), u"ЁЛКИНАЯ"_s);
    }

    // The chooser edit shows the text of its key, chooses on the button or on typing, clears on
    // a key, and changes nothing when the chooser closes without a choice.
    void chooserEditChoosesClearsAndKeeps() {
        KidsFixture f;
        ScriptedUi ui;
        Marks marks(f);
        f.kids->first();
        const int id = f.kids->value(u"KID_ID"_s).toInt();
        forms::DbChooserEdit e(ui);
        e.setLookup(marks.lookup());
        e.bind(*f.kids, u"SCORE"_s);
        e.show();
        QCOMPARE(e.text(), u"Отлично"_s);

        // Closed without a choice: nothing changes, not even the lookup's row.
        marks.ds->setCurrentRow(1);
        ui.rejectDialog([&](QDialog& d) {
            auto& c = static_cast<forms::ChooserDialog&>(d);
            QCOMPARE(c.windowTitle(), u"Оценки"_s);
            QCOMPARE(c.chosen(u"SCORE"_s).toInt(), 5); // it stands on the key held
            c.search(u"Пло"_s);
        });
        e.button()->click();
        QVERIFY(!f.kids->isEditing());
        QCOMPARE(f.kids->value(u"SCORE"_s).toInt(), 5);
        QCOMPARE(marks.ds->currentRow(), 1);

        // Typing opens the chooser searching for what was typed.
        QString searched;
        ui.acceptDialog(
            [&](QDialog& d) { searched = static_cast<forms::ChooserDialog&>(d).searchBox()->text(); });
        typeText(e.textBox(), u"Х"_s);
        QCOMPARE(searched, u"Х"_s);
        QCOMPARE(f.kids->value(u"SCORE"_s).toInt(), 4);
        QCOMPARE(e.text(), u"Хорошо"_s);
        f.kids->post();
        QCOMPARE(f.stored(u"SCORE"_s, id).toInt(), 4);

        // Delete empties a clearable edit; a non-clearable one keeps its key.
        e.setClearable(false);
        QTest::keyClick(e.textBox(), Qt::Key_Delete);
        QVERIFY(!f.kids->isEditing());
        e.setClearable(true);
        QTest::keyClick(e.textBox(), Qt::Key_Delete);
        QVERIFY(f.kids->value(u"SCORE"_s).isNull());
        QCOMPARE(e.text(), QString());
        f.kids->cancel();
        QCOMPARE(e.text(), u"Хорошо"_s);

        // A window's own chooser in place of the dialog.
        e.setChooser([](const QString&, const QVariant&) { return std::optional<QVariant>(2); });
        QVERIFY(e.openChooser());
        QCOMPARE(e.text(), u"Плохо"_s);
        e.setChooser([](const QString&, const QVariant&) { return std::optional<QVariant>(); });
        QVERIFY(!e.openChooser());
        QCOMPARE(e.text(), u"Плохо"_s);
        f.kids->cancel();
        QVERIFY(ui.problems().isEmpty());
    }

    void spinAndRadioWriteTheirField() {
        KidsFixture f;
        f.kids->first();
        forms::DbSpinEdit spin;
        spin.setRange(-1, 10);
        spin.bind(*f.kids, u"SCORE"_s);
        QCOMPARE(spin.value(), 5);
        spin.setValue(7);
        QCOMPARE(f.kids->value(u"SCORE"_s).toInt(), 7);
        spin.setValue(-1);
        QVERIFY(f.kids->value(u"SCORE"_s).isNull());
        f.kids->cancel();
        forms::DbRadioGroup radio(u"Оценка"_s, {{u"Три"_s, 3}, {u"Пять"_s, 5}});
        radio.bind(*f.kids, u"SCORE"_s);
        QCOMPARE(radio.checkedIndex(), 1);
        radio.choose(0);
        QCOMPARE(f.kids->value(u"SCORE"_s).toInt(), 3);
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
        forms::TreeModel m(*t.ds, u"ID"_s, u"PARENT"_s, Tree::columns());
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(namesUnder(m), (QStringList{u"Школа"_s, u"Сад"_s}));
        const QModelIndex school = m.indexOfKey(1);
        QCOMPARE(namesUnder(m, school), (QStringList{u"1А"_s, u"1Б"_s}));
        QCOMPARE(namesUnder(m, m.indexOfKey(2)), QStringList{u"Группа"_s});
        QVERIFY(m.isSelfOrDescendant(4, 1));
        QVERIFY(!m.isSelfOrDescendant(1, 4));
        QCOMPARE(m.subtreeKeys(1), (QVariantList{1, 2, 4, 3}));

        QSignalSpy moved(&m, &QAbstractItemModel::rowsMoved);
        QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
        QVERIFY(t.ds->locate(u"ID"_s, 2));
        t.ds->setValue(u"PARENT"_s, 5);
        QCOMPARE(moved.size(), 1);
        QCOMPARE(namesUnder(m, m.indexOfKey(5)), QStringList{u"1А"_s});
        QCOMPARE(namesUnder(m, m.indexOfKey(2)), QStringList{u"Группа"_s});
        t.ds->post();
        t.ds->cancel();

        // A parent under the node itself would close a loop: the node goes to the top.
        QVERIFY(t.ds->locate(u"ID"_s, 2));
        t.ds->setValue(u"PARENT"_s, 4);
        QVERIFY(!m.indexOfKey(2).parent().isValid());
        t.ds->cancel();
        QCOMPARE(m.indexOfKey(2).parent(), m.indexOfKey(5));

        t.ds->append();
        t.ds->setValue(u"ID"_s, 6);
        t.ds->setValue(u"NAME"_s, u"2А"_s);
        t.ds->setValue(u"PARENT"_s, 1);
        t.ds->post();
        QCOMPARE(namesUnder(m, m.indexOfKey(1)), (QStringList{u"1Б"_s, u"2А"_s}));
        QVERIFY(t.ds->locate(u"ID"_s, 1));
        t.ds->remove();
        QCOMPARE(namesUnder(m), (QStringList{u"1Б"_s, u"Сад"_s, u"2А"_s}));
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

        QVERIFY(t.ds->locate(u"ID"_s, 2));
        ui.acceptDialog([&](QDialog&) { t.ds->setValue(u"NAME"_s, u"1А-1"_s); });
        QVERIFY(w.run(forms::commands::InsertSub));
        QCOMPARE(t.parentOf(6), 2);
        QCOMPARE(t.f.db.conn().scalar(u"SELECT KIND FROM NODE WHERE ID = 6"_s).toInt(), 7);
        QCOMPARE(w.model()->indexOfKey(6).parent(), w.model()->indexOfKey(2));

        QVERIFY(t.ds->locate(u"ID"_s, 5));
        ui.acceptDialog([&](QDialog&) { t.ds->setValue(u"NAME"_s, u"Ясли"_s); });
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
            t.f.db.conn().scalar(u"SELECT COUNT(*) FROM NODE WHERE NAME = '1Б' AND PARENT = 7"_s).toInt(), 1);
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
        QCOMPARE(t.ds->value(u"ID"_s).toInt(), 1);
        t.ds->locate(u"ID"_s, 4);
        QCOMPARE(w.model()->keyOf(w.view()->currentIndex()).toInt(), 4);

        // Read again, the tree shows the nodes that were expanded expanded again.
        w.view()->collapse(w.model()->indexOfKey(2));
        t.ds->reopen();
        QVERIFY(w.view()->isExpanded(w.model()->indexOfKey(1)));
        QVERIFY(!w.view()->isExpanded(w.model()->indexOfKey(2)));
    }
};

QTEST_MAIN(TstBases)
#include "tst_bases.moc"

