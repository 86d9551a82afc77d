// One open connection to a registry database, embedded or on a server. Every statement of the
// program goes through one of these; errors come out as DbError.
#pragma once

#include "db/DbError.h"
#include "db/Target.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

namespace db {

struct Credentials {
    QString user;
    QString password;
    bool osAccount = false; // the operating system's account ("Windows" in the login dialog)
};

class Connection {
public:
    // Opens the database; the embedded file must exist unless createFile is set, in which case a
    // missing file is created readable by its owner only. Throws DbError.
    static std::unique_ptr<Connection> open(const Target& target, const Credentials& credentials,
                                            bool createFile = false);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Engine engine() const { return m_target.engine; }
    const Target& target() const { return m_target; }
    QSqlDatabase database() const;
    const QString& name() const { return m_name; }
    // The login name the connection was opened with (empty for the operating-system account,
    // which only the server knows).
    const QString& loginName() const { return m_loginName; }

    // A prepared statement with its parameters bound by name (":NAME", given without the colon)
    // and run; throws DbError with the server's text on failure.
    QSqlQuery exec(const QString& sql, const QVariantMap& params = {});
    // Runs a write and says whether it changed any row. A write through a view counts the rows its
    // triggers changed (the embedded engine counts none for the view itself). Throws DbError.
    bool execChanging(const QString& sql, const QVariantMap& params = {});
    // Runs a statement and returns the first column of its first row (an invalid value if none).
    QVariant scalar(const QString& sql, const QVariantMap& params = {});
    // Runs statements one after another, for DDL scripts.
    void execScript(const QStringList& statements);

    // Transactions nest: the outermost begins and commits, inner ones are savepoints, so that a
    // procedure runs inside its caller's transaction.
    void begin();
    // An outermost transaction that only reads: one consistent snapshot of the database that
    // blocks no writer (the embedded file's WAL reader; a server's repeatable read).
    void beginRead();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

    // Values as the engine wants them bound: a QDate stays a date; SQLite gets ISO text.
    QVariant bindable(const QVariant& value) const;

private:
    Connection(const Target& target, const QString& name);
    Target m_target;
    QString m_name;
    QString m_loginName;
    int m_depth = 0;
};

// Begins on construction, rolls back on destruction unless committed.
class Transaction {
public:
    enum Mode { Write, Read };
    explicit Transaction(Connection& c, Mode mode = Write) : m_c(c) {
        if (mode == Read)
            m_c.beginRead();
        else
            m_c.begin();
    }
    ~Transaction() {
        if (!m_done) {
            try {
                m_c.rollback();
            } catch (...) {
            }
        }
    }
    void commit() {
        m_c.commit();
        m_done = true;
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection& m_c;
    bool m_done = false;
};

} // namespace db
