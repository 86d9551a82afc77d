// The change journal: which tables the database journals and the triggers that do it, generated
// from the one description of the registry, so that every writer is caught, whatever program
// writes. The journal itself refuses to be changed or deleted.
#pragma once

#include "db/Connection.h"
#include "db/Target.h"
#include "db/schema/Schema.h"

#include <QStringList>
#include <vector>

namespace db::schema {

struct JournalledTable {
    const Table* table;
    const char* personColumn; // the column naming the person the row belongs to; null if none
};

// Persons, vaccinations, exemptions, serology, risk-group links, work places and the reference
// books. The fund's register (reloaded whole), the calendar (rebuilt from the person), the report
// catalogue, the logins and the journal itself are not journalled.
std::vector<JournalledTable> journalledTables();

// The columns a journal row carries: what the program can write, blobs left out.
std::vector<const Column*> journalledColumns(const Table& table);

// The row's key as the journal names it: the key columns' values joined by commas (every column
// for a table without a key).
std::vector<const Column*> journalKeyColumns(const Table& table);

// The triggers of every journalled table and the journal's own refusals, for a registry whose
// JOURNAL table exists. Laid after the reference data and after a copy's rows, so that neither is
// journalled as if typed.
QStringList journalStatements(Engine engine);

// A bulk load journals its rows by one statement per table rather than by a trigger call per
// row, which costs more than the load itself. The load sets aside the row triggers of
// the journalled tables it fills whose journal is in force, and afterwards journals the rows
// whose persons it made, exactly as the triggers would have, and turns them on again: all in the
// load's own transaction, so that a failed load leaves both as they were.
// The tables among `tables` (upper-case names) journalled by an enabled trigger.
QStringList journalledByTrigger(Connection& c, const QStringList& tables);
void setJournalTriggers(Connection& c, const QStringList& tables, bool enabled);
// The statements that journal the rows of `tables` whose person is from `firstPerson` up to
// `endPerson` (not included); a load on a server sends them while it makes the next persons.
QStringList journalLoadedRows(Engine engine, const QStringList& tables, int firstPerson, int endPerson);

// The migration that gives an existing registry its journal.
void addJournal(Connection& c);

} // namespace db::schema
