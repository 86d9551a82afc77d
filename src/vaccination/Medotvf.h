// The exemptions "Медотводы": the periods in which the person loaded in quPeople must not be
// vaccinated, each against an infection or a single kind, with its type and reason.
#pragma once

#include "vaccination/PersonRecordsWindow.h"

namespace vaccination {

class TfmMedotv : public PersonRecordsWindow {
    Q_OBJECT
public:
    TfmMedotv(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);

protected:
    void showRecord() override;
};

void showExemptions(data::TdmS& dm, forms::Ui& ui, QWidget* parent);

} // namespace vaccination
