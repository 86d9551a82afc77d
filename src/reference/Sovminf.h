// The compatible infections "Совместимые инфекции": pairs of infections whose vaccinations may be
// combined, grouped by the first infection.
#pragma once

#include "forms/TfmDBsingleDev.h"

namespace reference {

class TfmSovm : public forms::TfmDBsingleDev {
    Q_OBJECT
public:
    TfmSovm(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);
    ~TfmSovm() override;
    static QString recordCaption() { return QStringLiteral("Ввод/кооректировка организации"); }
};

void showCompatible(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);

} // namespace reference
