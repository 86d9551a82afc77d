// A key/parent tree over a dataset: one node per row, under the row whose key its parent field
// holds (at the top when there is no such row, or when that would close a loop). The model
// follows the dataset row by row: an inserted row becomes a node, a removed row takes its node
// away (its children go to the top), and a row whose parent changes moves its node through the
// model's move signals, so that views keep their expanded nodes and selection; only a re-read
// builds the tree again.
#pragma once

#include "data/Dataset.h"
#include "forms/GridColumn.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QPointer>
#include <memory>
#include <vector>

namespace forms {

class TreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    TreeModel(data::Dataset& dataset, const QString& keyField, const QString& parentField,
              GridColumns columns, QObject* parent = nullptr);
    ~TreeModel() override;

    data::Dataset& dataset() const { return *m_ds; }
    const GridColumns& columns() const { return m_columns; }
    QString keyField() const { return m_keyField; }
    QString parentField() const { return m_parentField; }

    // The node of a key (column 0); invalid when no row holds it.
    QModelIndex indexOfKey(const QVariant& key) const;
    // The node of a dataset row (column 0); invalid for a row without a node.
    QModelIndex indexOfRow(int datasetRow) const;
    QVariant keyOf(const QModelIndex& index) const;
    // The key as the node holds it (its text), still there while the dataset is being re-read.
    QString nodeKey(const QModelIndex& index) const;
    int datasetRow(const QModelIndex& index) const; // -1 for none
    // Whether `key` is `ancestor` itself or stands anywhere under it.
    bool isSelfOrDescendant(const QVariant& key, const QVariant& ancestor) const;
    // The keys of a node's whole subtree, the node first.
    QVariantList subtreeKeys(const QVariant& key) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

private:
    struct Node;
    void rebuild();
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    QString keyText(int row) const;
    QString parentText(int row) const;
    // Where a node belongs now: its parent row's node, or the root.
    Node* wantedParent(Node* node) const;
    bool isUnder(const Node* node, const Node* ancestor) const;
    int insertPosition(const Node* parent, int datasetRow) const;
    void moveNode(Node* node, Node* to);
    // Nodes standing at the top only for want of their parent, which now exists: moved under it.
    void adoptOrphans(Node* parent);
    QModelIndex indexOf(const Node* node, int column = 0) const;
    Node* nodeOf(const QModelIndex& index) const;

    QPointer<data::Dataset> m_ds;
    QString m_keyField, m_parentField;
    GridColumns m_columns;
    std::unique_ptr<Node> m_root;
    std::vector<std::unique_ptr<Node>> m_nodes; // owned; one per dataset row, in no order
    std::vector<Node*> m_byRow;                 // dataset row -> node
    QHash<QString, Node*> m_byKey;              // key text -> node (rows with a key)
    int m_keyCol = -1, m_parentCol = -1;
};

} // namespace forms
