// The administrative-territorial division "Административно-территориальное деление": the tree of
// districts, each possibly divided further; new districts are numbered above the protected ones.
#pragma once

#include "forms/TreeWindow.h"

namespace reference {

class TfmAdm : public forms::TreeWindow {
    Q_OBJECT
public:
    TfmAdm(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);
};

void showTerritories(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);

} // namespace reference
