// The functions that statements call inside their text, as plain C++: the SQLite engine calls
// these, and the server's own definitions give the same answers.
#pragma once

#include "db/Connection.h"

#include <QDate>
#include <QString>

struct sqlite3;

namespace db::procedures {

// The date that many years, months and days before the given one (the filter's age boundary).
// Every argument comes as text; one that is not a date or a whole number is a DbError.
QDate retdatr(const QString& date, const QString& years, const QString& months, const QString& days);

// Registers retdatr, RETHOUSES and RETNEXTPRIV on an embedded connection.
void registerSqliteFunctions(sqlite3* h);
// Creates the same functions on a PostgreSQL database (CREATE OR REPLACE).
void createPostgresFunctions(Connection& c);

} // namespace db::procedures
