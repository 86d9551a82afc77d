// "Резервная копия": a backup of the running registry into a file the user chooses, with
// progress, checked once written.
#pragma once

#include "data/TdmS.h"
#include "forms/Ui.h"

class QWidget;

namespace app {

void makeBackup(data::TdmS& dm, forms::Ui& ui, QWidget* parent);

} // namespace app
