/*
 * Builds the table that pairs each per-person command name of the patient list with the function
 * here that shows its window: the vaccination card, exemptions, serology and the calendar.
 */
#include "vaccination/PersonWindows.h"

#include "vaccination/Medotvf.h"
#include "vaccination/Pprivf.h"
#include "vaccination/Serolf.h"
#include "vaccination/cldf.h"

namespace vaccination {

registry::PersonWindows personWindows() {
    return {{QString::fromLatin1(registry::vaccinationsCommand), showVaccinations},
            {QString::fromLatin1(registry::exemptionsCommand), showExemptions},
            {QString::fromLatin1(registry::serologyCommand), showSerology},
            {QString::fromLatin1(registry::calendarCommand), showCalendar}};
}

} // namespace vaccination
