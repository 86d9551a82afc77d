/*
 * Loads many rows into one table by whichever path the connection allows. With an SQLite handle,
 * one prepared single-row INSERT is bound and stepped for each row. With a libpq handle, rows are
 * gathered as COPY text and sent in chunks of about 4 MiB without waiting; each chunk's answers
 * are read before the connection is used again. Otherwise, rows are buffered and sent as multi-row
 * INSERT statements through QSqlQuery. flush must be called to send and confirm what remains, and
 * sendAfterRows queues trailing statements on the same connection.
 */
#include "DemoBulk.h"

#include "db/SqliteEngine.h"

#include <QSqlDriver>
#include <QSqlError>
#include <libpq-fe.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace demo {

namespace {

// Rows per statement on a server: enough to make the per-statement cost small, few enough that
// the bound values stay far below the engine's limit on parameters.
constexpr int ValuesPerStatement = 2000;

// On a server the rows travel as COPY text, flushed at about this many bytes.
constexpr qsizetype CopyBytes = 4 << 20;

// Returns null unless the connection is Postgres and the driver's handle is typed "pg_conn*";
// BulkInsert then falls back to batched INSERT statements.
PGconn* serverHandle(db::Connection& c) {
    if (c.engine() != db::Engine::Postgres || !c.database().driver())
        return nullptr;
    const QVariant h = c.database().driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "pg_conn*") != 0)
        return nullptr;
    return *static_cast<PGconn* const*>(h.constData());
}

// yyyy-MM-dd, the form of a date both engines read, without going through a string class.
int isoDate(const QDate& d, char* out) {
    // Writes into a 16-byte buffer and returns the number of characters written, which is 10 for a
    // four-digit year.
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    return std::snprintf(out, 16, "%04d-%02d-%02d", y, m, day);
}

// One value in COPY's text form: \N for null, the escapes for the characters that end a field
// or a line.
void copyValue(const QVariant& v, QByteArray& out) {
    // \N is COPY's text form of null.
    if (v.isNull()) {
        out += "\\N";
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    // A Bool goes out as 0 or 1 through toInt.
    case QMetaType::Bool:
        out += QByteArray::number(v.toInt());
        return;
    case QMetaType::LongLong:
        out += QByteArray::number(v.toLongLong());
        return;
    case QMetaType::Double:
        // 17 significant digits let the text read back as the same double.
        out += QByteArray::number(v.toDouble(), 'g', 17);
        return;
    case QMetaType::QDate: {
        char buf[16];
        out.append(buf, isoDate(v.toDate(), buf));
        return;
    }
    default:
        // Escapes byte by byte over UTF-8. Bytes of multibyte characters never equal these ASCII
        // characters, so a tab inside "a<tab>b" becomes backslash-t and nothing else changes.
        for (const char ch : v.toString().toUtf8()) {
            switch (ch) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += ch;
            }
        }
    }
}

sqlite3* sqliteHandle(db::Connection& c) {
    return c.engine() == db::Engine::Sqlite ? db::sqlite::handle(c.database()) : nullptr;
}

// Takes the message from the result if there is one, else from the connection, and appends what in
// parentheses. It then clears every pending result so that the connection is free for the next
// command.
db::DbError serverFailure(PGconn* server, PGresult* r, const QString& what) {
    const QString text = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(server)).trimmed();
    PQclear(r);
    while (PGresult* more = PQgetResult(server))
        PQclear(more);
    return db::DbError(what.isEmpty() ? text : u"%1 (%2)"_s.arg(text, what));
}

// The answers to what was last sent on the connection, by whichever table or statement sent it:
// the server stores a chunk while the next one is being made, and its answer is read before the
// connection is used again, so that no failure goes unread. The server's message names what failed.
void awaitServer(PGconn* server) {
    // Reads results until libpq returns null; the first one that is not COMMAND_OK throws, after
    // serverFailure drains the rest.
    while (PGresult* r = PQgetResult(server)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            throw serverFailure(server, r, QString());
        PQclear(r);
    }
}

} // namespace

// Rows per INSERT are 2000 values divided by the column count, at least 1. For example, 7 columns
// give 285 rows, or 1995 bound values.
BulkInsert::BulkInsert(db::Connection& c, const QString& table, const QStringList& columns)
    : m_c(c), m_table(table), m_columns(columns),
      m_batch(std::max(1, ValuesPerStatement / int(columns.size()))), m_handle(sqliteHandle(c)),
      m_server(serverHandle(c)) {
    // SQLite needs only the one-row statement, prepared once; nothing is buffered on that path.
    if (m_handle) {
        const QByteArray sql = statement(1).toUtf8();
        if (sqlite3_prepare_v2(m_handle, sql.constData(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
            failDirect();
        return;
    }
    m_pending.reserve(m_batch * columns.size());
}

BulkInsert::~BulkInsert() {
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

// For table T with columns a,b and 3 rows, builds "INSERT INTO T (a,b) VALUES (?,?),(?,?),(?,?)";
// the table and column names are pasted in as given.
QString BulkInsert::statement(int rowCount) const {
    QString one = QStringLiteral("(");
    for (int i = 0; i < m_columns.size(); ++i)
        one += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    one += QLatin1Char(')');
    QStringList rows;
    rows.reserve(rowCount);
    for (int r = 0; r < rowCount; ++r)
        rows << one;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(m_table, m_columns.join(QLatin1Char(',')), rows.join(QLatin1Char(',')));
}

void BulkInsert::failDirect() {
    // Reports SQLite's last message and extended error code for the connection.
    const QString text = QString::fromUtf8(sqlite3_errmsg(m_handle));
    throw db::DbError(QStringLiteral("%1 (INSERT INTO %2)").arg(text, m_table),
                      sqlite3_extended_errcode(m_handle));
}

void BulkInsert::addDirect(const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        int rc = SQLITE_OK;
        if (v.isNull()) {
            // Parameters are bound by 1-based position in the order of the column list.
            rc = sqlite3_bind_null(m_stmt, i + 1);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::Bool:
                rc = sqlite3_bind_int(m_stmt, i + 1, v.toInt());
                break;
            case QMetaType::LongLong:
                rc = sqlite3_bind_int64(m_stmt, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(m_stmt, i + 1, v.toDouble());
                break;
            case QMetaType::QDate: {
                char buf[16];
                const int n = isoDate(v.toDate(), buf);
                // SQLITE_TRANSIENT makes SQLite copy the text, because buf and s go out of scope
                // before the step.
                rc = sqlite3_bind_text(m_stmt, i + 1, buf, n, SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QString s = v.toString();
                // The length is in bytes: two for each UTF-16 unit of the string.
                rc = sqlite3_bind_text16(m_stmt, i + 1, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            failDirect();
    }
    const int rc = sqlite3_step(m_stmt);
    // The statement is reset before the check, so it can be rebound for the next row even after a
    // failed step.
    sqlite3_reset(m_stmt);
    if (rc != SQLITE_DONE)
        failDirect();
    ++m_rows;
}

void BulkInsert::send(QSqlQuery& q, int rowCount) {
    // Binds the first rowCount rows of buffered values in order; the buffer is cleared only after
    // a successful exec.
    const int n = rowCount * int(m_columns.size());
    for (int i = 0; i < n; ++i)
        q.bindValue(i, m_c.bindable(m_pending.at(i)));
    if (!q.exec())
        throw db::DbError::fromSql(q.lastError(), QStringLiteral("INSERT INTO %1").arg(m_table));
    m_rows += rowCount;
    m_pending.clear();
}

void BulkInsert::sendCopy() {
    // Reads the previous chunk's answers first, so a failure there surfaces before more is sent,
    // even when nothing new is buffered.
    awaitServer(m_server);
    if (m_copy.isEmpty())
        return;
    const QByteArray start =
        u"COPY %1 (%2) FROM STDIN"_s.arg(m_table, m_columns.join(QLatin1Char(','))).toUtf8();
    PGresult* r = PQexec(m_server, start.constData());
    if (PQresultStatus(r) != PGRES_COPY_IN)
        throw serverFailure(m_server, r, u"COPY "_s + m_table);
    PQclear(r);
    // The data and the end of COPY are queued without waiting for the server's verdict; the next
    // awaitServer reads it.
    if (PQputCopyData(m_server, m_copy.constData(), int(m_copy.size())) != 1 ||
        PQputCopyEnd(m_server, nullptr) != 1)
        throw serverFailure(m_server, nullptr, u"COPY "_s + m_table);
    m_copy.clear();
}

void BulkInsert::add(const QVariantList& values) {
    Q_ASSERT(values.size() == m_columns.size());
    if (m_stmt) {
        addDirect(values);
        return;
    }
    if (m_server) {
        for (int i = 0; i < values.size(); ++i) {
            if (i > 0)
                m_copy += '\t';
            copyValue(values.at(i), m_copy);
        }
        m_copy += '\n';
        ++m_rows;
        // A chunk is sent once it reaches 4 << 20 bytes, that is 4194304.
        if (m_copy.size() >= CopyBytes)
            sendCopy();
        return;
    }
    m_pending += values;
    // Values collect until a full batch of m_batch rows is buffered.
    if (m_pending.size() < m_batch * m_columns.size())
        return;
    // The full-batch statement is prepared on first use and reused for every later batch.
    if (!m_full) {
        m_full.emplace(m_c.database());
        if (!m_full->prepare(statement(m_batch)))
            throw db::DbError::fromSql(m_full->lastError(), m_table);
    }
    send(*m_full, m_batch);
}

// Sends the buffered COPY text without waiting for its answer; the rows stay unconfirmed until the
// next send or flush.
void BulkInsert::push() {
    if (m_server)
        sendCopy();
}

void BulkInsert::flush() {
    // On a server, the last chunk is sent and all answers are read, so that every row is confirmed
    // before flush returns.
    if (m_server) {
        sendCopy();
        awaitServer(m_server);
    }
    if (m_pending.isEmpty())
        return;
    // The remainder is fewer than a full batch. With 600 rows and a batch of 285, add sends two
    // batches and this sends the last 30 in one statement sized to them.
    const int rowCount = int(m_pending.size() / m_columns.size());
    QSqlQuery q(m_c.database());
    if (!q.prepare(statement(rowCount)))
        throw db::DbError::fromSql(q.lastError(), m_table);
    send(q, rowCount);
}

// Without a libpq handle, the statements run at once through execScript. On a server, earlier
// answers are read first, then the statements are sent joined by ";\n" without waiting; their
// answer is read by the next awaitServer on this connection.
void sendAfterRows(db::Connection& c, const QStringList& statements) {
    PGconn* server = serverHandle(c);
    if (!server) {
        c.execScript(statements);
        return;
    }
    awaitServer(server);
    const QByteArray sql = statements.join(u";\n"_s).toUtf8();
    if (!sql.isEmpty() && PQsendQuery(server, sql.constData()) != 1)
        throw serverFailure(server, nullptr, u"INSERT INTO JOURNAL"_s);
}

} // namespace demo
