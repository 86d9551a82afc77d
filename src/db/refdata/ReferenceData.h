// The rows a new registry starts with: code lists, the national vaccination calendar, an extract
// of the address classifier, the protected organization, site and serology series, and the rest.
#pragma once

#include "db/Connection.h"

namespace db::refdata {

// Inserts every reference row into a registry whose schema has just been laid; runs inside the
// caller's transaction.
void load(Connection& c);

} // namespace db::refdata
