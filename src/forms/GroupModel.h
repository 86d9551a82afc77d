// The grouping grid's model: the rows of a dataset model arranged into nested groups (one level
// per grouping column) with a count on every group row, sorted by several columns with the
// Russian collation, and narrowed by a row filter. It keeps row indexes only: grouping a large
// list compares small integer ranks, never copies of the values.
#pragma once

#include "forms/DatasetModel.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QVector>
#include <functional>

namespace forms {

class GroupModel : public QAbstractItemModel {
    Q_OBJECT
public:
    struct SortKey {
        int column = 0; // a column of the dataset model
        Qt::SortOrder order = Qt::AscendingOrder;
    };
    // A group row's own roles: its level (0 outermost) and the number of rows under it.
    enum Role { GroupLevelRole = Qt::UserRole + 1, GroupCountRole, SourceRowRole };

    explicit GroupModel(DatasetModel& source, QObject* parent = nullptr);
    DatasetModel& source() const { return *m_src; }

    // Grouping columns, outermost first (columns of the dataset model).
    void setGroupColumns(const QList<int>& columns);
    const QList<int>& groupColumns() const { return m_groups; }
    void setSortKeys(const QList<SortKey>& keys);
    const QList<SortKey>& sortKeys() const { return m_sort; }
    // Rows for which the predicate is false are not shown; an empty predicate shows every row.
    void setRowFilter(std::function<bool(int sourceRow)> accept);
    bool hasRowFilter() const { return bool(m_filter); }

    // The number of data rows shown (what the footer counts).
    int shownRows() const { return int(m_order.size()); }
    // Data rows in display order (groups expanded), as dataset rows.
    const QVector<int>& displayOrder() const { return m_order; }
    bool isGroup(const QModelIndex& index) const;
    int sourceRow(const QModelIndex& index) const;                     // -1 for a group row
    QModelIndex indexOfSourceRow(int sourceRow, int column = 0) const; // invalid when not shown
    // "Участок : Первый (Всего: 25 чел.)": a group row's text as the grid and the printout show it.
    QString groupText(const QModelIndex& index) const;
    int groupCount(const QModelIndex& index) const;
    int groupLevel(const QModelIndex& index) const; // -1 for a data row

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Builds the groups again over the same rows.
    void rebuild();
    // The source's rows changed: ranks and groups are made again.
    void sourceChanged();

private:
    struct Node {
        int parent = -1; // -1: under the root
        int level = 0;
        int indexInParent = 0;
        int first = 0; // range in m_order
        int count = 0;
        int column = 0;        // the grouping column of this level
        int keyRow = 0;        // a dataset row that carries the group's value
        QVector<int> children; // child groups; empty on the innermost level
    };
    const QVector<int>& ranks(int column) const;
    void build();
    int nodeOf(const QModelIndex& index) const; // the group node an index is, or -1
    int parentNodeOf(const QModelIndex& index) const;
    bool childrenAreGroups(int node) const;
    int childCount(int node) const;

    QPointer<DatasetModel> m_src;
    QList<int> m_groups;
    QList<SortKey> m_sort;
    std::function<bool(int)> m_filter;
    QVector<int> m_order;  // dataset rows in display order
    QVector<int> m_posOf;  // dataset row -> position in m_order, -1 when hidden
    QVector<int> m_leafOf; // position in m_order -> innermost group node, -1 without grouping
    std::vector<Node> m_nodes;
    QVector<int> m_top;                       // top-level group nodes
    mutable QHash<int, QVector<int>> m_ranks; // per column, rank of each dataset row
};

// The rank of every row of one column: equal values share a rank, ranks follow the column's
// order (texts by the Russian collation, ignoring case; numbers and dates by value; empty first).
QVector<int> columnRanks(const DatasetModel& model, int column);

} // namespace forms
