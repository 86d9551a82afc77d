// Ordered changes that bring an existing registry from one schema version to the next. A new
// registry is laid at the newest version directly; a migration only ever runs on an older one.
#pragma once

#include "db/Connection.h"

#include <span>

namespace db::schema {

struct Migration {
    int version;                  // the version the database has once it has run
    const char* what;             // in the registry's own words, for the tool's report
    void (*apply)(Connection& c); // the change, on the caller's transaction
};

// The registry's migrations, in ascending version order.
std::span<const Migration> migrations();

// The version a new registry gets: the last migration's, or 1 when there is none.
int latestVersion(std::span<const Migration> list);

// Runs, in order and in one transaction, the migrations of `list` above the stored version and
// stores the version reached. Returns the number run. A failing migration rolls every one back
// and throws DbError; a database newer than the list is refused.
int migrate(Connection& c, std::span<const Migration> list);

// The stored version; 0 when the database has no version table. A version table that does not
// hold exactly one whole number from 1 on is a DbError.
int storedVersion(Connection& c);

// The refusal of a registry made by a newer program.
QString newerRegistryMessage(int stored, int known);

} // namespace db::schema
