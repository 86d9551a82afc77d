// The vaccination editor "Ввод/корректировка прививки": one record of the card, entered or
// corrected. Choosing the kind asks the database for the next vaccination and offers the kind's
// vaccines and next kinds; choosing a vaccine copies its dose; the result is chosen from the BCG or
// the Mantoux results by infection. "Следующая прививка" saves the record and starts the
// vaccination it planned in the same dialog.
#pragma once

#include "forms/TfmRec.h"
#include "vaccination/VaccinationEntry.h"

class QPushButton;

namespace forms {
class DbLookupCombo;
}

namespace vaccination {

class TfmPredit : public forms::TfmRec {
    Q_OBJECT
public:
    // taPr is in insert or edit mode, prepared by `entry` (startAdding or startEditing).
    TfmPredit(data::TdmS& dm, forms::Ui& ui, VaccinationEntry& entry, QWidget* parent = nullptr);

    QPushButton* nextButton() const { return m_next; }
    forms::DbLookupCombo* resultEdit() const { return m_result; }
    // "Следующая прививка": saves and starts the planned next record; a refused save shows the
    // error and leaves the record as typed.
    void saveAndStartNext();

private:
    void showResultList();

    data::TdmS& m_dm;
    VaccinationEntry& m_entry;
    QPushButton* m_next;
    forms::DbLookupCombo* m_result = nullptr;
};

// Shows the editor over the record `entry` prepared and releases it; the record is posted or
// cancelled by then.
void editVaccination(data::TdmS& dm, forms::Ui& ui, VaccinationEntry& entry, QWidget* parent);

} // namespace vaccination
