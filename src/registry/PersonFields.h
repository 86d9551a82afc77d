// The fields of a person's card bound to the current person quPeople: sex, birth date, service,
// polyclinic, the coded address chosen region by district by town by street, site, work place with
// its reference and department, groups, risk groups, registration and documents; the name and
// card number too unless the window has edits of its own for them. The person editor and card
// input both show it.
#pragma once

#include "data/TdmS.h"
#include "forms/Ui.h"
#include "registry/AddressCascade.h"

#include <QList>
#include <QWidget>
#include <optional>

namespace forms {
class DataControl;
class DbCheckBox;
class DbLookupCombo;
} // namespace forms

namespace registry {

class PersonFields : public QWidget {
    Q_OBJECT
public:
    PersonFields(data::TdmS& dm, forms::Ui& ui, bool withName, QWidget* parent = nullptr);

    // The region, district, town and street selectors.
    forms::DbLookupCombo& region() const { return *m_region; }
    forms::DbLookupCombo& district() const { return *m_district; }
    forms::DbLookupCombo& town() const { return *m_town; }
    forms::DbLookupCombo& street() const { return *m_street; }

    // The selectors shown at the person's address, with the lists for it read (a correction).
    void setUpCascade();
    // Puts what the controls hold into the pending row; the first refusal's text, or empty.
    QString commit();

    // What a mouse press on "Группы риска" does: the risk-group dialog for a saved person.
    void chooseRiskGroups();
    // What "&1 - Справочник " of the work-place selector does.
    void openWorkPlaces();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void townChosen();

    data::TdmS& m_dm;
    forms::Ui& m_ui;
    AddressCascade m_cascade;
    QList<forms::DataControl*> m_controls;
    forms::DbLookupCombo* m_region = nullptr;
    forms::DbLookupCombo* m_district = nullptr;
    forms::DbLookupCombo* m_town = nullptr;
    forms::DbLookupCombo* m_street = nullptr;
    forms::DbLookupCombo* m_workPlace = nullptr;
    forms::DbCheckBox* m_risk = nullptr;
};

// For a new person whose name and birth date or policy a registered person has: whether the user
// takes the registered person instead (the new row then dropped). Its key, 0 to save the new person,
// nothing when the look-up failed and said so.
std::optional<int> registeredInstead(data::Dataset& person, forms::Ui& ui);

} // namespace registry
