/*
 * Gives the key/parent tree window its commands, its tree view and the two-way link between the
 * view's current node and the dataset's current row. setTree builds the TreeModel over the dataset
 * and must run before the model-dependent parts work: the view's selection then moves the dataset
 * row in currentChanged, and the dataset's row moves the view in followDataset, with m_syncing
 * stopping each from echoing the other. A model reset records the expanded keys before and expands
 * them again after. Drags in the view are checked by canDrop and carried out by dropOn, which
 * writes the parent field through the dataset and posts each row.
 */
#include "forms/TreeWindow.h"

#include "forms/Ui.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace forms {

namespace {

// Names under which the commands are placed in the menu bar and on the toolbar below.
constexpr char editingMenu[] = "&1 - Редактирование";
constexpr char viewMenu[] = "&2 - Вид";
constexpr char bar[] = "Инструментальная панель";

// The tree hands a drop to the window, which refuses a drop onto a dragged node or under it.
class DropTree : public QTreeView {
public:
    // The view is created with the window as its Qt parent, so it is destroyed with the window and
    // m_owner outlives it.
    DropTree(TreeWindow& owner, QWidget* parent) : QTreeView(parent), m_owner(owner) {}

protected:
    // The dragged nodes are taken from the window's selection order when asked, not from the
    // drag's mime data.
    QVariantList dragged() const { return m_owner.selectedKeys(); }
    QVariant targetAt(const QPoint& at) const {
        const QModelIndex i = indexAt(at);
        return i.isValid() ? m_owner.model()->keyOf(i) : QVariant();
    }
    // The base class runs first for auto-scroll and the drop indicator; a drag from another
    // widget, over empty space or onto a dragged node or one under it is then ignored, so no drop
    // is offered there.
    void dragMoveEvent(QDragMoveEvent* event) override {
        QTreeView::dragMoveEvent(event);
        const QVariant target = targetAt(event->position().toPoint());
        if (event->source() != this || target.isNull() || !m_owner.canDrop(dragged(), target))
            event->ignore();
    }
    void dropEvent(QDropEvent* event) override {
        const QVariant target = targetAt(event->position().toPoint());
        // The model is changed by the window through the dataset, never by the view.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        if (event->source() != this || target.isNull())
            return;
        // Ctrl held at the moment of the drop makes copies instead of moving the nodes.
        const bool copy = event->modifiers().testFlag(Qt::ControlModifier);
        m_owner.dropOn(dragged(), target, copy);
    }

private:
    TreeWindow& m_owner;
};

} // namespace

// Registers the tree's own commands (new group, new subgroup, refresh, expand, collapse) in the
// command table and places them with the inherited ones.
TreeWindow::TreeWindow(data::TdmS& dm, Ui& ui, QWidget* parent) : ListWindow(dm, ui, parent) {
    setObjectName(QStringLiteral("TreeWindow"));
    resize(640, 480);
    using namespace commands;
    CommandTable& t = commands();
    t.add({QLatin1String(Insert),
           QStringLiteral("Новая группа"),
           QStyle::SP_FileDialogNewFolder,
           Qt::Key_Insert,
           {},
           {},
           [this] {
               newGroup();
           }});
    t.add({QLatin1String(InsertSub),
           QStringLiteral("Новая подгруппа"),
           QStyle::SP_FileDialogToParent,
           Qt::Key_F6,
           {},
           {},
           [this] {
               newSubgroup();
           }});
    t.setKey(Edit, Qt::Key_Return);
    t.setKey(Delete, Qt::CTRL | Qt::Key_Delete);
    t.add({QLatin1String(Refresh), QStringLiteral("Обновить"), QStyle::SP_BrowserReload, {}, {}, {}, [this] {
               reread();
           }});
    t.add({QLatin1String(ExpandAll),
           QStringLiteral("&1 - Раскрыть список"),
           QStyle::SP_ArrowDown,
           Qt::Key_F7,
           {},
           {},
           [this] {
               expandAll();
           }});
    t.add({QLatin1String(CollapseAll),
           QStringLiteral("&2 - Свернуть список"),
           QStyle::SP_ArrowUp,
           Qt::Key_F8,
           {},
           {},
           [this] {
               collapseAll();
           }});
    place(editingMenu, {First, Prior, Next, Last, nullptr, Insert, InsertSub, Edit, Delete, nullptr, Post,
                        Cancel, Refresh});
    place(viewMenu, {ExpandAll, CollapseAll});
    placeOnBar(bar, {First, Prior, Next, Last, nullptr, Insert, InsertSub, Edit, Delete, nullptr, Post,
                     Cancel, Refresh, nullptr, ExpandAll, CollapseAll, nullptr});
    menuBar()->addAction(command(Exit));
    placeOnBar(bar, {Exit});
    setDoubleClickCommand(QLatin1String(Edit));
    statusBar()->hide();

    // The view gets no model here; setTree supplies it, so setTree must run before any command
    // that reaches m_model.
    m_view = new DropTree(*this, this);
    m_view->setObjectName(QStringLiteral("Tree"));
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(true);
    // Extended selection lets several nodes be dragged at once; cells are never edited in place,
    // since every change goes through the record editor or a drop.
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setDragEnabled(true);
    m_view->setAcceptDrops(true);
    m_view->setDropIndicatorShown(true);
    m_view->setDragDropMode(QAbstractItemView::DragDrop);
    m_view->setDefaultDropAction(Qt::MoveAction);
    m_view->header()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: teal; color: white; }"));
    // A double-click runs the Edit command, the same command Return is bound to.
    connect(m_view, &QTreeView::doubleClicked, this, [this] { run(commands::Edit); });
    replaceGrid(m_view);
}

void TreeWindow::setTree(data::Dataset& dataset, const QString& keyField, const QString& parentField,
                         const GridColumns& columns) {
    m_parentField = parentField;
    setKeyField(keyField);
    if (!dataset.isActive())
        dataset.open();
    // Calling setTree again replaces the model; connections made to the previous model go with it.
    delete m_model;
    m_model = new TreeModel(dataset, keyField, parentField, columns, this);
    m_view->setModel(m_model);
    // Widths are applied by position, so column c of the view takes columns[c].
    for (int c = 0; c < columns.size(); ++c)
        m_view->setColumnWidth(c, columns.at(c).width);
    // These connections must follow setModel, which gives the view a new selection model.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { currentChanged(current); });
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TreeWindow::selectionChanged);
    // A re-read builds the tree again: the nodes that were expanded are expanded again.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // A closed list has nothing expanded to keep; the list read before it is remembered.
        if (m_model->rowCount() == 0)
            return;
        // Depth-first walk that only descends into expanded nodes, so a node is recorded only when
        // its whole chain is open; with A expanded, its child B expanded and C collapsed,
        // m_expanded becomes [A, B]. nodeKey is used because the dataset is already being re-read.
        m_expanded.clear();
        std::vector<QModelIndex> stack{QModelIndex()};
        while (!stack.empty()) {
            const QModelIndex at = stack.back();
            stack.pop_back();
            for (int r = 0; r < m_model->rowCount(at); ++r) {
                const QModelIndex child = m_model->index(r, 0, at);
                if (m_view->isExpanded(child)) {
                    m_expanded.append(m_model->nodeKey(child));
                    stack.push_back(child);
                }
            }
        }
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // The old indexes are gone, so the remembered selection order is dropped before the nodes
        // are expanded again by key.
        m_selectionOrder.clear();
        for (const QVariant& key : std::as_const(m_expanded))
            m_view->expand(m_model->indexOfKey(key));
        followDataset();
    });
    // From here on every move of the dataset's current row is followed by the view.
    connect(&dataset, &data::Dataset::currentRowChanged, this, &TreeWindow::followDataset);
    setDatasetOnly(dataset);
    followDataset();
}

// Puts the view's current node on the dataset's current row. The check uses the column-0 sibling
// because the view's current index may sit in any column; with dataset row 5 current and the view
// on row 5, column 2, nothing happens.
void TreeWindow::followDataset() {
    data::Dataset* d = listDataset();
    if (m_syncing || !d || !m_model || !d->isActive())
        return;
    const QModelIndex at = m_model->indexOfRow(d->currentRow());
    if (at.isValid() && m_view->currentIndex().siblingAtColumn(0) != at) {
        m_syncing = true;
        // ClearAndSelect leaves just this row selected, so selectionChanged also cuts the
        // selection order down to this one key.
        m_view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
        m_view->scrollTo(at);
        m_syncing = false;
    }
}

void TreeWindow::currentChanged(const QModelIndex& current) {
    data::Dataset* d = listDataset();
    // While the dataset is editing, the view's current node moves without moving the dataset row.
    if (m_syncing || !d || d->isEditing() || !current.isValid())
        return;
    const int row = m_model->datasetRow(current);
    if (row >= 0 && row != d->currentRow()) {
        m_syncing = true;
        d->setCurrentRow(row);
        m_syncing = false;
    }
}

// Example: with the order [A, B], selecting C and deselecting A gives now {B, C}, kept [B], then
// [B, C].
void TreeWindow::selectionChanged() {
    // Keys still selected keep their place; newly selected ones follow.
    QVariantList now;
    for (const QModelIndex& i : m_view->selectionModel()->selectedRows(0))
        now.append(m_model->keyOf(i));
    QVariantList kept;
    for (const QVariant& k : std::as_const(m_selectionOrder))
        if (now.contains(k))
            kept.append(k);
    for (const QVariant& k : std::as_const(now))
        if (!kept.contains(k))
            kept.append(k);
    m_selectionOrder = kept;
}

TreeWindow::KeyRule TreeWindow::nextNumber(const QString& keyField) {
    // Values are read with toLongLong, so a field holding 3, 7 and 5 gives 8; a missing field or
    // an empty list gives 0.
    return [keyField](const data::Dataset& d) {
        const int column = d.fieldIndex(keyField);
        if (column < 0 || d.recordCount() == 0)
            return QVariant(0);
        qlonglong top = d.valueAt(0, column).toLongLong();
        for (int row = 1; row < d.recordCount(); ++row)
            top = std::max(top, d.valueAt(row, column).toLongLong());
        return QVariant(int(top + 1));
    };
}

QVariant TreeWindow::newKey() const {
    // With no rule an invalid value comes back and startNode writes no key.
    return m_keyRule ? m_keyRule(*listDataset()) : QVariant();
}

QVariant TreeWindow::parentOfCurrent() const {
    const data::Dataset* d = listDataset();
    // A null value when there is no current row, which startNode turns into the top parent.
    return d && d->currentRow() >= 0 ? d->value(m_parentField) : QVariant();
}

void TreeWindow::startNode(const QVariant& parent, const QVariantMap& values) {
    data::Dataset& d = *listDataset();
    // The key is computed before insert(), so the rule reads the rows as they stand.
    const QVariant key = newKey();
    d.insert();
    if (!key.isNull() && key.isValid())
        d.setValue(keyField(), key);
    // A null parent is written as m_topParent.
    d.setValue(m_parentField, parent.isNull() ? m_topParent : parent);
    // The given values are written last, so a field named there overrides what was set above.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        d.setValue(it.key(), it.value());
}

int TreeWindow::editNode(const QString& caption) {
    return showRecordDialog(caption);
}

GridColumns TreeWindow::viewColumns() const {
    return m_model ? m_model->columns() : GridColumns{};
}

void TreeWindow::newGroup() {
    if (!listDataset())
        return;
    startNode(parentOfCurrent(), {});
    editNode(QStringLiteral("Новая запись"));
}

void TreeWindow::newSubgroup() {
    data::Dataset* d = listDataset();
    if (!d || d->currentRow() < 0)
        return;
    // The current node's key and inherited fields are read before startNode inserts, while the
    // current row is still the node the subgroup goes under.
    const QVariant parent = d->value(keyField());
    QVariantMap inherited;
    for (const QString& f : std::as_const(m_inherited))
        inherited.insert(f, d->value(f));
    startNode(parent, inherited);
    editNode(QStringLiteral("Новая запись"));
}

// Example: dragging A onto A's grandchild makes isSelfOrDescendant(grandchild, A) true, so the
// whole drop is refused.
bool TreeWindow::canDrop(const QVariantList& keys, const QVariant& target) const {
    if (!m_model || keys.isEmpty() || target.isNull())
        return false;
    for (const QVariant& k : keys)
        if (m_model->isSelfOrDescendant(target, k))
            return false;
    return true;
}

bool TreeWindow::dropOn(const QVariantList& keys, const QVariant& target, bool copy) {
    if (!canDrop(keys, target))
        return false;
    // guarded turns a failure into an error message and returns false; rows posted before the
    // failing one stay posted.
    return ui().guarded([&] {
        data::Dataset& d = *listDataset();
        // keys is a copy, so the selection changing as locate moves the current row does not
        // disturb the loop; a key no longer found is skipped.
        for (const QVariant& key : keys) {
            if (!d.locate(keyField(), key))
                continue;
            if (copy) {
                QVariantMap copied;
                for (const QString& f : std::as_const(m_copied))
                    copied.insert(f, d.value(f));
                startNode(target, copied);
            } else {
                d.edit();
                d.setValue(m_parentField, target);
            }
            // A failed post cancels the pending insert or edit before the error goes on to
            // guarded, so the dataset does not stay in edit state.
            try {
                d.post();
            } catch (...) {
                d.cancel();
                throw;
            }
        }
    });
}

void TreeWindow::expandAll() {
    m_view->expandAll();
}

void TreeWindow::collapseAll() {
    m_view->collapseAll();
}

} // namespace forms
