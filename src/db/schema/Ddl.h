// The engines' DDL, generated from the one description of the registry (db/schema/Schema.h).
#pragma once

#include "db/Target.h"
#include "db/schema/Schema.h"

#include <QStringList>

namespace db::schema {

// The column's type as the engine declares it.
QString columnType(const Column& column, Engine engine);

// A table with its key, identity, computed columns, indexes and the triggers that keep its
// upper-case copies.
QStringList tableStatements(const Table& table, Engine engine);
// The table's indexes, each made only where the database lacks it (an upgrade adding new ones).
QStringList indexStatements(const Table& table);
// The embedded file's refusal of text longer than its column, which a server does by the column's
// type: a trigger before each insert and update of the table (none when it has no such column, or
// on a server). The message is tooLongMessage's.
QStringList lengthCheckStatements(const Table& table, Engine engine);
QStringList viewStatements(const View& view, Engine engine);
// An INSTEAD OF trigger of a view (on a server, its trigger function too).
QStringList viewTriggerStatements(const ViewTrigger& trigger, Engine engine);
QStringList dropViewTriggerStatements(const ViewTrigger& trigger, Engine engine);

// The server database's own settings for the registry's sessions. The registry's statements are
// short and its lists join a dozen small books: compiling them to machine code (the server's JIT,
// which their cost estimate over a hundred thousand persons turns on) takes seconds and saves
// nothing, so it is off for the database. A login that does not own the database leaves the
// setting as it is rather than fail. None for the embedded file.
QStringList databaseSettingStatements(Engine engine);

// Everything, in order, for an empty database.
QStringList createStatements(Engine engine);

// Moves every identity past the highest key stored, after rows were inserted with explicit keys.
// (The embedded engine does it by itself.)
QStringList identityResetStatements(Engine engine);

} // namespace db::schema
