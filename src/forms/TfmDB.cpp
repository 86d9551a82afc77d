/*
 * Configures the patient list frame: the grouping list commands, Filter on the search bar, F9 to
 * print, F7 and F8 to expand and collapse, and F10 added to Exit's keys (addKey, not setKey).
 */
#include "forms/TfmDB.h"

#include "forms/GroupGrid.h"

#include <QStatusBar>

namespace forms {

TfmDB::TfmDB(data::TdmS& dm, Ui& ui, QWidget* parent) : ListWindow(dm, ui, parent) {
    setObjectName(QStringLiteral("TfmDB"));
    using namespace commands;
    placeGroupingListCommands();
    placeOnBar(toolbars::Search, {Filter});
    commands().setKey(Print, Qt::Key_F9);
    commands().addKey(Exit, Qt::Key_F10);
    commands().setKey(ExpandAll, Qt::Key_F7);
    commands().setKey(CollapseAll, Qt::Key_F8);
    // The list's status bar is not shown.
    statusBar()->hide();
}

} // namespace forms
