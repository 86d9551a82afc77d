// The registry's stored procedures and functions, written once in C++ and run on the session's
// connection inside the caller's transaction, the same code for every engine.
#pragma once

#include "db/Connection.h"

#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace db {

struct ProcParam {
    QString name;         // without '@' or ':'
    QMetaType::Type type; // Int, LongLong, QString, QDate, Double
};

struct ProcResult {
    QStringList columns;  // as the procedure names them
    QStringList captions; // the column captions the windows show, one per column
    QList<QVariantList> rows;
    int returnValue = 0;
};

// One procedure of the catalogue: its parameters in call order and its body, which receives the
// arguments already converted to the parameter types.
struct ProcDef {
    QString name;
    QList<ProcParam> params;
    std::function<ProcResult(Connection&, const QVariantList&)> body;
    bool writes = false;  // run inside a transaction of its own (a savepoint in the caller's)
    bool deletes = false; // removes rows wholesale: a script must confirm it
    // For a procedure called once per record of a long load: the body made ready once (its
    // statements prepared), then called many times. Without it the plain body serves.
    std::function<std::function<ProcResult(const QVariantList&)>(Connection&)> prepare = {};
};

// A procedure made ready for many calls on one connection; see Procedures::prepare.
class PreparedCall {
public:
    // Arguments in parameter order, converted as Procedures::call converts them.
    ProcResult call(const QVariantList& args);
    const QList<ProcParam>& params() const { return m_def.params; }

private:
    friend class Procedures;
    PreparedCall(Connection& c, const ProcDef& def);
    Connection& m_c;
    const ProcDef& m_def;
    std::function<ProcResult(const QVariantList&)> m_body;
};

class Procedures {
public:
    explicit Procedures(Connection& c);

    bool has(const QString& name) const;                // any letter case
    QList<ProcParam> params(const QString& name) const; // throws DbError for an unknown name
    QStringList names() const;
    bool deletesData(const QString& name) const; // throws DbError for an unknown name

    // Arguments in parameter order, or by parameter name (any letter case). Each argument is
    // converted to its parameter's type; a value that cannot be is a DbError, never a guess.
    ProcResult call(const QString& name, const QVariantList& args);
    ProcResult call(const QString& name, const QVariantMap& args);
    // The procedure made ready for many calls; valid while this object lives.
    PreparedCall prepare(const QString& name);

    // The functions used inside statements (retdatr, RETHOUSES, ...) made available to the
    // engine: registered on an SQLite connection, created as SQL functions on a server.
    static void installSqlFunctions(Connection& c);

    // One argument converted to a parameter type: null stays null; text, numbers and dates are
    // converted when they hold exactly such a value. Throws DbError naming the parameter.
    static QVariant convert(const ProcParam& param, const QVariant& value);

private:
    const ProcDef& find(const QString& name) const;
    Connection& m_c;
    QList<ProcDef> m_defs;
};

} // namespace db
