// The serology results "Серология" of the person loaded in quPeople: each a date, a virus type and
// an entry of the serology series, which fixes the infection, the investigation, the titre and
// the description. The series is chosen in the series window in selection mode.
#pragma once

#include "vaccination/PersonRecordsWindow.h"

namespace vaccination {

class TfmSerol : public PersonRecordsWindow {
    Q_OBJECT
public:
    // The series window in selection mode, positioned on the result's series; its "Выбор" writes
    // the series into the result.
    using SeriesChooser = std::function<void(data::TdmS&, forms::Ui&, QWidget* parent)>;
    TfmSerol(data::TdmS& dm, forms::Ui& ui, SeriesChooser chooseSeries, QWidget* parent = nullptr);

    // The "Код" button of the record: the series window positioned on the record's series.
    void chooseSeries();

protected:
    void showRecord() override;

private:
    SeriesChooser m_chooseSeries;
};

void showSerology(data::TdmS& dm, forms::Ui& ui, QWidget* parent);

} // namespace vaccination
