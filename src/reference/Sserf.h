// The serology investigations "Серологические исследования": the series of serology results,
// grouped by infection and kind of investigation; in selection mode "Выбор" gives the current
// serology result its series.
#pragma once

#include "forms/TfmDBsingleDev.h"

namespace reference {

class TfmSser : public forms::TfmDBsingleDev {
    Q_OBJECT
public:
    TfmSser(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);
    static QString recordCaption() { return QStringLiteral("Ввод/кооректировка организации"); }
    // Selection mode for the serology results: stands on the series the current result holds;
    // "Выбор" writes the chosen series into it.
    void chooseForResult();
};

void showSeries(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);
// The series of the current serology result (taSerol) chosen in the window.
void chooseSeries(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);

} // namespace reference
