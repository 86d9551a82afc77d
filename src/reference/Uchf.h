// The sites "Справочник участков": their codes, names and kinds; the reserved site 0 is neither
// changed nor deleted.
#pragma once

#include "forms/TfmDBsing.h"

namespace reference {

class TfmUch : public forms::TfmDBsing {
    Q_OBJECT
public:
    TfmUch(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);
};

void showSites(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);

} // namespace reference
