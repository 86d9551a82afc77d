// The person editor "Ввод/корректировка личных данных": every field of the current person's card
// bound to quPeople, the coded address chosen region by district by town by street, the work
// place with its reference, the risk groups. OK posts the card (the record editor base keeps it
// open with what was typed when the post fails); any other close cancels it.
#pragma once

#include "data/TdmS.h"
#include "forms/TfmRec.h"
#include "forms/Ui.h"
#include "registry/AddressCascade.h"

namespace forms {
class DbCheckBox;
} // namespace forms

namespace registry {

class LookupBox;

class TfmPedit : public forms::TfmRec {
    Q_OBJECT
public:
    // quPeople is in insert state (a new person) or edit state (a correction).
    TfmPedit(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);

    // The region, district, town and street selectors.
    LookupBox& region() const { return *m_region; }
    LookupBox& district() const { return *m_district; }
    LookupBox& town() const { return *m_town; }
    LookupBox& street() const { return *m_street; }

    // What a mouse press on "Группы риска" does: the risk-group dialog for a saved person.
    void chooseRiskGroups();
    // What "&1 - Справочник " of the work-place selector does.
    void openWorkPlaces();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpCascade();
    void townChosen();

    data::TdmS& m_dm;
    forms::Ui& m_ui;
    AddressCascade m_cascade;
    LookupBox* m_region = nullptr;
    LookupBox* m_district = nullptr;
    LookupBox* m_town = nullptr;
    LookupBox* m_street = nullptr;
    LookupBox* m_workPlace = nullptr;
    forms::DbCheckBox* m_risk = nullptr;
};

} // namespace registry
