/*
 * Implements Connection: opening an embedded SQLite file or a server database under a unique Qt
 * connection name, running statements with named parameters, and nesting transactions. open picks
 * the engine, records the login name and, for SQLite, registers the journal login function. exec
 * is the one path for statements: it prepares, binds each value through bindable and turns any
 * failure into DbError; scalar, execChanging and execScript are built on it. m_depth maps nested
 * begin, commit and rollback onto one real transaction plus savepoints; the destructor rolls back
 * when it is above zero, and beginRead refuses to start inside a transaction.
 */
#include "db/Connection.h"

#include "db/JournalLogin.h"
#include "db/PostgresEngine.h"
#include "db/SessionInfo.h"
#include "db/SqliteEngine.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <atomic>
#include <sqlite3.h>

namespace db {

namespace {
QString nextConnectionName() {
    // A process-wide atomic counter gives the names rodmi_1, rodmi_2 and so on, so connections
    // opened from different threads never share a QSqlDatabase name.
    static std::atomic<int> counter{0};
    return QStringLiteral("rodmi_%1").arg(++counter);
}
} // namespace

Connection::Connection(const Target& target, const QString& name) : m_target(target), m_name(name) {}

std::unique_ptr<Connection> Connection::open(const Target& target, const Credentials& credentials,
                                             bool createFile) {
    std::unique_ptr<Connection> c(new Connection(target, nextConnectionName()));
    // An OS-account login leaves the name empty; otherwise the dialog's user wins, with the
    // target's configured user as the fallback.
    c->m_loginName =
        credentials.osAccount ? QString() : (credentials.user.isEmpty() ? target.user : credentials.user);
    if (target.engine == Engine::Sqlite) {
        sqlite::open(c->m_name, target, createFile);
        // Registered right after opening, with the login sessionUser reports for this connection,
        // so that journal triggers can call rodmi_login().
        sqlite::setJournalLogin(c->database(), sessionUser(*c));
    } else
        postgres::open(c->m_name, target, credentials);
    return c;
}

Connection::~Connection() {
    {
        // The handle lives in its own braces so that it is destroyed before removeDatabase, which
        // expects no live QSqlDatabase copies of the name.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen()) {
            if (m_depth > 0)
                db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Connection::database() const {
    return QSqlDatabase::database(m_name, false);
}

QVariant Connection::bindable(const QVariant& value) const {
    // Server bindings and nulls pass through unchanged; only SQLite gets text.
    if (m_target.engine != Engine::Sqlite || value.isNull())
        return value;
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A moment at exactly 00:00 is bound as the date alone, "yyyy-MM-dd", so it equals
        // date-only text in the file; any other time gets the 19-character form.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(Qt::ISODate);
        return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

QSqlQuery Connection::exec(const QString& sql, const QVariantMap& params) {
    QSqlQuery q(database());
    // Forward-only queries keep no cache of passed rows; callers can only step with next.
    q.setForwardOnly(true);
    if (params.isEmpty()) {
        if (!q.exec(sql))
            throw DbError::fromSql(q.lastError(), sql);
        return q;
    }
    if (!q.prepare(sql))
        throw DbError::fromSql(q.lastError(), sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), bindable(it.value()));
    if (!q.exec())
        throw DbError::fromSql(q.lastError(), sql);
    return q;
}

bool Connection::execChanging(const QString& sql, const QVariantMap& params) {
    if (m_target.engine != Engine::Sqlite)
        return exec(sql, params).numRowsAffected() > 0;
    sqlite3* h = sqlite::handle(database());
    // SQLite's total-change counter includes rows changed by triggers, so the before/after
    // comparison counts a write through a view that numRowsAffected reports as 0; with no handle,
    // numRowsAffected is used.
    const qint64 before = h ? sqlite3_total_changes64(h) : 0;
    QSqlQuery q = exec(sql, params);
    return h ? sqlite3_total_changes64(h) > before : q.numRowsAffected() > 0;
}

QVariant Connection::scalar(const QString& sql, const QVariantMap& params) {
    QSqlQuery q = exec(sql, params);
    // With no row, the result is an invalid QVariant, which toInt reads as 0.
    return q.next() ? q.value(0) : QVariant();
}

void Connection::execScript(const QStringList& statements) {
    for (const QString& s : statements) {
        if (!s.trimmed().isEmpty())
            exec(s);
    }
}

void Connection::begin() {
    // Only depth 0 starts a real transaction; SQLite's IMMEDIATE takes the write lock at once, so
    // a clash with another writer shows at begin. A deeper call makes savepoint rodmi_spN with N
    // the depth before the increment, so the second begin makes rodmi_sp1.
    if (m_depth == 0)
        exec(m_target.engine == Engine::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    else
        exec(QStringLiteral("SAVEPOINT rodmi_sp%1").arg(m_depth));
    ++m_depth;
}

void Connection::beginRead() {
    // A snapshot cannot be taken inside a write transaction already under way.
    if (m_depth > 0)
        throw DbError(QStringLiteral("Чтение снимка базы данных начинается только вне транзакции"));
    if (m_target.engine == Engine::Sqlite) {
        exec(QStringLiteral("BEGIN DEFERRED"));
        ++m_depth;
        // The snapshot is taken by the first read, here, rather than by whichever comes later.
        scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    } else {
        exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
        ++m_depth;
    }
}

void Connection::commit() {
    if (m_depth == 0)
        return;
    // The depth drops first, so the name matches the savepoint begin made at that depth: after two
    // begins, commit goes from 2 to 1 and releases rodmi_sp1. At depth 0 commit does nothing.
    --m_depth;
    if (m_depth == 0)
        exec(QStringLiteral("COMMIT"));
    else
        exec(QStringLiteral("RELEASE SAVEPOINT rodmi_sp%1").arg(m_depth));
}

void Connection::rollback() {
    if (m_depth == 0)
        return;
    --m_depth;
    if (m_depth == 0)
        exec(QStringLiteral("ROLLBACK"));
    else {
        // Rolling back to a savepoint keeps it open, so it is also released, leaving the outer
        // transaction as it was before the inner begin.
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT rodmi_sp%1").arg(m_depth));
        exec(QStringLiteral("RELEASE SAVEPOINT rodmi_sp%1").arg(m_depth));
    }
}

} // namespace db
