#include "vaccination/PersonWindows.h"

#include "vaccination/Medotvf.h"
#include "vaccination/Pprivf.h"
#include "vaccination/Serolf.h"
#include "vaccination/cldf.h"

namespace vaccination {

registry::PersonWindows personWindows() {
    const auto s = [](const char* n) {
        return QString::fromLatin1(n);
    };
    return {{s(registry::vaccinationsCommand), showVaccinations},
            {s(registry::exemptionsCommand), showExemptions},
            {s(registry::serologyCommand), showSerology},
            {s(registry::calendarCommand), showCalendar}};
}

} // namespace vaccination
