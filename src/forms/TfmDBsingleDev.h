// The grouping-grid list window: the list dataset in a grouping grid with the same menu family as
// TfmDBsing plus expand and collapse all. Insert inserts (into the current record's group),
// Ctrl+Delete deletes, Enter or a double click edits, F7 and F8 expand and collapse all, Esc closes.
#pragma once

#include "forms/ListWindow.h"

namespace forms {

class TfmDBsingleDev : public ListWindow {
    Q_OBJECT
public:
    TfmDBsingleDev(data::TdmS& dm, Ui& ui, QWidget* parent = nullptr);

protected:
    bool confirmDeletion() override;
    // A new record starts in the group it was asked for from: it takes the grouping columns'
    // values of the current record.
    void doInsert() override;
};

} // namespace forms
