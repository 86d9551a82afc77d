#include "forms/TfmDB.h"

#include "forms/GroupGrid.h"

#include <QAction>
#include <QStatusBar>

namespace forms {

TfmDB::TfmDB(data::TdmS& dm, Ui& ui, QWidget* parent) : ListWindow(dm, ui, parent) {
    setObjectName(QStringLiteral("TfmDB"));
    using namespace commands;
    const auto s = [](const char* n) {
        return QString::fromUtf8(n);
    };
    placeGroupingListCommands();
    placeOnBar(s(toolbars::Search), {s(Filter)});
    command(s(Print))->setShortcut(QKeySequence(Qt::Key_F9));
    command(s(Exit))->setShortcut(QKeySequence(Qt::Key_Escape));
    bindKey(Qt::Key_F9, Qt::NoModifier, s(Print));
    bindKey(Qt::Key_F10, Qt::NoModifier, s(Exit));
    bindKey(Qt::Key_F7, Qt::NoModifier, s(ExpandAll));
    bindKey(Qt::Key_F8, Qt::NoModifier, s(CollapseAll));
    // The list's status bar is not shown.
    statusBar()->hide();
}

} // namespace forms
