// Dates and moments as the engines write them in text, read without a string in between.
#pragma once

#include <QtGlobal>

namespace db {

// A date or a moment as an engine writes it in text ("yyyy-MM-dd", then " hh:mm:ss[.zzz]" or with
// a 'T'), read from its bytes without a string in between: the Julian day and the milliseconds
// into it (0 without a time, or with one of another shape, as fromEngine reads it). False when
// the text does not start with a valid date.
bool isoDay(const char* text, qsizetype length, qint64& julianDay, int& msOfDay);

} // namespace db
