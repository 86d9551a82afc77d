// The next vaccination after one just given, as the database plans it (RETNEXTPRIV through taN).
#pragma once

#include <QVariant>

namespace data {

class TdmS;

struct NextVaccination {
    bool asked = false; // false: an argument was missing, no request was made
    QVariant kind;      // the next kind; 0 (the calendar's placeholder) when the course is finished
    QVariant date;      // its date; empty whenever the kind is 0 or the database gave none
};

// Asks for the vaccination that follows `kind` given to `person` on `date`. An empty argument
// makes no request at all; an answer without a row, or with nulls, is the placeholder kind 0
// with an empty date.
NextVaccination askNextVaccination(TdmS& m, const QVariant& kind, const QVariant& person,
                                   const QVariant& date);

} // namespace data
