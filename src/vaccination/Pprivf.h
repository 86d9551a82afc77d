// The vaccination card "Прививки": every vaccination of the person loaded in quPeople, grouped by
// infection. "Добавить" carries the plan of the latest vaccination of the selected row's infection
// into a new record and opens the vaccination editor; "Изменить" opens it on the current record.
#pragma once

#include "vaccination/PersonRecordsWindow.h"

#include <memory>

class QLabel;

namespace vaccination {
class PersonForecast;
}

namespace vaccination {

class TfmPpriv : public PersonRecordsWindow {
    Q_OBJECT
public:
    TfmPpriv(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);
    ~TfmPpriv() override;
    // "Просрочено: N": the infections whose next dose is past its latest date today.
    QLabel& overdueLine() const { return *m_overdue; }

protected:
    void addRecord() override;
    void editRecord() override;

private:
    // Reads the person's forecast again: each row's status and the count of what is overdue.
    void showOverdue();
    QString rowStatus(int row) const;

    std::unique_ptr<PersonForecast> m_forecast;
    QLabel* m_overdue;
};

// Creates the card for the person loaded in quPeople, shows it modally and releases it.
void showVaccinations(data::TdmS& dm, forms::Ui& ui, QWidget* parent);

} // namespace vaccination
