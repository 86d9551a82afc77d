/*
 * A list widget over a dataset. It stacks a GroupPanel strip, where dropped headers group the
 * rows, an optional caption band, a QTreeView showing a GroupModel over a DatasetModel, and a
 * footer that shows the count of shown rows under one column. The view's current row and the
 * dataset's current row follow each other through currentChanged and followDataset, with m_syncing
 * stopping the echo. An event filter on the header tells a drag, which groups, from a plain click,
 * which sorts. Key presses in the view drive copying and a type-ahead search. Most operations do
 * nothing until setDataset has given the grid its models.
 */
#include "forms/GroupGrid.h"

#include "forms/FieldText.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace forms {

namespace {
// The drag payload carries the dragged column's index as decimal text.
const char columnMime[] = "application/x-torvelin-grid-column";

// Visits the group rows under `parent` in order, depth first; `visit` says whether to go into the
// group's own groups. Data rows follow a level's groups, so the first one ends the level.
void visitGroups(const GroupModel& groups, const QModelIndex& parent,
                 const std::function<bool(const QModelIndex&)>& visit) {
    const int n = groups.rowCount(parent);
    for (int r = 0; r < n; ++r) {
        const QModelIndex i = groups.index(r, 0, parent);
        if (!groups.isGroup(i))
            return;
        if (visit(i))
            visitGroups(groups, i, visit);
    }
}
} // namespace

// The strip above the header: a column header dropped here groups the rows by it; a click on a
// grouped column's button takes the grouping off again.
class GroupPanel : public QFrame {
public:
    explicit GroupPanel(GroupGrid& grid) : QFrame(&grid), m_grid(grid) {
        setObjectName(QStringLiteral("GroupPanel"));
        setAcceptDrops(true);
        setFrameShape(QFrame::StyledPanel);
        setStyleSheet(QStringLiteral("#GroupPanel { background: #808080; }"));
        m_layout = new QHBoxLayout(this);
        m_layout->setContentsMargins(4, 3, 4, 3);
        m_hint = new QLabel(QStringLiteral("Перетащите сюда заголовок колонки для группировки по ней"), this);
        m_hint->setStyleSheet(QStringLiteral("color: #e0e0e0;"));
        m_layout->addWidget(m_hint);
        m_layout->addStretch(1);
    }

    // The buttons are rebuilt from scratch each time. deleteLater is used because showGroups also
    // runs from a button's own clicked signal, through removeGroup, where deleting the sender at
    // once would destroy it inside its own signal.
    void showGroups() {
        for (QToolButton* b : std::as_const(m_buttons))
            b->deleteLater();
        m_buttons.clear();
        const QList<int> groups = m_grid.groupModel() ? m_grid.groupModel()->groupColumns() : QList<int>();
        // The hint shows only while nothing is grouped.
        m_hint->setVisible(groups.isEmpty());
        int at = 0;
        for (int column : groups) {
            auto* b = new QToolButton(this);
            b->setText(m_grid.datasetModel()->headerData(column, Qt::Horizontal).toString());
            b->setToolTip(QStringLiteral("Снять группировку"));
            b->setStyleSheet(QStringLiteral("background: #008080; color: yellow; padding: 2px 6px;"));
            // The grid is the connection's context, so a click reaches removeGroup only while the
            // grid exists.
            QObject::connect(b, &QToolButton::clicked, &m_grid,
                             [this, column] { m_grid.removeGroup(column); });
            // The buttons go in grouping order, ahead of the hint and the stretch.
            m_layout->insertWidget(at++, b);
            m_buttons.append(b);
        }
    }

protected:
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (e->mimeData()->hasFormat(QLatin1String(columnMime)))
            e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        if (e->mimeData()->hasFormat(QLatin1String(columnMime)))
            e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override {
        bool ok = false;
        // A payload that is not a number is ignored; whether the column is in range is left to
        // addGroup.
        const int column = QString::fromLatin1(e->mimeData()->data(QLatin1String(columnMime))).toInt(&ok);
        if (!ok)
            return;
        e->acceptProposedAction();
        m_grid.addGroup(column);
    }

private:
    GroupGrid& m_grid;
    QHBoxLayout* m_layout;
    QLabel* m_hint;
    QList<QToolButton*> m_buttons;
};

GroupGrid::GroupGrid(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Grid"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_panel = new GroupPanel(*this);
    layout->addWidget(m_panel);
    m_band = new QLabel(this);
    m_band->setObjectName(QStringLiteral("Band"));
    m_band->setAlignment(Qt::AlignCenter);
    m_band->setStyleSheet(
        QStringLiteral("background: #000080; color: white; font-weight: bold; padding: 2px;"));
    m_band->hide();
    layout->addWidget(m_band);
    m_view = new QTreeView(this);
    m_view->setObjectName(QStringLiteral("GridView"));
    m_view->setAccessibleName(QStringLiteral("Список"));
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(true);
    m_view->setRootIsDecorated(false);
    m_view->setAlternatingRowColors(false);
    m_view->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d0d0d0;"
                                         " border-bottom: 1px solid #d0d0d0; }"
                                         "QTreeView::item:selected { background: #000080; color: white; }"));
    QHeaderView* header = m_view->header();
    // Sections cannot be moved, which leaves a header drag free for grouping.
    header->setSectionsMovable(false);
    header->setSectionsClickable(true);
    header->setStretchLastSection(false);
    header->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: #008080; color: yellow;"
                                         " border: 1px solid #005050; padding: 2px 4px; }"));
    // Mouse presses on the header arrive at its viewport, so that is where the filter watches for
    // a click or a drag.
    header->viewport()->installEventFilter(this);
    // The view itself is filtered for key presses: copy and type-ahead search.
    m_view->installEventFilter(this);
    connect(header, &QHeaderView::sectionClicked, this, &GroupGrid::headerClicked);
    connect(header, &QHeaderView::sectionResized, this, &GroupGrid::placeFooter);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &GroupGrid::placeFooter);
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        // A double-click on a group row maps to -1 and emits nothing.
        const int row = m_groups ? m_groups->sourceRow(index) : -1;
        if (row >= 0)
            emit rowActivated(row);
    });
    layout->addWidget(m_view, 1);

    m_footer = new QFrame(this);
    m_footer->setObjectName(QStringLiteral("Footer"));
    m_footer->setFrameShape(QFrame::StyledPanel);
    m_footer->setMinimumHeight(m_view->fontMetrics().height() + 8);
    m_footerLabel = new QLabel(m_footer);
    m_footerLabel->setObjectName(QStringLiteral("FooterCount"));
    layout->addWidget(m_footer);
}

GroupGrid::~GroupGrid() = default;

void GroupGrid::setDataset(data::Dataset& dataset, const GridColumns& columns) {
    // The old selection model is deleted only after setModel has installed a new one, because
    // setModel does not delete the one it replaces.
    QItemSelectionModel* oldSelection = m_view->selectionModel();
    // The group model is deleted before the dataset model that it wraps.
    delete m_groups;
    delete m_model;
    m_model = new DatasetModel(dataset, columns, this);
    m_groups = new GroupModel(*m_model, this);
    m_view->setModel(m_groups);
    delete oldSelection;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const GridColumn& col = m_model->columns().at(c);
        m_view->setColumnWidth(c, col.width);
        m_view->setColumnHidden(c, !col.visible);
    }

    // The saved expansion paths live on the heap for as long as this group model exists. Both
    // reset handlers share them, and they are freed when the model is destroyed.
    QStringList* saved = new QStringList;
    connect(m_groups, &QAbstractItemModel::destroyed, this, [saved] { delete saved; });
    // Before a reset, the expanded groups are noted by their text paths. After it, they are opened
    // again, the footer is recounted and the dataset's current row is found again.
    connect(m_groups, &QAbstractItemModel::modelAboutToBeReset, this,
            [this, saved] { *saved = expandedPaths(); });
    connect(m_groups, &QAbstractItemModel::modelReset, this, [this, saved] {
        restoreExpanded(*saved);
        updateFooter();
        followDataset();
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { currentChanged(current); });
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Selected cells go to the clipboard as they are selected, as the registry's users expect.
        if (m_view->selectionModel()->selectedRows().size() > 1)
            copySelection();
    });
    connect(&dataset, &data::Dataset::currentRowChanged, this, [this] { followDataset(); });
    // A posted record takes its place among the groups and in the sort at once, not only when
    // the list is read again.
    auto wasEditing = std::make_shared<bool>(dataset.isEditing());
    // The group model is the context, so the connection ends when setDataset replaces the model.
    // wasEditing keeps the state from before each change.
    connect(&dataset, &data::Dataset::stateChanged, m_groups,
            [this, wasEditing, &dataset](data::State state) {
                const bool arranged = !m_groups->groupColumns().isEmpty() ||
                                      !m_groups->sortKeys().isEmpty() || m_groups->hasRowFilter();
                // The groups are rearranged only on a return from editing to browse, and only when
                // groups, sort keys or a filter could place the posted row differently.
                if (*wasEditing && state == data::State::Browse && arranged)
                    m_groups->sourceChanged();
                *wasEditing = dataset.isEditing();
            });
    // A fresh model has no expansion to keep, but the call still spans each group row across all
    // columns.
    restoreExpanded({});
    updateFooter();
    m_panel->showGroups();
    followDataset();
}

data::Dataset* GroupGrid::dataset() const {
    return m_model ? &m_model->dataset() : nullptr;
}

void GroupGrid::setBand(const QString& caption) {
    m_band->setText(caption);
    m_band->setVisible(!caption.isEmpty());
}

QString GroupGrid::band() const {
    return m_band->text();
}

void GroupGrid::setFooterColumn(int column) {
    m_footerColumn = column;
    updateFooter();
}

QString GroupGrid::footerText() const {
    return m_footerLabel->text();
}

void GroupGrid::setGroupPanelVisible(bool visible) {
    m_panel->setVisible(visible);
}

void GroupGrid::updateFooter() {
    m_footer->setVisible(m_footerColumn >= 0);
    // The text is the number of rows that the group model shows.
    m_footerLabel->setText(m_groups ? QStringLiteral("Всего: %1").arg(m_groups->shownRows()) : QString());
    m_footerLabel->adjustSize();
    placeFooter();
}

void GroupGrid::placeFooter() {
    if (m_footerColumn < 0 || !m_groups)
        return;
    // The label follows its column sideways: the section's viewport position plus the viewport's
    // offset plus 4. A section at 130 in a viewport at 1 puts the label at 135, and a column
    // scrolled off to the left clamps it at 4.
    const int x = m_view->header()->sectionViewportPosition(m_footerColumn) + m_view->viewport()->x() + 4;
    m_footerLabel->move(std::max(4, x), (m_footer->height() - m_footerLabel->height()) / 2);
}

void GroupGrid::addGroup(int column) {
    // Out-of-range or already grouped columns are ignored; a new group goes last in the grouping
    // order.
    if (!m_groups || column < 0 || column >= m_model->columnCount() ||
        m_groups->groupColumns().contains(column))
        return;
    QList<int> g = m_groups->groupColumns();
    g.append(column);
    m_groups->setGroupColumns(g);
    // Expand arrows show only while something is grouped.
    m_view->setRootIsDecorated(true);
    m_panel->showGroups();
    emit groupingChanged();
}

void GroupGrid::removeGroup(int column) {
    if (!m_groups)
        return;
    QList<int> g = m_groups->groupColumns();
    // Removing a column that is not grouped changes no columns, but the panel is still rebuilt and
    // the signal still sent.
    g.removeAll(column);
    m_groups->setGroupColumns(g);
    m_view->setRootIsDecorated(!g.isEmpty());
    m_panel->showGroups();
    emit groupingChanged();
}

void GroupGrid::groupBy(const QStringList& fields) {
    if (!m_groups)
        return;
    QList<int> g;
    // Unknown fields and repeats are skipped, and an empty list takes all grouping off.
    for (const QString& f : fields) {
        const int c = m_model->columnOf(f);
        if (c >= 0 && !g.contains(c))
            g.append(c);
    }
    m_groups->setGroupColumns(g);
    m_view->setRootIsDecorated(!g.isEmpty());
    m_panel->showGroups();
    emit groupingChanged();
}

QStringList GroupGrid::groupFields() const {
    QStringList out;
    if (m_groups)
        for (int c : m_groups->groupColumns())
            out << m_model->columns().at(c).field;
    return out;
}

void GroupGrid::sortBy(const QString& field, Qt::SortOrder order, bool add) {
    if (!m_groups)
        return;
    const int c = m_model->columnOf(field);
    if (c < 0)
        return;
    // Without add, the new key replaces all keys. With add, an existing key for the column is
    // dropped and the key goes to the end, so keys (A asc, B asc) plus A desc give (B asc, A
    // desc).
    QList<GroupModel::SortKey> keys = add ? m_groups->sortKeys() : QList<GroupModel::SortKey>();
    keys.removeIf([c](const GroupModel::SortKey& k) { return k.column == c; });
    keys.append({c, order});
    m_groups->setSortKeys(keys);
    m_view->header()->setSortIndicatorShown(true);
    // The header arrow shows only the first key, which is the primary sort.
    m_view->header()->setSortIndicator(keys.first().column, keys.first().order);
}

void GroupGrid::headerClicked(int section) {
    // -2 marks the click that ends a header drag: it is swallowed and the press state reset.
    if (!m_groups || m_pressSection == -2) {
        m_pressSection = -1;
        return;
    }
    // Shift adds the column as a further sort key instead of replacing the keys.
    const bool add = QApplication::keyboardModifiers() & Qt::ShiftModifier;
    Qt::SortOrder order = Qt::AscendingOrder;
    // A column that is already a key flips its order; any other column starts ascending.
    for (const GroupModel::SortKey& k : m_groups->sortKeys())
        if (k.column == section)
            order = k.order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortBy(m_model->columns().at(section).field, order, add);
}

void GroupGrid::startHeaderDrag(int section) {
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(columnMime), QByteArray::number(section));
    drag->setMimeData(mime);
    // exec runs the drag to its end before returning, and the panel's dropEvent does the grouping.
    drag->exec(Qt::MoveAction);
}

void GroupGrid::expandAll() {
    m_view->expandAll();
}

void GroupGrid::collapseAll() {
    m_view->collapseAll();
}

void GroupGrid::setColumnVisible(const QString& field, bool visible) {
    if (!m_model)
        return;
    const int c = m_model->columnOf(field);
    if (c >= 0)
        m_view->setColumnHidden(c, !visible);
}

bool GroupGrid::currentIsGroup() const {
    // Anything that maps to no dataset row counts as a group: a group row, or no current index at
    // all.
    return currentSourceRow() < 0;
}

int GroupGrid::currentSourceRow() const {
    return m_groups ? m_groups->sourceRow(m_view->currentIndex()) : -1;
}

void GroupGrid::currentChanged(const QModelIndex& current) {
    // m_syncing keeps the dataset's currentRowChanged, which calls followDataset, from moving the
    // view back while the dataset moves.
    if (m_syncing || !m_model)
        return;
    const int row = m_groups->sourceRow(current);
    data::Dataset& ds = m_model->dataset();
    // The dataset row does not move while the dataset is editing, or when a group row is picked.
    if (row >= 0 && !ds.isEditing() && ds.currentRow() != row) {
        m_syncing = true;
        ds.setCurrentRow(row);
        m_syncing = false;
    }
}

void GroupGrid::followDataset() {
    if (m_syncing || !m_model)
        return;
    const data::Dataset& ds = m_model->dataset();
    // A closed dataset counts as having no row. When the row has no index in the view, the view
    // stays where it is.
    const int row = ds.isActive() ? ds.currentRow() : -1;
    // The current column is kept, or column 0 when there is no current index.
    const int column = std::max(0, m_view->currentIndex().column());
    const QModelIndex index = m_groups->indexOfSourceRow(row, column);
    if (!index.isValid() || index == m_view->currentIndex())
        return;
    m_syncing = true;
    // Each parent group is expanded so that the row can be seen.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        m_view->expand(p);
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
    m_syncing = false;
}

// Builds the group texts from the top down, with the count part cut off, joined by the 0x1f
// separator. A group therefore keeps its path when its count changes: "A (Всего: 3 чел.)" over "B"
// gives A, the separator, then B.
QString GroupGrid::pathOf(const QModelIndex& index) const {
    QStringList parts;
    for (QModelIndex i = index; i.isValid(); i = i.parent())
        parts.prepend(m_groups->groupText(i).section(QStringLiteral(" (Всего:"), 0, 0));
    return parts.join(QChar(0x1f));
}

QStringList GroupGrid::expandedPaths() const {
    QStringList out;
    if (!m_groups)
        return out;
    // Only expanded groups are descended into, so each path saved is open all the way down.
    visitGroups(*m_groups, {}, [&](const QModelIndex& i) {
        if (!m_view->isExpanded(i))
            return false;
        out << pathOf(i);
        return true;
    });
    return out;
}

void GroupGrid::restoreExpanded(const QStringList& paths) {
    if (!m_groups)
        return;
    const QSet<QString> wanted(paths.begin(), paths.end());
    visitGroups(*m_groups, {}, [&](const QModelIndex& i) {
        // A group row's text spans the whole row.
        m_view->setFirstColumnSpanned(i.row(), i.parent(), true);
        // A path that no longer exists after a reset matches nothing, and that group stays
        // collapsed.
        if (wanted.contains(pathOf(i)))
            m_view->expand(i);
        return true;
    });
}

bool GroupGrid::searchIncrementally(const QString& text, int wanted) {
    if (!m_groups || text.isEmpty())
        return false;
    const QModelIndex cur = m_view->currentIndex();
    // The column is the one asked for, else the current one. With neither, it is the first visible
    // column, or 0 when all columns are hidden.
    int column = wanted >= 0 ? wanted : (cur.isValid() ? cur.column() : -1);
    if (column < 0 || m_view->isColumnHidden(column))
        for (int c = 0; c < m_model->columnCount() && column < 0; ++c)
            if (!m_view->isColumnHidden(c))
                column = c;
    if (column < 0)
        column = 0;
    const QVector<int>& order = m_groups->displayOrder();
    const int curRow = m_groups->sourceRow(cur);
    int start = 0;
    // The search starts at the current row itself, so typing more letters stays on that row while
    // it still matches.
    if (curRow >= 0)
        start = std::max(0, int(order.indexOf(curRow)));
    for (int k = 0; k < order.size(); ++k) {
        // The search wraps round the display order: with 10 rows and start 7, it tries positions
        // 7, 8, 9, 0, and so on through 6.
        const int row = order[(start + k) % order.size()];
        if (m_model->text(row, column).startsWith(text, Qt::CaseInsensitive)) {
            focusSourceRow(row, column);
            return true;
        }
    }
    return false;
}

bool GroupGrid::findNext(const QString& text) {
    if (!m_groups || text.isEmpty())
        return false;
    const QVector<int>& order = m_groups->displayOrder();
    const int curRow = m_groups->sourceRow(m_view->currentIndex());
    // findNext starts just after the current row; when nothing current is found, indexOf gives -1
    // and the search starts at the top.
    const int start = curRow >= 0 ? int(order.indexOf(curRow)) + 1 : 0;
    for (int k = 0; k < order.size(); ++k) {
        const int row = order[(start + k) % order.size()];
        for (int c = 0; c < m_model->columnCount(); ++c) {
            // Each visible column of a row is tried from left to right before moving on to the
            // next row.
            if (!m_view->isColumnHidden(c) && m_model->text(row, c).startsWith(text, Qt::CaseInsensitive)) {
                focusSourceRow(row, c);
                return true;
            }
        }
    }
    return false;
}

void GroupGrid::setRowFilter(std::function<bool(int)> accept) {
    if (m_groups)
        m_groups->setRowFilter(std::move(accept));
}

void GroupGrid::focusSourceRow(int row) {
    focusSourceRow(row, std::max(0, m_view->currentIndex().column()));
}

void GroupGrid::focusSourceRow(int row, int column) {
    const QModelIndex index = m_groups ? m_groups->indexOfSourceRow(row, column) : QModelIndex();
    if (!index.isValid())
        return;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        m_view->expand(p);
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
}

QList<int> GroupGrid::selectedSourceRows() const {
    QList<int> rows;
    if (!m_groups)
        return rows;
    for (const QModelIndex& i : m_view->selectionModel()->selectedRows()) {
        const int r = m_groups->sourceRow(i);
        if (r >= 0)
            rows << r;
    }
    // The selection comes in the order it was made, so the rows are re-sorted by their place in
    // the display order and copies read from top to bottom.
    const QVector<int>& order = m_groups->displayOrder();
    QHash<int, int> position;
    for (int r : rows)
        position.insert(r, int(order.indexOf(r)));
    std::sort(rows.begin(), rows.end(), [&](int a, int b) { return position.value(a) < position.value(b); });
    return rows;
}

QString GroupGrid::selectedText() const {
    if (!m_groups)
        return {};
    const QList<int> rows = selectedSourceRows();
    QStringList lines;
    for (int r : rows) {
        QStringList cells;
        for (int c = 0; c < m_model->columnCount(); ++c)
            if (!m_view->isColumnHidden(c))
                cells << m_model->text(r, c);
        // Each row becomes its visible cells joined by tabs, with rows joined by newlines.
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

void GroupGrid::copySelection() {
    const QString text = selectedText();
    // An empty selection leaves the clipboard as it was.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

bool GroupGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view->header()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton) {
                // logicalIndexAt gives -1 outside any section, which later disables both drag and
                // click handling for this press.
                m_pressSection = m_view->header()->logicalIndexAt(me->position().toPoint());
                m_pressPos = me->position().toPoint();
            }
        } else if (event->type() == QEvent::MouseMove && m_pressSection >= 0) {
            auto* me = static_cast<QMouseEvent*>(event);
            // A drag starts only once the left button has moved at least the platform's drag
            // distance, counted as a Manhattan length, from the press.
            if ((me->buttons() & Qt::LeftButton) &&
                (me->position().toPoint() - m_pressPos).manhattanLength() >=
                    QApplication::startDragDistance()) {
                const int section = m_pressSection;
                m_pressSection = -2; // the release after a drag is no click
                startHeaderDrag(section);
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease && m_pressSection >= 0) {
            // A plain release resets the state before the header emits sectionClicked, so
            // headerClicked sees -1 and sorts. After a drag, the state stays -2, and headerClicked
            // swallows that click.
            m_pressSection = -1;
        }
        return false;
    }
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // The copy shortcut copies the selected rows and is consumed.
        if (ke->matches(QKeySequence::Copy)) {
            copySelection();
            return true;
        }
        // Backspace shortens the search text; when the text becomes empty, the current row stays.
        if (ke->key() == Qt::Key_Backspace && !m_search.isEmpty()) {
            m_search.chop(1);
            if (!m_search.isEmpty())
                searchIncrementally(m_search);
            return true;
        }
        const QString t = ke->text();
        const bool plain = !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // A printable character typed without Ctrl or Alt extends the search. A space extends only
        // a search already begun, so a lone space keeps its usual meaning. The character is kept
        // only when the longer text finds a row: typing "ab" then "q" with no match leaves "ab".
        // The key is consumed either way.
        if (plain && !t.isEmpty() && t.at(0).isPrint() && (t != QStringLiteral(" ") || !m_search.isEmpty())) {
            if (searchIncrementally(m_search + t))
                m_search += t;
            return true;
        }
        // Any other key ends the type-ahead, so the next letter starts a new search.
        m_search.clear();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace forms
