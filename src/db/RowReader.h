// Reading a long result cell by cell: on the embedded file straight from the engine's own
// buffers, on a server through its driver. The plan of a month over a million persons reads
// hundreds of thousands of rows, and a QVariant per cell would cost more than the reading itself.
#pragma once

#include "db/Connection.h"
#include "db/SqliteStatement.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <memory>

namespace db {

class RowReader {
public:
    // Runs the statement with its named parameters (":NAME", given without the colon). Throws
    // DbError with the engine's text when the statement is refused.
    RowReader(Connection& c, const QString& sql, const QVariantMap& params = {});
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    bool next();
    bool isNull(int column) const;
    qint64 integer(int column) const; // 0 for a null
    QString text(int column) const;   // a null QString for a null
    QDate date(int column) const;     // invalid for a null

private:
    std::unique_ptr<sqlite::Statement> m_statement; // the file's read
    sqlite3_stmt* m_st = nullptr;
    std::unique_ptr<QSqlQuery> m_query; // a server's read
};

} // namespace db
