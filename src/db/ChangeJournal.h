// Reading the change journal that the database keeps (db/schema/Journal.h), and putting back a
// vaccination deleted by mistake from what the journal remembers of it.
#pragma once

#include "db/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QList>

namespace db::journal {

// What to read; an empty field does not narrow. `to` is inclusive, the whole day.
struct Filter {
    QDate from;
    QDate to;
    QString table;
    QString login;
    int personId = 0;
};

struct Value {
    QString column;
    QVariant value; // null, a number or text as the journal holds it
};

struct Entry {
    qint64 id = 0;
    QDateTime at;
    QString login;
    QString table;
    QString key;
    QString change; // insert, update or delete
    int personId = 0;
    QList<Value> oldValues; // the changed columns before: every column of a deleted row
    QList<Value> newValues; // and after: every column of an inserted row
};

// The journal's rows in the order they were written. Throws DbError.
QList<Entry> read(Connection& c, const Filter& filter);

// The values as "NAME=value" pairs joined by "; ", a null as nothing after the "=".
QString valuesText(const QList<Value>& values);

// Inserts, as a new row of its person, the vaccination whose deletion the journal row `entryId`
// recorded, with the values it had; the insert is journalled like any other. Returns the new
// PRI_IDS. Refuses (DbError) a row that is not a deleted vaccination, a person no longer in the
// registry, and a vaccination the card has again (same person, procedure and date).
int restoreDeletedVaccination(Connection& c, qint64 entryId);

} // namespace db::journal
