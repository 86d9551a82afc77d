// The read-only list window: a grid over one dataset with the menu, the navigator, search,
// incremental search, filter, list printing and a record dialog for inserting and editing.
// Enter views the record, Ctrl+Enter edits it, Insert inserts, Esc closes.
#pragma once

#include "forms/ListWindow.h"

namespace forms {

class TfmDBsing : public ListWindow {
    Q_OBJECT
public:
    TfmDBsing(data::TdmS& dm, Ui& ui, QWidget* parent = nullptr);

protected:
    bool windowKey(QKeyEvent* event) override;
};

} // namespace forms
