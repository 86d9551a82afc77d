// Making and upgrading a registry database: every table, view, index and reference row.
#pragma once

#include "db/Connection.h"

namespace db {

// Lays the whole registry (schema, reference data, schema version) on an empty database, in one
// transaction. Throws DbError.
void createRegistry(Connection& c);

// Brings an existing registry up to the current schema version by the ordered migrations, in one
// transaction. Returns the number of migrations run.
int upgradeRegistry(Connection& c);

// Refuses, with a DbError saying what to do, a database this program must not work on: one without
// a registry, one made by a newer program, one of an older schema (it asks for the tool's upgrade),
// or one whose version is nonsense. Every opening of a registry passes here before it reads or
// writes anything else.
void checkSchemaVersion(Connection& c);

// The schema version stored in the database (0 when it has none).
int schemaVersion(Connection& c);
int currentSchemaVersion();

} // namespace db
