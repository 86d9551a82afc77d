#include "forms/TfmDBsing.h"

#include "forms/GroupGrid.h"

#include <QKeyEvent>
#include <QStatusBar>
#include <QTreeView>

namespace forms {

TfmDBsing::TfmDBsing(data::TdmS& dm, Ui& ui, QWidget* parent) : ListWindow(dm, ui, parent) {
    setObjectName(QStringLiteral("TfmDBsing"));
    using namespace commands;
    place(menus::File, {Print, Exit});
    placeNavigationAndEditing();
    place(menus::Search, {Locate, IncSearch, Filter});
    placeOnBar(toolbars::Search, {Browse, Locate, IncSearch, Filter});
    placeOnBar(toolbars::File, {Print, Exit});
    // Ctrl+Enter edits, Enter views (with Shift or Alt too: see windowKey), Insert inserts.
    commands().setKey(Edit, Qt::CTRL | Qt::Key_Return);
    commands().setKey(Browse, Qt::Key_Return);
    // The plain grid: no group panel; rows are selected whole.
    grid().setGroupPanelVisible(false);
    grid().setFooterColumn(-1);
}

bool TfmDBsing::windowKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Exactly Ctrl edits; Enter alone, or with Shift or Alt, views.
        const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                                 Qt::AltModifier | Qt::MetaModifier);
        run(QString::fromLatin1(mods == Qt::ControlModifier ? commands::Edit : commands::Browse));
        return true;
    }
    return ListWindow::windowKey(event);
}

} // namespace forms
