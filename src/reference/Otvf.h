// The reasons for not being vaccinated "Причины непривитости": a tree of diseases and their
// groups; exemptions name them.
#pragma once

#include "forms/TreeWindow.h"

namespace reference {

class TfmOtv : public forms::TreeWindow {
    Q_OBJECT
public:
    TfmOtv(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);
};

void showReasons(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);

} // namespace reference
