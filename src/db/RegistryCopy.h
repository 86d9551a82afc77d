// Moving a whole registry from one database to another: from the embedded file to a server when a
// polyclinic grows to several workstations, or back.
#pragma once

#include "db/Connection.h"

#include <QList>
#include <functional>

namespace db {

struct CopiedTable {
    QString table;
    qint64 rows = 0;
};

// True when the database holds no table at all (the only kind a registry is laid or copied into).
bool isEmptyDatabase(Connection& c);

// Lays the registry's tables, views and functions on the empty database `to` and copies every row
// of every table from `from`, keys and identities included, all in one transaction of `to`: a copy
// that fails leaves `to` as it was. The source is read from one read-only snapshot that blocks no
// writer. At the end every table's row count is compared on both sides. `progress`, when given,
// hears of each table once it is copied. Throws DbError naming the table that failed.
QList<CopiedTable> copyRegistry(Connection& from, Connection& to,
                                const std::function<void(const CopiedTable&)>& progress = {});

} // namespace db
