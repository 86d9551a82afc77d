// The vaccine type in hand: its procedure and drug links follow it, and a type that gets its first
// procedures moves into the group of their nosology.
#pragma once

#include "data/TdmS.h"

#include <QList>

namespace reference {

// Reads the procedure and drug links of the current vaccine type again (none when there is no
// current type).
void followVaccineType(data::TdmS& dm);

// Links each calendar procedure to the current vaccine type once. Returns how many links were
// made; nothing is done when the type's procedure links are not open.
int linkProcedures(data::TdmS& dm, const QList<int>& procedureIds);

// After procedures were added: a type that had no nosology is read again and found by its code,
// so that it stands in the group of the nosology it now serves, with its links read again.
void regroupAfterProcedures(data::TdmS& dm, const QVariant& code, bool hadNosology);

// Removes the current procedure link or drug link of the type and reads the links again.
void removeProcedureLink(data::TdmS& dm);
void removeDrugLink(data::TdmS& dm);

} // namespace reference
