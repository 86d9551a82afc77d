/*
 * Reads query results one cell at a time along two paths. On a server a QSqlQuery runs at
 * construction and is held in m_query. On the embedded file a sqlite::Statement is held, and its
 * raw handle is read directly. Each accessor branches on whether m_query is set, and next must
 * return true before any cell is read.
 */
#include "db/RowReader.h"

#include "db/IsoDay.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace db {

namespace {

// Accepts a QDate, the date part of a QDateTime, or text whose first ten characters are
// yyyy-MM-dd. For example, "yyyy-MM-dd hh:mm:ss" text keeps only the day. Null gives an invalid
// QDate.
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
    m_statement = std::make_unique<sqlite::Statement>(c, sql, params);
    // The raw handle is cached so that each cell read calls sqlite3 directly, without going
    // through the wrapper.
    m_st = m_statement->get();
}

bool RowReader::next() {
    return m_query ? m_query->next() : m_statement->step();
}

bool RowReader::isNull(int column) const {
    if (m_query)
        return m_query->isNull(column);
    // Checking the column type is what tells a NULL apart from 0 or an empty string.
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
    // The length comes from sqlite3_column_bytes, which is called after sqlite3_column_text, not
    // from a terminator.
    return QString::fromUtf8(s, sqlite3_column_bytes(m_st, column));
}

QDate RowReader::date(int column) const {
    if (m_query)
        return dateOf(m_query->value(column));
    // A cell that is not text is either NULL, giving an invalid date, or a number that is
    // converted to text and parsed as ISO.
    if (sqlite3_column_type(m_st, column) != SQLITE_TEXT)
        return isNull(column) ? QDate() : dateOf(text(column));
    // The file keeps dates as ISO text: "yyyy-MM-dd", perhaps with a time after it.
    const auto* s = reinterpret_cast<const char*>(sqlite3_column_text(m_st, column));
    qint64 day = 0;
    int ms = 0;
    // isoDay parses the raw bytes straight into a Julian day without building a QString. The
    // millisecond part is ignored, and if parsing fails the text route is used instead.
    if (isoDay(s, sqlite3_column_bytes(m_st, column), day, ms))
        return QDate::fromJulianDay(day);
    return dateOf(text(column));
}

} // namespace db
