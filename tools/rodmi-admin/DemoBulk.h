// Loading many rows of one table quickly, so that a million persons load in minutes. On the
// embedded file each row goes straight to the engine through one prepared statement; on a server
// rows are gathered as COPY text and sent a few megabytes at a time.
#pragma once

#include "db/Connection.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;
struct pg_result;

namespace demo {

class BulkInsert {
public:
    BulkInsert(db::Connection& c, const QString& table, const QStringList& columns);
    ~BulkInsert();
    BulkInsert(const BulkInsert&) = delete;
    BulkInsert& operator=(const BulkInsert&) = delete;

    // One row, its values in column order; dates as QDate. Throws DbError when a write fails.
    void add(const QVariantList& values);
    // Sends what is gathered and waits for the server to have stored it. Must be called before the
    // transaction commits or the connection is used for anything else.
    void flush();
    // On a server, sends what is gathered without waiting: the server stores it while the next
    // rows are made.
    void push();
    qint64 rows() const { return m_rows; }

private:
    QString statement(int rowCount) const;
    void send(QSqlQuery& q, int rowCount);
    void addDirect(const QVariantList& values);
    [[noreturn]] void failDirect();
    void sendCopy();

    db::Connection& m_c;
    QString m_table;
    QStringList m_columns;
    int m_batch;
    QVariantList m_pending;
    std::optional<QSqlQuery> m_full;
    sqlite3* m_handle = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    pg_conn* m_server = nullptr; // a server's rows go by COPY, gathered here
    QByteArray m_copy;
    qint64 m_rows = 0;
};

// Statements that follow rows already sent. On a server they are sent without waiting, and
// their answer is read before the connection is next used (by a table's rows or the next call);
// on the file they run at once.
void sendAfterRows(db::Connection& c, const QStringList& statements);

} // namespace demo
