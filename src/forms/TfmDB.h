// The patient list's frame: a grouping grid with a band, the menu and tool bars with the list's
// commands, the delete confirmation, list printing and a hidden status bar. The patient list
// adds its own commands and keys and gives the actions of insert, edit, delete and filter.
#pragma once

#include "forms/ListWindow.h"

namespace forms {

class TfmDB : public ListWindow {
    Q_OBJECT
public:
    TfmDB(data::TdmS& dm, Ui& ui, QWidget* parent = nullptr);
};

} // namespace forms
