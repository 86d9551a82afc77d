// The integrity check of a registry: the engine's own check of its files, and the registry's own
// rules that the engines do not enforce: every vaccination, exemption, serology result and
// calendar row belongs to a person who exists, every person's site, organization and work place
// exists, and every calendar row names a procedure of the reference.
#pragma once

#include "db/Connection.h"

#include <QList>

namespace db {

struct Problem {
    QString kind;   // engine, no_person, no_site, no_organization, no_work_place, no_nosology
    QString table;  // where the fault lies (empty for the engine's own findings)
    QString key;    // the row's key
    QString detail; // in the registry's own words
};

// Every fault found; empty when the registry is sound. Throws DbError only when it cannot check.
QList<Problem> checkRegistry(Connection& c);

} // namespace db
