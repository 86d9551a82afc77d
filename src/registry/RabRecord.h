// The record dialog of the work places "Ввод/изменение записи": the key shown, the name and the
// organisation type of the current row; OK posts it, any other close cancels it.
#pragma once

#include "data/TdmS.h"
#include "forms/TfmRec.h"
#include "forms/Ui.h"

namespace registry {

class TfmRabRecord : public forms::TfmRec {
    Q_OBJECT
public:
    TfmRabRecord(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);
};

} // namespace registry
