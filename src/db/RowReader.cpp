#include "db/RowReader.h"

#include "db/IsoDay.h"
#include "db/SqliteEngine.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace db {

namespace {

[[noreturn]] void fail(sqlite3* handle) {
    const QString text = QString::fromUtf16(static_cast<const char16_t*>(sqlite3_errmsg16(handle)));
    throw DbError(text.isEmpty() ? u"Ошибка базы данных"_s : text, sqlite3_errcode(handle));
}

QDate dateOf(const QVariant& v) {
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace

RowReader::RowReader(Connection& c, const QString& sql, const QVariantMap& params) {
    if (c.engine() != Engine::Sqlite) {
        m_query = std::make_unique<QSqlQuery>(c.exec(sql, params));
        return;
    }
    m_handle = sqlite::handle(c.database());
    if (sqlite3_prepare16_v2(m_handle, sql.utf16(), int(sql.size() * 2), &m_st, nullptr) != SQLITE_OK)
        fail(m_handle);
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QByteArray name = ':' + it.key().toUtf8();
        const int index = sqlite3_bind_parameter_index(m_st, name.constData());
        if (index <= 0)
            continue;
        const QVariant v = c.bindable(it.value());
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(m_st, index);
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
            rc = sqlite3_bind_int64(m_st, index, v.toLongLong());
        } else {
            const QString s = v.toString();
            rc = sqlite3_bind_text16(m_st, index, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            fail(m_handle);
    }
}

RowReader::~RowReader() {
    sqlite3_finalize(m_st);
}

bool RowReader::next() {
    if (m_query)
        return m_query->next();
    if (!m_st)
        return false;
    const int rc = sqlite3_step(m_st);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail(m_handle);
    return false;
}

bool RowReader::isNull(int column) const {
    if (m_query)
        return m_query->isNull(column);
    return sqlite3_column_type(m_st, column) == SQLITE_NULL;
}

qint64 RowReader::integer(int column) const {
    if (m_query)
        return m_query->value(column).toLongLong();
    return sqlite3_column_int64(m_st, column);
}

QString RowReader::text(int column) const {
    if (m_query) {
        const QVariant v = m_query->value(column);
        return v.isNull() ? QString() : v.toString();
    }
    if (sqlite3_column_type(m_st, column) == SQLITE_NULL)
        return {};
    const auto* s = reinterpret_cast<const char*>(sqlite3_column_text(m_st, column));
    return QString::fromUtf8(s, sqlite3_column_bytes(m_st, column));
}

QDate RowReader::date(int column) const {
    if (m_query)
        return dateOf(m_query->value(column));
    if (sqlite3_column_type(m_st, column) != SQLITE_TEXT)
        return isNull(column) ? QDate() : dateOf(text(column));
    // The file keeps dates as ISO text: "yyyy-MM-dd", perhaps with a time after it.
    const auto* s = reinterpret_cast<const char*>(sqlite3_column_text(m_st, column));
    qint64 day = 0;
    int ms = 0;
    if (isoDay(s, sqlite3_column_bytes(m_st, column), day, ms))
        return QDate::fromJulianDay(day);
    return dateOf(text(column));
}

} // namespace db
