/*
 * Runs one statement straight on the SQLite handle behind a connection's Qt database instead of
 * through QSqlQuery. The constructor prepares the UTF-16 text and binds each named parameter after
 * the connection's bindable conversion; step() then advances row by row, and any engine failure
 * goes through fail(), which throws DbError with the engine's own text and code. The prepared
 * statement is finalized when the object is destroyed.
 */
#include "db/SqliteStatement.h"

#include "db/SqliteEngine.h"

#include <QByteArray>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace db::sqlite {

namespace {

// Integers and bool are bound as 64-bit integers (true becomes 1), floating values as doubles,
// byte arrays as blobs, and everything else as its string form; SQLITE_TRANSIENT makes the engine
// copy the buffer, which is needed because `b` and `s` are destroyed on return.
int bind(sqlite3_stmt* st, int index, const QVariant& v) {
    if (v.isNull())
        return sqlite3_bind_null(st, index);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return sqlite3_bind_int64(st, index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, index, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob64(st, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QString s = v.toString();
        // The length is in bytes, two per UTF-16 unit: "абв" binds as 6 bytes.
        return sqlite3_bind_text16(st, index, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
    }
    }
}

} // namespace

Statement::Statement(Connection& c, const QString& sql, const QVariantMap& params)
    : m_handle(handle(c.database())) {
    if (!m_handle)
        throw DbError(u"Нет соединения с базой данных"_s);
    if (sqlite3_prepare16_v2(m_handle, sql.utf16(), int(sql.size() * 2), &m_st, nullptr) != SQLITE_OK)
        fail();
    // A text of only whitespace or comments prepares without error but leaves no statement, so
    // nothing is bound and step() returns false.
    if (!m_st)
        return;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QByteArray name = ':' + it.key().toUtf8();
        // A key that does not occur in the statement gives index 0 and is skipped, so extra
        // parameters are ignored.
        const int index = sqlite3_bind_parameter_index(m_st, name.constData());
        if (index > 0 && bind(m_st, index, c.bindable(it.value())) != SQLITE_OK)
            fail();
    }
}

Statement::~Statement() {
    sqlite3_finalize(m_st);
}

bool Statement::step() {
    if (!m_st)
        return false;
    const int rc = sqlite3_step(m_st);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail();
    return false;
}

void Statement::fail() const {
    // The message is read from the connection handle, so it describes the last call that failed on
    // it.
    const QString text = QString::fromUtf16(static_cast<const char16_t*>(sqlite3_errmsg16(m_handle)));
    throw DbError(text.isEmpty() ? u"Ошибка базы данных"_s : text, sqlite3_errcode(m_handle));
}

} // namespace db::sqlite
