/*
 * Runs the named procedures of the catalogue. Procedures builds the list of ProcDef once, finds a
 * definition by name, converts each argument to its parameter's type and runs the body, wrapping
 * it in a Transaction that is committed after the body returns when the definition writes.
 * PreparedCall binds a connection and one definition and reuses a body the definition may prepare
 * in advance. readResult, emptyResult and scalarResult build the ProcResult that bodies return,
 * and installSqlFunctions sets up the SQL functions of the connection's engine.
 */
#include "db/procedures/Procedures.h"

#include "db/SqliteEngine.h"
#include "db/procedures/Catalogue.h"
#include "db/procedures/DateMath.h"
#include "db/procedures/SqlFunctions.h"

#include <QDateTime>
#include <QSqlRecord>
#include <cmath>
#include <limits>

namespace db {

namespace procedures {

// The order of these calls is the order names() reports, and on a repeated name find() returns the
// earliest entry.
QList<ProcDef> catalogue() {
    QList<ProcDef> defs;
    addSearches(defs);
    addCalendar(defs);
    addDateFunctions(defs);
    addTakeover(defs);
    addHouses(defs);
    addDrugs(defs);
    addRegisterLoad(defs);
    addForecast(defs);
    return defs;
}

// Values are read by position, so the query must select the columns in the order of `columns`;
// isDate is worked out once per column, not per row.
ProcResult readResult(QSqlQuery& q, const QStringList& columns, const QStringList& captions,
                      const QSet<QString>& dateColumns) {
    ProcResult r;
    r.columns = columns;
    r.captions = captions;
    QList<bool> isDate;
    for (const QString& c : columns)
        isDate << dateColumns.contains(c);
    while (q.next()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant v = q.value(i);
            if (isDate[i])
                row << (v.isNull() ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(toDate(v)));
            else
                row << v;
        }
        r.rows << row;
    }
    return r;
}

ProcResult emptyResult(const QStringList& columns, const QStringList& captions) {
    ProcResult r;
    r.columns = columns;
    r.captions = captions;
    return r;
}

ProcResult scalarResult(const QString& column, const QVariant& value) {
    ProcResult r;
    r.columns = {column};
    r.captions = {column};
    r.rows = {{value}};
    return r;
}

} // namespace procedures

namespace {

DbError badArgument(const ProcParam& p, const QVariant& v, const QString& what) {
    return DbError(
        QStringLiteral("Параметр %1: значение «%2» не является %3").arg(p.name, v.toString(), what));
}

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    // Bool counts as a number, so true converts to 1.
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

QVariant Procedures::convert(const ProcParam& p, const QVariant& v) {
    // A missing or null argument becomes a null of the parameter's own type.
    if (!v.isValid() || v.isNull())
        return QVariant(QMetaType(p.type));
    // Already what the parameter takes (a load sends a million of these); a date is still
    // checked, since an invalid one is not null.
    if (v.typeId() == int(p.type) && p.type != QMetaType::QDate)
        return v;
    switch (p.type) {
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const bool wide = p.type == QMetaType::LongLong;
        const qint64 lo = wide ? std::numeric_limits<qint64>::min() : std::numeric_limits<int>::min();
        const qint64 hi = wide ? std::numeric_limits<qint64>::max() : std::numeric_limits<int>::max();
        qint64 n = 0;
        if (isNumber(v)) {
            const double d = v.toDouble();
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
                // Floating values must be whole and in range: 3.0 gives 3, 3.5 throws.
                if (std::trunc(d) != d || d < double(lo) || d > double(hi))
                    throw badArgument(p, v, QStringLiteral("целым числом"));
                n = qint64(d);
            } else {
                n = v.toLongLong();
            }
        } else {
            bool ok = false;
            // Text is trimmed first, so " 42 " gives 42; "4000000000" parses but then fails the
            // int range check below.
            n = v.toString().trimmed().toLongLong(&ok);
            if (!ok)
                throw badArgument(p, v, QStringLiteral("целым числом"));
        }
        if (n < lo || n > hi)
            throw badArgument(p, v, QStringLiteral("целым числом допустимого размера"));
        return wide ? QVariant(n) : QVariant(int(n));
    }
    case QMetaType::Double: {
        if (isNumber(v))
            return v.toDouble();
        bool ok = false;
        // A decimal comma is accepted: "3,5" gives 3.5.
        const double d = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            throw badArgument(p, v, QStringLiteral("числом"));
        return d;
    }
    case QMetaType::QDate: {
        const QDate d = procedures::toDate(v);
        if (!d.isValid())
            throw badArgument(p, v, QStringLiteral("датой"));
        return d;
    }
    default:
        // Any other parameter type takes text, and a QDate becomes its ISO yyyy-MM-dd form.
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(Qt::ISODate);
        return v.toString();
    }
}

void Procedures::installSqlFunctions(Connection& c) {
    if (c.engine() == Engine::Sqlite) {
        sqlite3* h = sqlite::handle(c.database());
        if (!h)
            throw DbError(QStringLiteral("Встроенная база данных недоступна"));
        procedures::registerSqliteFunctions(h);
    } else {
        procedures::createPostgresFunctions(c);
    }
}

// m_c is a reference, so the connection must outlive this object and every PreparedCall made from
// it.
Procedures::Procedures(Connection& c) : m_c(c), m_defs(procedures::catalogue()) {}

const ProcDef& Procedures::find(const QString& name) const {
    // The registry calls procedures with a dbo. prefix or a ;1 group number now and then.
    QString n = name.trimmed();
    // "dbo.spHOUSES;1" is looked up as "spHOUSES", ignoring case; the error message still quotes
    // the name as given.
    if (n.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive))
        n = n.mid(4);
    if (const auto semi = n.indexOf(QLatin1Char(';')); semi >= 0)
        n = n.left(semi);
    for (const ProcDef& d : m_defs) {
        if (d.name.compare(n, Qt::CaseInsensitive) == 0)
            return d;
    }
    throw DbError(QStringLiteral("Процедура «%1» не найдена").arg(name));
}

bool Procedures::has(const QString& name) const {
    try {
        find(name);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

QList<ProcParam> Procedures::params(const QString& name) const {
    return find(name).params;
}

bool Procedures::deletesData(const QString& name) const {
    return find(name).deletes;
}

QStringList Procedures::names() const {
    QStringList n;
    for (const ProcDef& d : m_defs)
        n << d.name;
    return n;
}

namespace {

QVariantList converted(const ProcDef& def, const QVariantList& args) {
    // The count must match exactly, so there are no optional or extra arguments.
    if (args.size() != def.params.size())
        throw DbError(QStringLiteral("Процедура %1 ожидает параметров: %2, передано: %3")
                          .arg(def.name)
                          .arg(def.params.size())
                          .arg(args.size()));
    QVariantList out;
    out.reserve(args.size());
    for (int i = 0; i < args.size(); ++i)
        out << Procedures::convert(def.params[i], args[i]);
    return out;
}

ProcResult run(Connection& c, const ProcDef& def, const std::function<ProcResult(const QVariantList&)>& body,
               const QVariantList& args) {
    if (!def.writes)
        return body(args);
    // commit runs only when the body returns; an exception from the body leaves the Transaction
    // uncommitted.
    Transaction t(c);
    ProcResult r = body(args);
    t.commit();
    return r;
}

} // namespace

ProcResult Procedures::call(const QString& name, const QVariantList& args) {
    const ProcDef& def = find(name);
    return run(
        m_c, def, [&](const QVariantList& a) { return def.body(m_c, a); }, converted(def, args));
}

PreparedCall Procedures::prepare(const QString& name) {
    return PreparedCall(m_c, find(name));
}

PreparedCall::PreparedCall(Connection& c, const ProcDef& def) : m_c(c), m_def(def) {
    if (def.prepare)
        m_body = def.prepare(c);
    else
        m_body = [&c, &def](const QVariantList& a) {
            return def.body(c, a);
        };
}

ProcResult PreparedCall::call(const QVariantList& args) {
    return run(m_c, m_def, m_body, converted(m_def, args));
}

ProcResult Procedures::call(const QString& name, const QVariantMap& args) {
    const ProcDef& def = find(name);
    QVariantList ordered;
    for (const ProcParam& p : def.params) {
        QVariant value;
        bool found = false;
        for (auto it = args.cbegin(); it != args.cend(); ++it) {
            QString key = it.key();
            // A ":UCH_ID" or "@UCH_ID" key matches UCH_ID, in any case; keys naming no parameter
            // are ignored. When two keys match, the first in the map's key order wins.
            if (key.startsWith(QLatin1Char(':')) || key.startsWith(QLatin1Char('@')))
                key = key.mid(1);
            if (key.compare(p.name, Qt::CaseInsensitive) == 0) {
                value = it.value();
                found = true;
                break;
            }
        }
        if (!found)
            throw DbError(QStringLiteral("Процедура %1: не задан параметр %2").arg(def.name, p.name));
        ordered << value;
    }
    // Calls by the definition's own name, which find() resolves again to the same entry.
    return call(def.name, ordered);
}

} // namespace db
