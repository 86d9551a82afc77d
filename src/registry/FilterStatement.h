// The filter of the patient list: the 22 conditions of the filter dialog as plain values, and
// the list statement they make. Typed lists and ages are checked and bound, never pasted into
// the statement, so a wrong entry is refused with a message naming its field and the list keeps
// what it shows.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <array>

namespace registry {

// The conditions in the order of the dialog's check list.
enum FilterItem {
    fiPerep,
    fiAge,
    fiSites,
    fiSex,
    fiWorkPlace,
    fiGroupInOrg,
    fiService,
    fiClinic,
    fiTown,
    fiStreet,
    fiHouses,
    fiStatus,
    fiOrgType,
    fiInfection,
    fiVaccination,
    fiEpid,
    fiNationalProject,
    fiUrgent,
    fiVaccine,
    fiExemptionType,
    fiExemptionCause,
    fiExemptionInfection,
    filterItemCount
};

// A lookup's value counts as chosen when it is not null; it is the key of the chosen row.
struct FilterConditions {
    std::array<bool, filterItemCount> ticked{};

    bool perep = true;
    // Lower and upper age: years, months, days as typed.
    std::array<QString, 3> ageFrom{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    std::array<QString, 3> ageTo{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    QDate ageDate;
    QString sites; // site identifiers separated by commas
    QVariant sex;  // 0 or 1
    QVariant workPlace, groupInOrg, service, clinic;
    QString townCode; // the 11-character settlement code, empty when none is chosen
    QVariant street;
    QString houses; // house numbers separated by commas
    QVariant status, orgType;
    QVariant infection, vaccination;
    bool epid = false, nationalProject = false, urgent = false;
    QVariant vaccine;
    QVariant exemptionType, exemptionCause, exemptionInfection;
    QDate periodBegin, periodEnd;
};

// The list statement from position 2 on, with its parameters; `open` is false when no condition
// was added (the list then stays closed). When `error` is set nothing else is: the entry of the
// control named `field` is wrong.
struct FilterStatement {
    QStringList lines;
    QVariantMap params;
    bool open = false;
    QString error;
    QString field;
};

FilterStatement buildFilter(const FilterConditions& c);

} // namespace registry
