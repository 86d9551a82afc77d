// The values of one run of the program: the start day, the reporting period, this program's code
// in the report catalogue, the logged-in user and the owner institution. Kept for the run only.
#pragma once

#include <QDate>
#include <QString>

namespace data {

struct RunValues {
    QDate CurrentDate;
    QDate PeriodBegin;
    QDate PeriodEnd;
    int ProgramCode = 1;
    QString SessionUser;
    QString OwnerCityCode; // 11-character settlement code
    int OwnerOrgId = 0;

    // The values at start: today, the period from the first of this month to today, code 1.
    static RunValues atStart(const QDate& today);
};

} // namespace data
