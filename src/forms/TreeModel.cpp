/*
 * Presents a dataset as a tree for Qt views. Each row becomes a Node placed under the row whose
 * key-field text equals its parent-field text, or at the top when no such row exists or when
 * placing it there would close a loop. Nodes are owned by m_nodes and are found by dataset row
 * through m_byRow and by key text through m_byKey; each model index carries its Node pointer. A
 * reread rebuilds the whole tree. Inserted, removed and changed rows are followed in place with
 * insert, remove and move signals.
 */
#include "forms/TreeModel.h"

#include "forms/FieldText.h"

#include <algorithm>

namespace forms {

struct TreeModel::Node {
    int row = -1; // dataset row; -1 for the root
    QString key;  // key text; empty while a new row has none
    Node* parent = nullptr;
    std::vector<Node*> children; // in dataset order
    // Finds the node's position among its siblings by linear search; the root, which has no
    // parent, is at 0.
    int position() const {
        if (!parent)
            return 0;
        const auto& c = parent->children;
        return int(std::find(c.begin(), c.end(), this) - c.begin());
    }
};

TreeModel::TreeModel(data::Dataset& dataset, const QString& keyField, const QString& parentField,
                     GridColumns columns, QObject* parent)
    : QAbstractItemModel(parent), m_ds(&dataset), m_keyField(keyField), m_parentField(parentField),
      m_columns(std::move(columns)), m_root(std::make_unique<Node>()) {
    connect(&dataset, &data::Dataset::reread, this, [this] {
        beginResetModel();
        rebuild();
        endResetModel();
    });
    connect(&dataset, &data::Dataset::rowInserted, this, &TreeModel::rowInserted);
    connect(&dataset, &data::Dataset::rowRemoved, this, &TreeModel::rowRemoved);
    connect(&dataset, &data::Dataset::rowChanged, this, &TreeModel::rowChanged);
    rebuild();
}

TreeModel::~TreeModel() = default;

QString TreeModel::keyText(int row) const {
    // A missing key column or a null value gives empty text, and a node with empty key text is
    // never entered in m_byKey.
    if (m_keyCol < 0)
        return {};
    const QVariant v = m_ds->valueAt(row, m_keyCol);
    return v.isNull() ? QString() : v.toString();
}

QString TreeModel::parentText(int row) const {
    if (m_parentCol < 0)
        return {};
    const QVariant v = m_ds->valueAt(row, m_parentCol);
    return v.isNull() ? QString() : v.toString();
}

bool TreeModel::isUnder(const Node* node, const Node* ancestor) const {
    for (const Node* n = node; n; n = n->parent)
        if (n == ancestor)
            return true;
    return false;
}

TreeModel::Node* TreeModel::wantedParent(Node* node) const {
    // Example: row A names parent B, and row B names parent A. In rebuild, A comes first and B is
    // not yet attached, so A goes under B. For B, the wanted A is already under B, so B stays at
    // the top. A row that names its own key also stays at the top.
    const QString p = parentText(node->row);
    Node* up = p.isEmpty() ? nullptr : m_byKey.value(p, nullptr);
    // A parent under the node itself would close a loop: the node stands at the top.
    if (!up || isUnder(up, node))
        return m_root.get();
    return up;
}

int TreeModel::insertPosition(const Node* parent, int datasetRow) const {
    // Returns the index of the first child with a later dataset row, which keeps every child list
    // in dataset order.
    const auto& c = parent->children;
    return int(std::find_if(c.begin(), c.end(), [datasetRow](const Node* n) { return n->row > datasetRow; }) -
               c.begin());
}

void TreeModel::rebuild() {
    m_root->children.clear();
    m_nodes.clear();
    m_byRow.clear();
    m_byKey.clear();
    // The column indexes are looked up again on every rebuild. An inactive dataset leaves an empty
    // tree with both columns at -1.
    m_keyCol = m_ds && m_ds->isActive() ? m_ds->fieldIndex(m_keyField) : -1;
    m_parentCol = m_ds && m_ds->isActive() ? m_ds->fieldIndex(m_parentField) : -1;
    if (!m_ds || !m_ds->isActive())
        return;
    // Works in two passes. Every key is registered before any parent is looked up, so a row may
    // name a parent that comes later in the dataset. With duplicate keys, the later row takes the
    // m_byKey entry here.
    const int rows = m_ds->recordCount();
    m_byRow.resize(rows);
    for (int r = 0; r < rows; ++r) {
        auto n = std::make_unique<Node>();
        n->row = r;
        n->key = keyText(r);
        if (!n->key.isEmpty())
            m_byKey.insert(n->key, n.get());
        m_byRow[r] = n.get();
        m_nodes.push_back(std::move(n));
    }
    // Rows in order: each is attached under its parent unless that would close a loop.
    for (Node* n : m_byRow) {
        Node* up = wantedParent(n);
        n->parent = up;
        up->children.push_back(n);
    }
}

QModelIndex TreeModel::indexOf(const Node* node, int column) const {
    // The root maps to the invalid index, which Qt treats as the top level.
    if (!node || node == m_root.get())
        return {};
    return createIndex(node->position(), column, const_cast<Node*>(node));
}

TreeModel::Node* TreeModel::nodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_root.get();
}

void TreeModel::moveNode(Node* node, Node* to) {
    Node* from = node->parent;
    if (from == to)
        return;
    const int src = node->position();
    // dst is the position in `to` before the node leaves `from`, as beginMoveRows expects. Because
    // `to` differs from `from`, computing it again after the erase gives the same place.
    const int dst = insertPosition(to, node->row);
    beginMoveRows(indexOf(from), src, src, indexOf(to), dst);
    from->children.erase(from->children.begin() + src);
    to->children.insert(to->children.begin() + insertPosition(to, node->row), node);
    node->parent = to;
    endMoveRows();
}

void TreeModel::adoptOrphans(Node* parent) {
    if (parent->key.isEmpty())
        return;
    // Only top-level nodes are examined, because a row whose parent key was not found sits at the
    // top. The list is copied because moveNode edits the root's children. The wantedParent check
    // skips rows that would close a loop, and rows whose key text m_byKey maps to another row.
    const std::vector<Node*> tops = m_root->children;
    for (Node* n : tops)
        if (n != parent && parentText(n->row) == parent->key && wantedParent(n) == parent)
            moveNode(n, parent);
}

void TreeModel::rowInserted(int row) {
    // Without a key column there is nothing to place incrementally, so the model is reset.
    if (!m_ds || m_keyCol < 0) {
        beginResetModel();
        rebuild();
        endResetModel();
        return;
    }
    // The later rows shift down by one first, so the stored rows match the dataset before any
    // signal is sent.
    for (Node* n : m_byRow)
        if (n->row >= row)
            ++n->row;
    auto owned = std::make_unique<Node>();
    Node* n = owned.get();
    n->row = row;
    n->key = keyText(row);
    m_nodes.push_back(std::move(owned));
    m_byRow.insert(m_byRow.begin() + row, n);
    // Unlike rebuild, here an existing row keeps a duplicate key; the new row only takes a key
    // that no other node holds.
    if (!n->key.isEmpty() && !m_byKey.contains(n->key))
        m_byKey.insert(n->key, n);
    Node* up = wantedParent(n);
    const int at = insertPosition(up, row);
    beginInsertRows(indexOf(up), at, at);
    up->children.insert(up->children.begin() + at, n);
    n->parent = up;
    endInsertRows();
    // Rows that named the new key and had been sitting at the top now move under it.
    adoptOrphans(n);
}

void TreeModel::rowRemoved(int row) {
    if (row < 0 || row >= int(m_byRow.size()))
        return;
    // The dataset has already let the row go: the other nodes take their new rows first, so that
    // every signal below is sent over a model whose nodes show their own rows.
    Node* n = m_byRow[row];
    m_byRow.erase(m_byRow.begin() + row);
    for (Node* other : m_byRow)
        if (other->row > row)
            --other->row;
    // Marks the node as having no row, so data() returns nothing for it while it is still in the
    // tree.
    n->row = -1;
    // The key entry is dropped only if it points at this node, not at another row with the same
    // key.
    if (m_byKey.value(n->key) == n)
        m_byKey.remove(n->key);
    // Its children lose their parent: they go to the top.
    const std::vector<Node*> children = n->children;
    for (Node* c : children)
        moveNode(c, m_root.get());
    // The node's position is taken after its children have left. The node is then unlinked and
    // destroyed between beginRemoveRows and endRemoveRows.
    const int at = n->position();
    beginRemoveRows(indexOf(n->parent), at, at);
    n->parent->children.erase(n->parent->children.begin() + at);
    m_nodes.erase(std::find_if(m_nodes.begin(), m_nodes.end(), [n](const auto& p) { return p.get() == n; }));
    endRemoveRows();
}

void TreeModel::rowChanged(int row) {
    if (row < 0 || row >= int(m_byRow.size()))
        return;
    Node* n = m_byRow[row];
    const QString key = keyText(row);
    // Example: a row's key changes from 5 to 7. Its entry for 5 goes, and it takes 7 if that is
    // free. Its children that name 5 move to the top, or under another row keyed 5. Top-level rows
    // that name 7 come under it through adoptOrphans.
    if (key != n->key) {
        if (m_byKey.value(n->key) == n)
            m_byKey.remove(n->key);
        n->key = key;
        if (!key.isEmpty() && !m_byKey.contains(key))
            m_byKey.insert(key, n);
        // Children that named the old key lose their parent; rows that named the new one find it.
        const std::vector<Node*> children = n->children;
        for (Node* c : children)
            moveNode(c, wantedParent(c));
    }
    // The row is re-placed in any case, because its own parent field may have changed.
    moveNode(n, wantedParent(n));
    adoptOrphans(n);
    emit dataChanged(indexOf(n, 0), indexOf(n, columnCount() - 1));
}

QModelIndex TreeModel::indexOfKey(const QVariant& key) const {
    // Keys are matched as text, so a number and its string form find the same node.
    if (key.isNull() || !key.isValid())
        return {};
    return indexOf(m_byKey.value(key.toString(), nullptr));
}

QModelIndex TreeModel::indexOfRow(int datasetRow) const {
    if (datasetRow < 0 || datasetRow >= int(m_byRow.size()))
        return {};
    return indexOf(m_byRow[datasetRow]);
}

QVariant TreeModel::keyOf(const QModelIndex& index) const {
    const int r = datasetRow(index);
    // Returns the dataset's typed value, not the node's stored key text.
    return r >= 0 && m_keyCol >= 0 ? m_ds->valueAt(r, m_keyCol) : QVariant();
}

QString TreeModel::nodeKey(const QModelIndex& index) const {
    return index.isValid() ? nodeOf(index)->key : QString();
}

int TreeModel::datasetRow(const QModelIndex& index) const {
    return index.isValid() ? nodeOf(index)->row : -1;
}

bool TreeModel::isSelfOrDescendant(const QVariant& key, const QVariant& ancestor) const {
    const Node* n = m_byKey.value(key.toString(), nullptr);
    const Node* a = m_byKey.value(ancestor.toString(), nullptr);
    // True also when key equals ancestor; false when either key is unknown.
    return n && a && isUnder(n, a);
}

QVariantList TreeModel::subtreeKeys(const QVariant& key) const {
    QVariantList out;
    const Node* start = m_byKey.value(key.toString(), nullptr);
    if (!start)
        return out;
    // Walks depth-first, parent before children. Children are pushed in reverse so they come out
    // in dataset order. Example: A with children B and C, and D under B, gives A, B, D, C.
    std::vector<const Node*> stack{start};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        out.append(m_ds->valueAt(n->row, m_keyCol));
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
            stack.push_back(*it);
    }
    return out;
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column < 0 || column >= columnCount() || (parent.isValid() && parent.column() != 0))
        return {};
    const Node* p = nodeOf(parent);
    if (row < 0 || row >= int(p->children.size()))
        return {};
    return createIndex(row, column, p->children[row]);
}

QModelIndex TreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid())
        return {};
    return indexOf(nodeOf(child)->parent);
}

int TreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(nodeOf(parent)->children.size());
}

int TreeModel::columnCount(const QModelIndex&) const {
    return int(m_columns.size());
}

QVariant TreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= columnCount())
        return {};
    const int row = nodeOf(index)->row;
    // A row of -1 is a node that is being removed.
    if (row < 0)
        return {};
    if (role == Qt::UserRole)
        return m_keyCol >= 0 ? m_ds->valueAt(row, m_keyCol) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const int f = m_ds->fieldIndex(m_columns.at(index.column()).field);
    // Display and edit text comes from fieldText, trimmed. A column whose field is not in the
    // dataset shows nothing.
    return f >= 0 ? QVariant(fieldText(m_ds->valueAt(row, f)).trimmed()) : QVariant();
}

QVariant TreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole) {
        const GridColumn& c = m_columns.at(section);
        return c.caption.isEmpty() ? c.field : c.caption;
    }
    return {};
}

Qt::ItemFlags TreeModel::flags(const QModelIndex& index) const {
    // The invalid index is the area outside the items; it accepts drops, so dropping onto empty
    // space is allowed.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

Qt::DropActions TreeModel::supportedDropActions() const {
    return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions TreeModel::supportedDragActions() const {
    return Qt::MoveAction | Qt::CopyAction;
}

} // namespace forms
