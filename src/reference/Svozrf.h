// The age groups "Возрастные группы": the code-list window's layout and commands over the age
// ranges in months and years.
#pragma once

#include "reference/Sprf.h"

namespace reference {

// The age groups "Возрастные группы".
class TfmSvozr : public TfmSpr {
    Q_OBJECT
public:
    TfmSvozr(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);
    ~TfmSvozr() override;
};

void showAgeGroups(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);

} // namespace reference
