// The vaccination plan "План прививок": for a period (the reporting period at first), and
// optionally one site, one age group and one infection, every person with a procedure due or
// overdue in it and no exemption in force, grouped by site, with the procedure, its due and
// latest dates and the status. Read only: Enter opens the person's vaccination card; printing and
// the Excel export are the list's.
#pragma once

#include "forms/TfmDBsingleDev.h"

#include <memory>

class QComboBox;
class QDateEdit;

namespace data {
class Dataset;
}

namespace vaccination {

class TfmPlan : public forms::TfmDBsingleDev {
    Q_OBJECT
public:
    // `cardWindow` shows the card of the person loaded in quPeople.
    using CardWindow = std::function<void(data::TdmS&, forms::Ui&, QWidget*)>;
    TfmPlan(data::TdmS& dm, forms::Ui& ui, CardWindow cardWindow, QWidget* parent = nullptr);
    ~TfmPlan() override;

    QDateEdit& fromEdit() const { return *m_from; }
    QDateEdit& toEdit() const { return *m_to; }
    QComboBox& siteBox() const { return *m_site; }
    QComboBox& ageBox() const { return *m_age; }
    QComboBox& infectionBox() const { return *m_infection; }
    data::Dataset& plan() const { return *m_plan; }
    // Reads the plan for the conditions shown; a refused condition is said and nothing is read.
    void readPlan();

    // Loads the current row's person into quPeople and opens the card.
    void openCard();

private:
    void fillChoices();

    std::unique_ptr<data::Dataset> m_plan;
    CardWindow m_openCard;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QComboBox* m_site;
    QComboBox* m_age;
    QComboBox* m_infection;
};

void showPlan(data::TdmS& dm, forms::Ui& ui, QWidget* parent);

} // namespace vaccination
