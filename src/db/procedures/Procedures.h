// The registry's stored procedures and functions, written once in C++ and run on the session's
// connection inside the caller's transaction, the same code for every engine.
#pragma once

#include "db/Connection.h"

#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QVariant>

namespace db {

struct ProcParam {
    QString name;            // without '@' or ':'
    QMetaType::Type type;    // Int, QString, QDate, Double
};

struct ProcResult {
    QStringList columns;           // as the procedure names them
    QList<QVariantList> rows;
    int returnValue = 0;
};

class Procedures {
public:
    explicit Procedures(Connection& c);

    bool has(const QString& name) const;                 // any letter case
    QList<ProcParam> params(const QString& name) const;  // throws DbError for an unknown name
    QStringList names() const;

    // Arguments in parameter order, or by parameter name (any letter case). Each argument is
    // converted to its parameter's type; a value that cannot be is a DbError, never a guess.
    ProcResult call(const QString& name, const QVariantList& args);
    ProcResult call(const QString& name, const QVariantMap& args);

    // The functions used inside statements (retdatr, RETHOUSES, ...) made available to the
    // engine: registered on an SQLite connection, created as SQL functions on a server.
    static void installSqlFunctions(Connection& c);

private:
    Connection& m_c;
};

} // namespace db
