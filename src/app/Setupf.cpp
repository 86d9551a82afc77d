#include "app/Setupf.h"

#include "data/TdmS.h"
#include "forms/Ui.h"

namespace app {

TfmSetup::TfmSetup(data::TdmS& dm, forms::Ui& ui, QWidget* parent) : QDialog(parent), m_dm(dm), m_ui(ui) {
    setObjectName(QStringLiteral("TfmSetup"));
    setWindowTitle(QString::fromUtf8("Настройки программы"));
}

TfmSetup::~TfmSetup() = default;

void TfmSetup::showEvent(QShowEvent* event) { QDialog::showEvent(event); }

void TfmSetup::done(int result) { QDialog::done(result); }

} // namespace app
