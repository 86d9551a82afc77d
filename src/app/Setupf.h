// The owner-settings dialog "Настройки программы": the medical institution that runs the program
// and its settlement, kept in the database's owner record and copied into the run values on OK.
#pragma once

#include <QDialog>

class QComboBox;

namespace data {
class TdmS;
}
namespace forms {
class Ui;
}

namespace app {

class TfmSetup : public QDialog {
    Q_OBJECT
public:
    TfmSetup(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);
    ~TfmSetup() override;

    // OK posts the owner record and sets the owner run values; any other close cancels the edit.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    data::TdmS& m_dm;
    forms::Ui& m_ui;
};

} // namespace app
