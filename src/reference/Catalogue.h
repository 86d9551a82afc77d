// The coder's catalogue of reference books: which window a book of the catalogue opens, and the
// datasets set up around it (the catalogue of one level, the items of one code list).
#pragma once

#include "data/TdmS.h"

namespace reference {

enum class Book {
    None,
    Territories,
    Organizations,
    AgeGroups,
    Calendar,
    Reasons,
    Series,
    Compatible,
    Drugs,
    Sites,
    SiteStreets,
    WorkPlaces,
    CodeList
};

// The window a catalogue number opens; None for a number in neither table.
Book bookFor(int number);

// The catalogue lists the books of one level only: closed, given the level and read again.
void openCatalogue(data::TdmS& dm, int level);

// The items of one code list: closed, given the list's number and read again.
void openCodeList(data::TdmS& dm, int number);

} // namespace reference
