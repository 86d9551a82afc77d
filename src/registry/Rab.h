// The work places "Учреждения/организации": the tree of institutions and their departments,
// groups or classes over the shared work-place list, on the tree window base: new groups beside a
// row, new subgroups under it (of the same organisation type), the record dialog, deletion, and
// dragging a node under another (Ctrl copies it), never under itself.
#pragma once

#include "data/TdmS.h"
#include "forms/TreeWindow.h"
#include "forms/Ui.h"

namespace registry {

class TfmRab : public forms::TreeWindow {
    Q_OBJECT
public:
    TfmRab(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);
};

// Creates the work places window, shows it modally and releases it.
void showWorkPlaces(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);

} // namespace registry
