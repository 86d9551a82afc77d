// The work places "Учреждения/организации": the tree of institutions and their departments,
// groups or classes over the shared work-place list, with new groups beside a row, new subgroups
// under it, the record dialog, deletion, and dragging a node under another (Ctrl copies it).
#pragma once

#include "data/TdmS.h"
#include "forms/Ui.h"

#include <QDialog>
#include <QHash>
#include <QKeySequence>
#include <functional>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace registry {

class TfmRab : public QDialog {
    Q_OBJECT
public:
    TfmRab(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);

    QTreeWidget* tree() const { return m_tree; }
    QAction* command(const QString& name) const;

    // The commands, as the menu runs them.
    void newGroup();
    void newSubgroup();
    void editRecord();
    void deleteRecord();
    // A node dropped on another: it becomes its child, or a copy of it does.
    void dropOn(int key, int parentKey, bool copy);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAction* addCommand(const QString& name, const QString& caption, QMenu* menu, std::function<void()> run,
                        const QKeySequence& key = {});
    void rebuild();
    void followDataset();
    void focusChanged();
    int recordDialog();
    bool guarded(const std::function<void()>& work);

    data::TdmS& m_dm;
    forms::Ui& m_ui;
    QTreeWidget* m_tree;
    QHash<QString, QAction*> m_commands;
    QHash<int, QTreeWidgetItem*> m_items; // by SPRRAB_ID
    bool m_building = false;
};

// Creates the work places window, shows it modally and releases it.
void showWorkPlaces(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);

} // namespace registry
