/*
 * Arranges a dataset model's rows into a grouped, sorted and filtered tree without copying values.
 * Each column's values are reduced to integer ranks, cached per column until the source changes.
 * build() filters the rows, stable-sorts their indexes by the ranks of the grouping columns and
 * then the sort keys, and cuts runs of equal group ranks into nested nodes. Every index stores its
 * parent node plus one as internal id, so index(), parent(), sourceRow() and indexOfSourceRow()
 * move between tree positions, display positions and dataset rows by plain lookups. Changing
 * grouping, sorting or the filter, or a reset, row insertion, row removal or layout change in the
 * source, resets the whole model.
 */
#include "forms/GroupModel.h"

#include "data/FieldValues.h"
#include "forms/FieldText.h"

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace forms {

namespace {

// A type that is neither a number nor a date or date-time is ranked by its text through the
// collator; the others are ranked by numericKey.
bool isTextType(QMetaType::Type t) {
    return !data::fields::isNumber(t) && t != QMetaType::QDate && t != QMetaType::QDateTime;
}

double numericKey(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return double(v.toDate().toJulianDay());
    case QMetaType::QDateTime:
        return double(v.toDateTime().toMSecsSinceEpoch());
    case QMetaType::QString: {
        // A date kept as ISO text by the embedded engine.
        const QString s = v.toString();
        // Text longer than 10 characters is read as a date-time from its first 19 characters, and
        // shorter text as a date alone; when neither parses, the text is read as a number, and
        // text that is no number gives 0.
        const QDateTime dt = QDateTime::fromString(
            s.left(19), s.size() > 10 ? QStringLiteral("yyyy-MM-dd hh:mm:ss") : QStringLiteral("yyyy-MM-dd"));
        if (dt.isValid())
            return double(dt.toMSecsSinceEpoch());
        return s.toDouble();
    }
    default:
        return v.toDouble();
    }
}

} // namespace

// Null cells keep rank -1, so they come before every value in ascending order; a column with no
// field behind it, or an empty model, leaves every rank at -1.
QVector<int> columnRanks(const DatasetModel& model, int column) {
    const int n = model.rowCount();
    QVector<int> ranks(n, -1);
    const int f = model.fieldColumn(column);
    if (f < 0 || n == 0)
        return ranks;
    const data::Dataset& ds = model.dataset();
    const QMetaType::Type type = ds.fieldType(f);

    if (isTextType(type)) {
        // Distinct texts first: a grouping column has few, and the collation runs over them only.
        QHash<QString, int> distinctOf;
        QStringList distinct;
        QVector<int> ofRow(n, -1);
        for (int r = 0; r < n; ++r) {
            const QVariant v = ds.valueAt(r, f);
            if (v.isNull())
                continue;
            const QString s = v.toString();
            auto it = distinctOf.constFind(s);
            if (it == distinctOf.constEnd()) {
                it = distinctOf.insert(s, int(distinct.size()));
                distinct.append(s);
            }
            ofRow[r] = *it;
        }
        // A sort key is made once per distinct text, so the sort compares precomputed keys instead
        // of collating the strings again on every comparison.
        QCollator collator(QLocale(QLocale::Russian, QLocale::Russia));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<QCollatorSortKey> keys;
        keys.reserve(distinct.size());
        for (const QString& s : distinct)
            keys.push_back(collator.sortKey(s));
        std::vector<int> byOrder(distinct.size());
        std::iota(byOrder.begin(), byOrder.end(), 0);
        // The stable sort keeps first-seen order among texts the collator calls equal.
        std::stable_sort(byOrder.begin(), byOrder.end(),
                         [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
        QVector<int> rankOf(distinct.size());
        int rank = 0;
        // The rank grows only where two neighbours in sorted order differ, so texts the collator
        // calls equal share a rank. Example: rows b, X, x, null with X and x equal under the
        // collator give distinct texts b, X, x, sorted X, x, b, so the ranks are 1, 0, 0, -1.
        for (size_t i = 0; i < byOrder.size(); ++i) {
            if (i > 0 && keys[size_t(byOrder[i - 1])].compare(keys[size_t(byOrder[i])]) != 0)
                ++rank;
            rankOf[byOrder[i]] = rank;
        }
        for (int r = 0; r < n; ++r)
            if (ofRow[r] >= 0)
                ranks[r] = rankOf[ofRow[r]];
        return ranks;
    }

    // Numbers and dates: (key, row) pairs are sorted and each new key takes the next rank.
    // Example: values 5, null, 3, 5 sort to (3,2), (5,0), (5,3), so the ranks are 1, -1, 0, 1.
    std::vector<std::pair<double, int>> keyed;
    keyed.reserve(size_t(n));
    for (int r = 0; r < n; ++r) {
        const QVariant v = ds.valueAt(r, f);
        if (!v.isNull())
            keyed.emplace_back(numericKey(v), r);
    }
    std::sort(keyed.begin(), keyed.end());
    int rank = -1;
    for (size_t i = 0; i < keyed.size(); ++i) {
        if (i == 0 || keyed[i].first != keyed[i - 1].first)
            ++rank;
        ranks[keyed[i].second] = rank;
    }
    return ranks;
}

// A reset, inserted or removed rows, or a layout change rebuilds everything; a plain change of
// values only clears the ranks and repaints.
GroupModel::GroupModel(DatasetModel& source, QObject* parent) : QAbstractItemModel(parent), m_src(&source) {
    auto regroup = [this] {
        sourceChanged();
    };
    connect(m_src, &QAbstractItemModel::modelReset, this, regroup);
    connect(m_src, &QAbstractItemModel::rowsInserted, this, regroup);
    connect(m_src, &QAbstractItemModel::rowsRemoved, this, regroup);
    connect(m_src, &QAbstractItemModel::layoutChanged, this, regroup);
    connect(m_src, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                // A value typed into a row is shown at once; the row moves to its group when the
                // dataset is read again.
                m_ranks.clear();
                // Each changed dataset row is repainted across all columns at its current place;
                // rows that are not shown give an invalid index and are skipped.
                for (int r = from.row(); r <= to.row(); ++r) {
                    const QModelIndex a = indexOfSourceRow(r, 0);
                    if (a.isValid())
                        emit dataChanged(a, a.siblingAtColumn(columnCount() - 1));
                }
            });
    build();
}

// Ranks are computed on first use per column and cached in the mutable hash, which lets this const
// method fill it; sourceChanged and value edits empty the cache.
const QVector<int>& GroupModel::ranks(int column) const {
    auto it = m_ranks.find(column);
    if (it == m_ranks.end())
        it = m_ranks.insert(column, columnRanks(*m_src, column));
    return *it;
}

void GroupModel::setGroupColumns(const QList<int>& columns) {
    m_groups = columns;
    rebuild();
}

void GroupModel::setSortKeys(const QList<SortKey>& keys) {
    m_sort = keys;
    rebuild();
}

void GroupModel::setRowFilter(std::function<bool(int)> accept) {
    m_filter = std::move(accept);
    rebuild();
}

// A full reset: indexes handed out before are invalid afterwards, because node ids and positions
// are numbered again.
void GroupModel::rebuild() {
    beginResetModel();
    build();
    endResetModel();
}

void GroupModel::sourceChanged() {
    // The rows themselves changed: every rank is computed again when it is next needed.
    m_ranks.clear();
    rebuild();
}

void GroupModel::build() {
    m_nodes.clear();
    m_top.clear();
    m_order.clear();
    m_leafOf.clear();
    // m_posOf covers every dataset row and stays -1 for rows the filter drops; m_order starts in
    // dataset order, which the stable sort below keeps for ties.
    const int n = m_src ? m_src->rowCount() : 0;
    m_posOf = QVector<int>(n, -1);
    m_order.reserve(n);
    for (int r = 0; r < n; ++r)
        if (!m_filter || m_filter(r))
            m_order.append(r);

    // The sort: grouping columns first (in their own order, descending where a sort key says
    // so), then the sort keys; ties keep the dataset's order.
    struct Key {
        const QVector<int>* ranks;
        bool descending;
    };
    std::vector<Key> keys;
    // A grouping column is descending only when a sort key names the same column; when several do,
    // the last one wins.
    for (int g : m_groups) {
        bool desc = false;
        for (const SortKey& s : m_sort)
            if (s.column == g)
                desc = s.order == Qt::DescendingOrder;
        keys.push_back({&ranks(g), desc});
    }
    // Sort keys on grouping columns are already in the list; keys whose column lies outside the
    // source's columns are skipped.
    for (const SortKey& s : m_sort)
        if (!m_groups.contains(s.column) && s.column >= 0 && s.column < m_src->columnCount())
            keys.push_back({&ranks(s.column), s.order == Qt::DescendingOrder});
    // Rows compare key by key and the first differing rank decides, reversed for descending keys;
    // rows equal on every key return false and keep their order.
    if (!keys.empty())
        std::stable_sort(m_order.begin(), m_order.end(), [&keys](int a, int b) {
            for (const Key& k : keys) {
                const int ra = (*k.ranks)[a], rb = (*k.ranks)[b];
                if (ra != rb)
                    return k.descending ? ra > rb : ra < rb;
            }
            return false;
        });
    // The inverse of m_order, which indexOfSourceRow reads to find a row's place.
    for (int i = 0; i < m_order.size(); ++i)
        m_posOf[m_order[i]] = i;

    // Without grouping there are no nodes and m_leafOf stays empty, so data rows hang directly
    // under the root.
    if (m_groups.isEmpty())
        return;
    m_leafOf = QVector<int>(m_order.size(), -1);
    // Runs of equal ranks become groups, level by level.
    std::function<void(int, int, int, int)> level = [&](int parent, int depth, int first, int end) {
        // Scans [first, end) of m_order for runs of equal rank in this level's column; since the
        // sort put grouping columns first, each run is one group. Example: ranks 0, 0, 1, 1, 1
        // give two nodes, first 0 with count 2 and first 2 with count 3.
        const QVector<int>& rk = ranks(m_groups[depth]);
        int i = first;
        while (i < end) {
            int j = i + 1;
            while (j < end && rk[m_order[j]] == rk[m_order[i]])
                ++j;
            Node node;
            node.parent = parent;
            node.level = depth;
            node.first = i;
            node.count = j - i;
            node.column = m_groups[depth];
            node.keyRow = m_order[i];
            const int id = int(m_nodes.size());
            // A node's id is its index in m_nodes; it is appended to its parent's children (or to
            // m_top) before being pushed, and its place in that list becomes indexInParent.
            QVector<int>& siblings = parent < 0 ? m_top : m_nodes[size_t(parent)].children;
            node.indexInParent = int(siblings.size());
            siblings.append(id);
            m_nodes.push_back(node);
            // Inner levels recurse over the same run; on the last level every position of the run
            // records this node as its leaf, which indexOfSourceRow reads.
            if (depth + 1 < m_groups.size())
                level(id, depth + 1, i, j);
            else
                for (int k = i; k < j; ++k)
                    m_leafOf[k] = id;
            i = j;
        }
    };
    level(-1, 0, 0, int(m_order.size()));
}

// The root (-1) holds groups whenever grouping is on; a node holds further groups unless it is on
// the innermost level.
bool GroupModel::childrenAreGroups(int node) const {
    if (m_groups.isEmpty())
        return false;
    return node < 0 || m_nodes[size_t(node)].level < m_groups.size() - 1;
}

// A node whose children are data rows has count of them, at positions first to first + count - 1
// of m_order.
int GroupModel::childCount(int node) const {
    if (childrenAreGroups(node))
        return node < 0 ? int(m_top.size()) : int(m_nodes[size_t(node)].children.size());
    return node < 0 ? int(m_order.size()) : m_nodes[size_t(node)].count;
}

// Every index stores its parent node plus one as internal id, so 0 means the root.
int GroupModel::parentNodeOf(const QModelIndex& index) const {
    return index.isValid() ? int(index.internalId()) - 1 : -1;
}

// An index is a group row exactly when its parent's children are groups; its row then picks the
// node from that list.
int GroupModel::nodeOf(const QModelIndex& index) const {
    if (!index.isValid())
        return -1;
    const int p = parentNodeOf(index);
    if (!childrenAreGroups(p))
        return -1;
    const QVector<int>& list = p < 0 ? m_top : m_nodes[size_t(p)].children;
    return index.row() < list.size() ? list[index.row()] : -1;
}

bool GroupModel::isGroup(const QModelIndex& index) const {
    return nodeOf(index) >= 0;
}

// A data row's position in m_order is its parent leaf's first position plus its row. Example: a
// leaf with first 2 and row 1 gives position 3, so the dataset row m_order[3].
int GroupModel::sourceRow(const QModelIndex& index) const {
    if (!index.isValid() || isGroup(index))
        return -1;
    const int p = parentNodeOf(index);
    const int pos = (p < 0 ? 0 : m_nodes[size_t(p)].first) + index.row();
    return pos < m_order.size() ? m_order[pos] : -1;
}

// The inverse of sourceRow: the row's position minus its leaf's first position is its row under
// that leaf; without grouping the leaf is -1 and the internal id 0, a row under the root.
QModelIndex GroupModel::indexOfSourceRow(int row, int column) const {
    if (row < 0 || row >= m_posOf.size() || m_posOf[row] < 0)
        return {};
    const int pos = m_posOf[row];
    const int leaf = m_leafOf.isEmpty() ? -1 : m_leafOf[pos];
    const int first = leaf < 0 ? 0 : m_nodes[size_t(leaf)].first;
    return createIndex(pos - first, column, quintptr(leaf + 1));
}

int GroupModel::groupCount(const QModelIndex& index) const {
    const int n = nodeOf(index);
    return n < 0 ? 0 : m_nodes[size_t(n)].count;
}

int GroupModel::groupLevel(const QModelIndex& index) const {
    const int n = nodeOf(index);
    return n < 0 ? -1 : m_nodes[size_t(n)].level;
}

QString GroupModel::groupText(const QModelIndex& index) const {
    const int n = nodeOf(index);
    if (n < 0)
        return {};
    const Node& node = m_nodes[size_t(n)];
    const QString caption = m_src->headerData(node.column, Qt::Horizontal).toString();
    QString value = m_src->text(node.keyRow, node.column);
    // Check columns show the group's value as True or False from the raw value instead of the
    // column's text.
    if (m_src->columns().at(node.column).show == GridColumn::Show::Check)
        value = isChecked(m_src->rawValue(node.keyRow, node.column)) ? QStringLiteral("True")
                                                                     : QStringLiteral("False");
    QString text = caption + QStringLiteral(" : ") + value;
    // The number of rows in the group is appended only for columns whose groupCount is set.
    if (m_src->columns().at(node.column).groupCount)
        text += QStringLiteral(" (Всего: %1 чел.)").arg(node.count);
    return text;
}

// Parents that are data rows and rows past the parent's child count give an invalid index, so only
// group rows have children.
QModelIndex GroupModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= columnCount())
        return {};
    int p = -1;
    if (parent.isValid()) {
        p = nodeOf(parent);
        if (p < 0)
            return {};
    }
    if (row >= childCount(p))
        return {};
    return createIndex(row, column, quintptr(p + 1));
}

// A group node's own index is made again from its stored place: row indexInParent under its
// parent, in column 0.
QModelIndex GroupModel::parent(const QModelIndex& child) const {
    const int p = parentNodeOf(child);
    if (p < 0)
        return {};
    const Node& node = m_nodes[size_t(p)];
    return createIndex(node.indexInParent, 0, quintptr(node.parent + 1));
}

int GroupModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return childCount(-1);
    // Only the first column of a group row has children.
    if (parent.column() != 0)
        return 0;
    const int n = nodeOf(parent);
    return n < 0 ? 0 : childCount(n);
}

int GroupModel::columnCount(const QModelIndex&) const {
    return m_src ? m_src->columnCount() : 0;
}

bool GroupModel::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

QVariant GroupModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int n = nodeOf(index);
    // Group rows answer only display text (in column 0 alone), a bold font and their own roles;
    // SourceRowRole gives -1 to mark them as groups.
    if (n >= 0) {
        switch (role) {
        case Qt::DisplayRole:
            return index.column() == 0 ? QVariant(groupText(index)) : QVariant();
        case Qt::FontRole: {
            QFont f;
            f.setBold(true);
            return f;
        }
        case GroupLevelRole:
            return m_nodes[size_t(n)].level;
        case GroupCountRole:
            return m_nodes[size_t(n)].count;
        case SourceRowRole:
            return -1;
        default:
            return {};
        }
    }
    const int row = sourceRow(index);
    if (row < 0)
        return {};
    if (role == SourceRowRole)
        return row;
    if (role == GroupLevelRole)
        return -1;
    // Every other role of a data row is passed to the source's cell in the same column.
    return m_src->data(m_src->index(row, index.column()), role);
}

QVariant GroupModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return m_src->headerData(section, orientation, role);
}

Qt::ItemFlags GroupModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace forms
