// The embedded engine: a registry in one SQLite file, shared by programs on one workstation.
#pragma once

#include "db/Target.h"

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

namespace db::sqlite {

// Adds and opens the Qt connection `name` on the target's file, with WAL journal, a busy timeout
// and the registry's functions registered. Throws DbError.
void open(const QString& name, const Target& target, bool createFile);

// The engine handle behind a Qt connection, for registering functions.
sqlite3* handle(const QSqlDatabase& db);

// Unicode upper/lower, a case-insensitive LIKE for Cyrillic, and the RUSSIAN collation.
void registerTextFunctions(sqlite3* h);

// Case-insensitive LIKE as the registry uses it: '%' any run, '_' any one character, Unicode
// case folding, an optional escape character.
bool likeMatch(const QString& pattern, const QString& value, QChar escape = QChar());

} // namespace db::sqlite
