/*
 * Implements the prepared insert behind TableFill and the sequence catch-up run after loading. The
 * constructor builds and prepares one INSERT with a named parameter per column; row() binds each
 * value under its column's name, converted by the connection, and executes it, counting successes.
 */
#include "db/refdata/Rows.h"

namespace db::refdata {

TableFill::TableFill(Connection& c, const QString& table, const QStringList& columns)
    : m_c(c), m_columns(columns), m_query(c.database()) {
    QStringList params;
    for (const QString& col : columns)
        params << QLatin1Char(':') + col;
    // For table T with columns A and B this gives INSERT INTO T (A, B) VALUES (:A, :B).
    m_sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
    if (!m_query.prepare(m_sql))
        throw DbError::fromSql(m_query.lastError(), m_sql);
}

void TableFill::row(const QVariantList& values) {
    // A count mismatch throws before anything is bound.
    if (values.size() != m_columns.size())
        throw DbError(QStringLiteral("Строка справочника не совпадает с перечнем столбцов: %1").arg(m_sql));
    for (qsizetype i = 0; i < values.size(); ++i)
        m_query.bindValue(QLatin1Char(':') + m_columns.at(i), m_c.bindable(values.at(i)));
    if (!m_query.exec())
        throw DbError::fromSql(m_query.lastError(), m_sql);
    ++m_rows;
}

void syncIdentities(Connection& c, std::initializer_list<IdentityColumn> columns) {
    if (c.engine() != Engine::Postgres)
        return;
    for (const IdentityColumn& ic : columns) {
        // The table name is read as an unquoted identifier, the column name literally: both are
        // stored in lower case on the server.
        const QString table = QString::fromLatin1(ic.table).toLower();
        const QString column = QString::fromLatin1(ic.column).toLower();
        // With is_called false the next nextval returns MAX + 1; an empty table restarts at 1.
        c.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                              "COALESCE((SELECT MAX(%2) FROM %1), 0) + 1, false)")
                   .arg(table, column));
    }
}

} // namespace db::refdata
