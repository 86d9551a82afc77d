// The reporting period dialog "Установка отчетного периода": the first and last day that reports
// and filters use, kept in the run values until the program ends.
#pragma once

#include <QDialog>

namespace data {
struct RunValues;
}
namespace forms {
class Ui;
}

namespace app {

class DatePicker;

class TfmPeriod : public QDialog {
    Q_OBJECT
public:
    // The pickers show the run's current period.
    TfmPeriod(forms::Ui& ui, data::RunValues& run, QWidget* parent = nullptr);

    DatePicker* beginPicker() const { return m_begin; }
    DatePicker* endPicker() const { return m_end; }

    // OK: both dates become the period as entered, even an end before the beginning. A box that
    // holds no date keeps the dialog open with a message.
    void done(int result) override;

private:
    forms::Ui& m_ui;
    data::RunValues& m_run;
    DatePicker* m_begin;
    DatePicker* m_end;
};

} // namespace app
