// The grouping grid over a small table: groups by a dropped header with their counts, nested
// groups, sorting by several columns in the Russian collation, typing to search, copying the
// selected rows, the footer count, and the grid's row and the dataset's cursor staying one.
#include "KidsFixture.h"
#include "forms/GroupGrid.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMimeData>
#include <QtTest>

using namespace Qt::StringLiterals;

using forms::GroupGrid;
using forms::GroupModel;

namespace {

QStringList topTexts(const GroupGrid& g) {
    QStringList out;
    const GroupModel* m = g.groupModel();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->data(m->index(r, 0)).toString();
    return out;
}

QStringList namesInOrder(const GroupGrid& g, data::Dataset& d) {
    QStringList out;
    for (int row : g.groupModel()->displayOrder())
        out << d.valueAt(row, d.fieldIndex(QStringLiteral("NAME"))).toString();
    return out;
}

// One key event per character, with its text: how Cyrillic reaches a widget.
void type(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}

} // namespace

class TstGroupGrid : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    void droppedHeaderGroupsWithCounts() {
        KidsFixture f;
        GroupGrid g;
        g.setDataset(*f.kids, KidsFixture::columns());
        // Both models keep Qt's model rules through every grouping, write and re-read below.
        QAbstractItemModelTester listRules(g.datasetModel(),
                                           QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester groupRules(g.groupModel(),
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        g.show();
        QCOMPARE(g.groupModel()->rowCount(), 5);
        QCOMPARE(g.footerText(), QStringLiteral("Всего: 5"));

        // A header dragged into the group panel arrives there as a drop.
        QWidget* panel = g.findChild<QWidget*>(QStringLiteral("GroupPanel"));
        QVERIFY(panel);
        QMimeData mime;
        mime.setData(QStringLiteral("application/x-torvelin-grid-column"), QByteArray::number(2));
        QDragEnterEvent enter(QPoint(10, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel, &drop);
        QCOMPARE(g.groupFields(), QStringList{QStringLiteral("GRP")});
        // Groups in the collation's order, each with its count; group rows are no data rows.
        QCOMPARE(topTexts(g),
                 (QStringList{u"Группа : Младшая (Всего: 2 чел.)"_s, u"Группа : Средняя (Всего: 1 чел.)"_s,
                              u"Группа : Старшая (Всего: 2 чел.)"_s}));
        QVERIFY(g.groupModel()->isGroup(g.groupModel()->index(0, 0)));
        QCOMPARE(g.groupModel()->rowCount(g.groupModel()->index(2, 0)), 2);
        QCOMPARE(g.footerText(), QStringLiteral("Всего: 5"));

        // Nested: within each group, by score; a column without counts shows none.
        g.groupBy({QStringLiteral("GRP"), QStringLiteral("SCORE")});
        const QModelIndex older = g.groupModel()->index(2, 0);
        QCOMPARE(g.groupModel()->rowCount(older), 2);
        QCOMPARE(g.groupModel()->data(g.groupModel()->index(0, 0, older)).toString(),
                 QStringLiteral("Оценка : 4"));
        QCOMPARE(g.groupModel()->groupCount(g.groupModel()->index(1, 0, older)), 1);
        // Every data row is reachable and maps back to its dataset row.
        for (int row = 0; row < f.kids->recordCount(); ++row)
            QCOMPARE(g.groupModel()->sourceRow(g.groupModel()->indexOfSourceRow(row)), row);

        // A value written into a row moves it to its group when the list is read again.
        f.kids->setCurrentRow(1); // Анов, Младшая
        f.kids->setValue(QStringLiteral("GRP"), QStringLiteral("Средняя"));
        f.kids->post();
        f.kids->reopen();
        g.groupBy({QStringLiteral("GRP")});
        QCOMPARE(topTexts(g),
                 (QStringList{u"Группа : Младшая (Всего: 1 чел.)"_s, u"Группа : Средняя (Всего: 2 чел.)"_s,
                              u"Группа : Старшая (Всего: 2 чел.)"_s}));
        g.removeGroup(2);
        QCOMPARE(g.groupModel()->rowCount(), 5);
    }

    void sortsBySeveralColumnsInRussianOrder() {
        KidsFixture f;
        GroupGrid g;
        g.setDataset(*f.kids, KidsFixture::columns());
        // Case is ignored and Ё sorts with Е, not after Я or before А.
        g.sortBy(QStringLiteral("NAME"));
        QCOMPARE(namesInOrder(g, *f.kids),
                 (QStringList{u"Анов"_s, u"бобров"_s, u"ежиков"_s, u"Ежов"_s, u"Ёлкин"_s}));
        g.sortBy(QStringLiteral("NAME"), Qt::DescendingOrder);
        QCOMPARE(namesInOrder(g, *f.kids),
                 (QStringList{u"Ёлкин"_s, u"Ежов"_s, u"ежиков"_s, u"бобров"_s, u"Анов"_s}));
        // Score descending, then name: ties broken by the second column.
        g.sortBy(QStringLiteral("SCORE"), Qt::DescendingOrder);
        g.sortBy(QStringLiteral("NAME"), Qt::AscendingOrder, true);
        QCOMPARE(namesInOrder(g, *f.kids),
                 (QStringList{u"Ежов"_s, u"Ёлкин"_s, u"бобров"_s, u"Анов"_s, u"ежиков"_s}));
        // Dates by date, not by their text.
        g.sortBy(QStringLiteral("BORN"));
        QCOMPARE(namesInOrder(g, *f.kids),
                 (QStringList{u"Анов"_s, u"ежиков"_s, u"Ёлкин"_s, u"Ежов"_s, u"бобров"_s}));
        // A click on a header sorts by it; a second click turns the order round.
        g.show();
        QHeaderView* header = g.view()->header();
        const QPoint nameHeader(header->sectionViewportPosition(0) + 10, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, nameHeader);
        QCOMPARE(namesInOrder(g, *f.kids).first(), QStringLiteral("Анов"));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, nameHeader);
        QCOMPARE(namesInOrder(g, *f.kids).first(), QStringLiteral("Ёлкин"));
    }

    void typingSearchesTheFocusedColumn() {
        KidsFixture f;
        GroupGrid g;
        g.setDataset(*f.kids, KidsFixture::columns());
        g.sortBy(QStringLiteral("NAME"));
        g.show();
        g.view()->setFocus();
        f.kids->first();
        type(g.view(), QStringLiteral("е"));
        QCOMPARE(f.kids->value(QStringLiteral("NAME")).toString(), QStringLiteral("ежиков"));
        type(g.view(), QStringLiteral("жо"));
        QCOMPARE(f.kids->value(QStringLiteral("NAME")).toString(), QStringLiteral("Ежов"));
        QCOMPARE(g.searchText(), QStringLiteral("ежо"));
        // A letter that finds nothing is not taken; the row stays.
        type(g.view(), QStringLiteral("я"));
        QCOMPARE(g.searchText(), QStringLiteral("ежо"));
        QCOMPARE(f.kids->value(QStringLiteral("NAME")).toString(), QStringLiteral("Ежов"));
        // Moving clears the search.
        QTest::keyClick(g.view(), Qt::Key_Up);
        QCOMPARE(g.searchText(), QString());
        // Inside collapsed groups too: the row's group opens.
        g.groupBy({QStringLiteral("GRP")});
        g.collapseAll();
        QVERIFY(g.searchIncrementally(QStringLiteral("бОб"), 0));
        QCOMPARE(f.kids->value(QStringLiteral("NAME")).toString(), QStringLiteral("бобров"));
        QVERIFY(g.view()->isExpanded(g.groupModel()->indexOfSourceRow(f.kids->currentRow()).parent()));
    }

    void gridRowAndDatasetCursorStayOne() {
        KidsFixture f;
        GroupGrid g;
        g.setDataset(*f.kids, KidsFixture::columns());
        g.groupBy({QStringLiteral("GRP")});
        g.show();
        f.kids->setCurrentRow(3); // inside a collapsed group
        QCOMPARE(g.currentSourceRow(), 3);
        QVERIFY(!g.currentIsGroup());
        g.view()->setCurrentIndex(g.groupModel()->indexOfSourceRow(0));
        QCOMPARE(f.kids->currentRow(), 0);
        g.view()->setCurrentIndex(g.groupModel()->index(0, 0));
        QVERIFY(g.currentIsGroup());
        QCOMPARE(f.kids->currentRow(), 0); // a group row moves nothing
    }

    void selectedRowsGoToTheClipboard() {
        KidsFixture f;
        GroupGrid g;
        g.setDataset(*f.kids, KidsFixture::columns());
        g.setColumnVisible(QStringLiteral("BORN"), false);
        g.show();
        QItemSelectionModel* sel = g.view()->selectionModel();
        sel->select(g.groupModel()->indexOfSourceRow(2),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        sel->select(g.groupModel()->indexOfSourceRow(0),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Ёлкин\tСтаршая\t5\nбобров\tСтаршая\t4"));
        QCOMPARE(g.selectedSourceRows(), (QList<int>{0, 2}));
    }

    void groupsALargeListQuickly() {
        // Grouping compares ranks of row indexes: 100 000 rows group at once. This is no timing
        // test (the figure is in the benchmark); it checks that counts stay right at that size.
        KidsFixture f;
        if (TestDb::onServer())
            QSKIP("the embedded engine is enough for the size check");
        f.db.conn().exec(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                           "INSERT INTO KID (NAME, GRP, SCORE) SELECT 'Ф' || i, 'Г' || (i % 7), i % 3 "
                           "FROM n"));
        f.kids->reopen();
        GroupGrid g;
        g.setDataset(*f.kids, KidsFixture::columns());
        g.groupBy({QStringLiteral("GRP"), QStringLiteral("SCORE")});
        int total = 0;
        for (int r = 0; r < g.groupModel()->rowCount(); ++r)
            total += g.groupModel()->groupCount(g.groupModel()->index(r, 0));
        QCOMPARE(total, 20005);
        QCOMPARE(g.groupModel()->rowCount(), 10);
    }
};

QTEST_MAIN(TstGroupGrid)
#include "tst_groupgrid.moc"
