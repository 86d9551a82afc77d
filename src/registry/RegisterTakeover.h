// Taking a person over from the insurance fund's register: the register search by the list's
// search box, the creation of the registry person from the chosen entry, and the list re-run on
// its own statement and placed on the new person.
#pragma once

#include "data/TdmS.h"
#include "registry/PeopleSearch.h"

namespace registry {

// Runs the register search (outcome Run) into quReestr.
void searchRegister(data::TdmS& module, const RegisterSearch& search);

// Creates the registry person from the register entry, re-runs the list with whatever statement it
// holds and stands on the person when the list shows him. Returns the new person's ID.
int takeOverEntry(data::TdmS& module, int registerId);

} // namespace registry
