// The owner-settings dialog "Настройки программы": the medical institution that runs the program
// and its settlement, kept in the database's owner record and copied into the run values on OK.
#pragma once

#include "forms/TfmRec.h"

#include <functional>

class QToolButton;

namespace data {
class TdmS;
}
namespace forms {
class DbLookupCombo;
class DbText;
class Ui;
} // namespace forms

namespace app {

class TfmSetup : public forms::TfmRec {
    Q_OBJECT
public:
    TfmSetup(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);
    ~TfmSetup() override;

    forms::DbLookupCombo* districtChooser() const { return m_district; }
    forms::DbLookupCombo* settlementChooser() const { return m_settlement; }
    QToolButton* orgButton() const { return m_orgButton; }

    // What the button of "Код ЛПУ" opens: the organizations window in its selection mode, which
    // ends by calling chooseOrganization. Without one, the organizations window is opened for choice.
    void setOrganizationChooser(std::function<void(TfmSetup&)> chooser) { m_orgChooser = std::move(chooser); }
    // The owner becomes this organization at once: the record is written and read again, so
    // that the organization's own columns show, and the dialog goes on editing it.
    void chooseOrganization(const QVariant& orgId);

protected:
    void showEvent(QShowEvent* event) override;
    // OK writes the owner record (the base commits, posts under the guard and keeps the dialog
    // open with the typed values on failure) and only then sets the owner run values.
    bool checkRecord() override;
    void recordSaved() override;

private:
    void prepare();
    void startEdit();
    void districtChosen(const QString& code);
    void pickOrganization();

    data::TdmS& m_dm;
    forms::Ui& m_ui;
    forms::DbText* m_orgId = nullptr;
    QToolButton* m_orgButton = nullptr;
    forms::DbLookupCombo* m_district = nullptr;
    forms::DbLookupCombo* m_settlement = nullptr;
    std::function<void(TfmSetup&)> m_orgChooser;
    QString m_savedCity; // the owner's values as posted
    int m_savedOrg = 0;
};

} // namespace app
