/*
 * Parses engine date text straight from bytes into a Julian day and milliseconds into the day,
 * with digits reading each fixed-width decimal field.
 */
#include "db/IsoDay.h"

#include <QDate>
#include <QTime>

namespace db {

namespace {

int digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        // Returns -1 on any non-digit; QDate then rejects the value, and QTime::isValid rejects a
        // -1 in a time field.
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

} // namespace

bool isoDay(const char* s, qsizetype n, qint64& julianDay, int& msOfDay) {
    if (n < 10 || s[4] != '-' || s[7] != '-')
        return false;
    const QDate d(digits(s, 4), digits(s + 5, 2), digits(s + 8, 2));
    if (!d.isValid())
        return false;
    julianDay = d.toJulianDay();
    msOfDay = 0;
    // A date alone, or a time of another shape, still succeeds with msOfDay 0.
    if (n < 19 || (s[10] != ' ' && s[10] != 'T') || s[13] != ':' || s[16] != ':')
        return true;
    const int h = digits(s + 11, 2), mi = digits(s + 14, 2), se = digits(s + 17, 2);
    // The fraction as the server writes it, its trailing zeros left out (".89"), or in full.
    int ms = 0;
    if (n > 20 && s[19] == '.') {
        // Up to three fraction digits are weighted 100, 10 and 1: ".89" gives 890 ms, and
        // ".123456" gives 123, the rest ignored.
        int scale = 100;
        for (qsizetype i = 20; i < n && i < 23 && s[i] >= '0' && s[i] <= '9'; ++i, scale /= 10)
            ms += (s[i] - '0') * scale;
    }
    // An out-of-range time leaves msOfDay at 0 while the date still counts.
    if (QTime::isValid(h, mi, se, ms))
        msOfDay = ((h * 60 + mi) * 60 + se) * 1000 + ms;
    return true;
}

} // namespace db
