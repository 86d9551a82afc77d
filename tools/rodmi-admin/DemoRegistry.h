// A realistic synthetic registry for trying the program and measuring it: persons with names,
// addresses on the sites' houses, policies and work places, their calendars and vaccinations
// given on time, late or not at all, some exemptions and serology, and the insurance fund's
// register about as large again. The same seed and date always make the same registry.
#pragma once

#include "db/Connection.h"

#include <QDate>
#include <QString>
#include <functional>

namespace demo {

struct Options {
    int persons = 1000;
    quint64 seed = 1;
    QDate today;                                  // the registry's "now"; the current date if empty
    std::function<void(const QString&)> progress; // a line now and then; may be empty
};

struct Summary {
    qint64 persons = 0;
    qint64 calendarRows = 0;
    qint64 vaccinations = 0;
    qint64 exemptions = 0;
    qint64 serology = 0;
    qint64 riskGroups = 0;
    qint64 registerEntries = 0;
};

// Adds the persons to an existing registry (its reference rows in place) in one transaction:
// on any failure nothing is added. Throws DbError.
Summary fillRegistry(db::Connection& c, const Options& options);

} // namespace demo
