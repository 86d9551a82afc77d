// The person editor "Ввод/корректировка личных данных": every field of the current person's card
// bound to quPeople, the coded address chosen region by district by town by street, the work
// place with its reference, the risk groups. OK posts the card; any other close cancels it. A new
// person who seems registered already is pointed out before saving.
#pragma once

#include "data/TdmS.h"
#include "forms/TfmSingle.h"
#include "forms/Ui.h"
#include "registry/PersonFields.h"

namespace registry {

class TfmPedit : public forms::TfmSingle {
    Q_OBJECT
public:
    // quPeople is in insert state (a new person) or edit state (a correction).
    TfmPedit(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);

    PersonFields& fields() const { return *m_fields; }
    forms::DbLookupCombo& region() const { return m_fields->region(); }
    forms::DbLookupCombo& district() const { return m_fields->district(); }
    forms::DbLookupCombo& town() const { return m_fields->town(); }
    forms::DbLookupCombo& street() const { return m_fields->street(); }
    void chooseRiskGroups() { m_fields->chooseRiskGroups(); }
    void openWorkPlaces() { m_fields->openWorkPlaces(); }

    void done(int result) override;

private:
    data::TdmS& m_dm;
    forms::Ui& m_ui;
    PersonFields* m_fields;
};

} // namespace registry
