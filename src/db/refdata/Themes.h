// The groups of reference rows a new registry starts with, each filled by its own function, in
// an order where every row finds the rows it names already stored.
#pragma once

#include "db/Connection.h"

namespace db::refdata {

void loadCoder(Connection& c);       // the coder's catalogue rows and the small code lists
void loadCalendar(Connection& c);    // the national calendar of preventive vaccinations
void loadAddresses(Connection& c);   // an extract of the address classifier (region 74)
void loadTerritories(Connection& c); // districts, organizations, insurers, work places
void loadSites(Connection& c);       // the polyclinic's sites with their streets and houses
void loadRecordLists(Connection& c); // code lists of the vaccination record, exemption reasons,
                                     // serology series and age groups
void loadVaccines(Connection& c);    // drug register sample, vaccine types, their links,
                                     // compatible infections

} // namespace db::refdata
