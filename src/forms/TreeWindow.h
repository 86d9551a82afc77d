// The base of every key/parent tree window (work places, territories, exemption reasons, the
// calendar reference, the report catalogue): the list window's commands over a tree of one
// dataset. A window names its dataset, its key and parent fields, its columns, the key rule of a
// new node and its record editor; the base gives new groups beside the current node and new
// subgroups under it, the record editor, deletion, dragging nodes onto another (Ctrl copies them)
// with a drop onto a node itself or anywhere under it refused, expanding and collapsing, and
// several nodes selected with the order they were selected in kept.
#pragma once

#include "forms/ListWindow.h"
#include "forms/TreeModel.h"

#include <QTreeView>

namespace forms {

namespace commands {
inline constexpr char InsertSub[] = "InsSubBtn";
}

class TreeWindow : public ListWindow {
    Q_OBJECT
public:
    TreeWindow(data::TdmS& dm, Ui& ui, QWidget* parent = nullptr);

    // ---- what a concrete window names -------------------------------------------------------
    // The dataset (opened when closed), its key and parent fields and the tree's columns.
    void setTree(data::Dataset& dataset, const QString& keyField, const QString& parentField,
                 const GridColumns& columns);
    // The key of a new node; a rule returning nothing leaves the key to the database (identity).
    using KeyRule = std::function<QVariant(const data::Dataset&)>;
    void setKeyRule(KeyRule rule) { m_keyRule = std::move(rule); }
    // The common rule: one above the largest number the field holds in the list, 0 for an empty
    // list.
    static KeyRule nextNumber(const QString& keyField);
    // The parent value of a node at the top (nothing, or the -1 some books keep there).
    void setTopParent(const QVariant& value) { m_topParent = value; }
    // Fields a new subgroup takes from the node it goes under.
    void setInheritedFields(const QStringList& fields) { m_inherited = fields; }
    // Fields a copy (a drop with Ctrl) takes from its original, besides the parent and key.
    void setCopiedFields(const QStringList& fields) { m_copied = fields; }

    TreeModel* model() const { return m_model; }
    QTreeView* view() const { return m_view; }

    // ---- commands -----------------------------------------------------------------------------
    // A new node beside the current one (under the same parent), then the record editor.
    void newGroup();
    // A new node under the current one, then the record editor.
    void newSubgroup();
    // Nodes dropped on `target`: each goes under it, or a copy of it does. A drop onto a node
    // itself or anywhere under it is refused as a whole: nothing is written and false returned.
    bool dropOn(const QVariantList& keys, const QVariant& target, bool copy);
    // Whether `keys` may be dropped on `target`.
    bool canDrop(const QVariantList& keys, const QVariant& target) const;
    // The keys of the selected nodes in the order the user selected them.
    QVariantList selectedKeys() const { return m_selectionOrder; }
    void expandAll();
    void collapseAll();

protected:
    // The record editor over the current node (in insert or edit state); the generic record
    // dialog of the record fields unless the window set its own (setRecordEditor).
    int editNode(const QString& caption);
    GridColumns viewColumns() const override;

private:
    QVariant newKey() const;
    void startNode(const QVariant& parent, const QVariantMap& values);
    void followDataset();
    void currentChanged(const QModelIndex& current);
    void selectionChanged();
    QVariant parentOfCurrent() const;

    TreeModel* m_model = nullptr;
    QTreeView* m_view;
    QString m_parentField;
    KeyRule m_keyRule;
    QVariant m_topParent;
    QStringList m_inherited, m_copied;
    QVariantList m_selectionOrder;
    QVariantList m_expanded; // keys of the expanded nodes across a re-read
    bool m_syncing = false;
};

} // namespace forms
