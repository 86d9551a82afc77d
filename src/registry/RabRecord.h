// The record dialog of the work places "Ввод/изменение записи": the key shown, the name and the
// organisation type of the current row; OK posts it, any other close cancels it.
#pragma once

#include "data/TdmS.h"
#include "forms/TfmSingle.h"
#include "forms/Ui.h"

namespace forms {
class DbEdit;
}

namespace registry {

class TfmRabRecord : public forms::TfmSingle {
    Q_OBJECT
public:
    TfmRabRecord(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);
    void done(int result) override;

private:
    data::TdmS& m_dm;
    forms::Ui& m_ui;
    forms::DbEdit* m_name;
};

} // namespace registry
