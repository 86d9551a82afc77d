// The serology investigations "Серологические исследования": the series a serology result refers
// to, grouped by infection and investigation. Opened by the serology results to choose a series:
// "Выбор" writes the current series into the current result.
#pragma once

#include "forms/TfmDBsingleDev.h"

namespace vaccination {

class TfmSser : public forms::TfmDBsingleDev {
    Q_OBJECT
public:
    TfmSser(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);
};

// The series window with "Выбор" enabled, over taSser as it stands.
void chooseSeriesOfResult(data::TdmS& dm, forms::Ui& ui, QWidget* parent);

} // namespace vaccination
