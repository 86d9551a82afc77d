/*
 * Configures the grouping-grid list window's commands and keys. It also gives the window an insert
 * that keeps the new record in the current group, and a deletion prompt asked as a plain question.
 */
#include "forms/TfmDBsingleDev.h"

#include "forms/GroupGrid.h"
#include "forms/Ui.h"

#include <QPair>
#include <QStatusBar>

namespace forms {

TfmDBsingleDev::TfmDBsingleDev(data::TdmS& dm, Ui& ui, QWidget* parent) : ListWindow(dm, ui, parent) {
    setObjectName(QStringLiteral("TfmDBsingleDev"));
    using namespace commands;
    placeGroupingListCommands();
    placeOnBar(toolbars::Search, {Browse, Locate, Filter});
    // Every window of this kind keeps the same keyboard: Insert, Ctrl+Delete, Enter, F7, F8, Esc;
    // a double click edits.
    commands().setKey(Delete, Qt::CTRL | Qt::Key_Delete);
    commands().setKey(Edit, Qt::Key_Return);
    commands().setKey(ExpandAll, Qt::Key_F7);
    commands().setKey(CollapseAll, Qt::Key_F8);
    setDoubleClickCommand(QLatin1String(Edit));
    grid().view()->setFrameShape(QFrame::NoFrame);
    statusBar()->hide();
}

void TfmDBsingleDev::doInsert() {
    data::Dataset* ds = listDataset();
    if (!ds)
        return;
    // The grouping values are read from the current row before insert(). When there is no current
    // row (-1), nothing is carried.
    QList<QPair<QString, QVariant>> carried;
    if (ds->currentRow() >= 0)
        for (const QString& field : grid().groupFields())
            carried.append({field, ds->value(field)});
    ds->insert();
    for (const auto& [field, value] : carried)
        if (!value.isNull())
            ds->setValue(field, value);
    showRecordDialog(QStringLiteral("Новая запись"));
}

bool TfmDBsingleDev::confirmDeletion() {
    // Asked through ask() rather than confirmDelete(), so under ScriptedUi it is recorded as a
    // Question and is answered by a yes() or no() step.
    return ui().ask(QString::fromUtf8(deleteConfirmation::question));
}

} // namespace forms
