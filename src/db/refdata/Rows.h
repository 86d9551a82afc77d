// Filling one reference table: a single prepared insert with an explicit column list, run once
// per row, so that the same rows go into the embedded file and into a server database alike.
#pragma once

#include "db/Connection.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <initializer_list>

namespace db::refdata {

class TableFill {
public:
    TableFill(Connection& c, const QString& table, const QStringList& columns);

    // One row, its values in the order of the columns; a null QVariant stores NULL. Throws DbError.
    void row(const QVariantList& values);
    int rows() const { return m_rows; }

private:
    Connection& m_c;
    QString m_sql;
    QStringList m_columns;
    QSqlQuery m_query;
    int m_rows = 0;
};

// A value that stands for "none" in a nullable reference column.
inline QVariant orNull(int v) {
    return v == 0 ? QVariant() : QVariant(v);
}
inline QVariant orNull(const char* s) {
    return s ? QVariant(QString::fromUtf8(s)) : QVariant();
}
inline QVariant text(const char* s) {
    return QString::fromUtf8(s);
}

// Rows inserted with explicit ids into identity columns leave a server's sequence behind them;
// moves the sequence of each (table, column) past the largest id stored. Nothing to do on the
// embedded engine, whose automatic keys always follow the largest key of the table.
struct IdentityColumn {
    const char* table;
    const char* column;
};
void syncIdentities(Connection& c, std::initializer_list<IdentityColumn> columns);

} // namespace db::refdata
