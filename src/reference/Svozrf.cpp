// The age groups "Возрастные группы".
#include "reference/Svozrf.h"

#include "data/TdmS.h"
#include "forms/Ui.h"

namespace reference {

TfmSvozr::TfmSvozr(data::TdmS& dm, forms::Ui& ui, QWidget* parent) : TfmSpr(dm, ui, AgeGroups{}, parent) {
    setObjectName(QStringLiteral("TfmSvozr"));
    setWindowTitle(QStringLiteral("Возрастные группы"));
}

// Closing the age-group table here leaves it closed for the next user of the data module, whatever
// the window did with it.
TfmSvozr::~TfmSvozr() {
    dm().taS_vozr().close();
}

void showAgeGroups(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    TfmSvozr window(dm, ui, parent);
    ui.exec(window);
}

} // namespace reference
