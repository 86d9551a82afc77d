// The calendar view "График прививок по нац.календарю": the schedule of the patient list's current
// person under the national calendar, with the date each vaccination was given. Read only; the
// printed list is titled with the person's name, birth date and address.
#pragma once

#include "forms/TfmDBsing.h"

#include <memory>

namespace vaccination {

class PersonForecast;

class TfmCld : public forms::TfmDBsing {
    Q_OBJECT
public:
    TfmCld(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);
    ~TfmCld() override;
    void done(int result) override;

protected:
    void doPrint() override;

private:
    QString rowStatus(int row) const;

    std::unique_ptr<PersonForecast> m_forecast;
};

void showCalendar(data::TdmS& dm, forms::Ui& ui, QWidget* parent);

} // namespace vaccination
