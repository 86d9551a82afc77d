// The datasets of the windows that show one person's records, opened the way those windows need
// them: re-read for the person on every activation with the first row current, and closed when the
// window closes. Kept apart from the windows so that a script or a test opens them alike.
#pragma once

#include "data/TdmS.h"

namespace vaccination {

// The vaccination card (taPr for the person in quPeople), with the kind list narrowed to
// vaccination kinds while the card is open; closing empties that condition again.
void activateCard(data::TdmS& m);
void closeCard(data::TdmS& m);

// Exemptions (taNepr) with the kind list offering infections and kinds alike.
void activateExemptions(data::TdmS& m);
void closeExemptions(data::TdmS& m);

// Serology results (taSerol).
void activateSerology(data::TdmS& m);
void closeSerology(data::TdmS& m);

// The calendar of the patient list's current person (taCld); no person is 0.
void activateCalendar(data::TdmS& m);
void closeCalendar(data::TdmS& m);
// The printed calendar's title: name, birth date (dd.MM.yyyy) and address of the list's person.
QString calendarTitle(const data::Dataset& list);

// The condition of taVinf's second line while the card is open.
QString kindsOnly();

} // namespace vaccination
