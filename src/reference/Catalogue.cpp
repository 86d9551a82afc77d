/*
 * Maps a catalogue number to the kind of window it opens, and reopens the two coder datasets with
 * a new parameter. The catalogue is filtered by level and a code list by its number. Each reopen
 * follows the same order: close, set the parameter, open.
 */
#include "reference/Catalogue.h"

namespace reference {

// Numbers 18 and 28 both open the calendar, and the long run of numbers shares the generic code
// list. Any other number, including zero or a negative one, gives None.
Book bookFor(int number) {
    switch (number) {
    case 1:
        return Book::Territories;
    case 3:
        return Book::Organizations;
    case 12:
        return Book::AgeGroups;
    case 18:
    case 28:
        return Book::Calendar;
    case 22:
        return Book::Reasons;
    case 23:
        return Book::Series;
    case 25:
        return Book::Compatible;
    case 101:
        return Book::Drugs;
    case 102:
        return Book::Sites;
    case 103:
        return Book::SiteStreets;
    case 104:
        return Book::WorkPlaces;
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 20:
    case 21:
    case 33:
    case 100:
        return Book::CodeList;
    default:
        return Book::None;
    }
}

void openCatalogue(data::TdmS& dm, int level) {
    data::Dataset& coder = dm.taCoder();
    // The dataset is closed before the parameter changes, so the open that follows reads only the
    // books of the new level.
    coder.close();
    coder.setParam(QStringLiteral("LEVEL"), level);
    coder.open();
}

void openCodeList(data::TdmS& dm, int number) {
    data::Dataset& items = dm.taSpr();
    // As for the catalogue, closing first makes the open read the items of the new list number,
    // not the old one.
    items.close();
    items.setParam(QStringLiteral("SCOD"), number);
    items.open();
}

} // namespace reference
