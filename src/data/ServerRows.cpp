/*
 * Streams a statement's answer from the PostgreSQL client library into a RowStore, cell by cell,
 * without going through the Qt driver's rows. readRows takes the raw handle from the Qt driver,
 * rewrites the named parameters as numbered ones and sends them as text. It then switches the
 * answer to single-row mode, so each PGresult holds one row. The first result fixes the column
 * names and types and resets the store. Every later row result is decoded by appendValue and
 * committed. On a server error the rest of the answer is drained before DbError is thrown, so the
 * handle is ready for the next statement.
 */
#include "data/ServerRows.h"

#include "data/Dialect.h"
#include "data/FieldValues.h"
#include "db/IsoDay.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlDriver>
#include <libpq-fe.h>
#include <memory>
#include <vector>

namespace data::server {

namespace {

// The server's type numbers of the columns the registry has.
enum Oid : unsigned {
    Bool = 16,
    Bytea = 17,
    Int8 = 20,
    Int2 = 21,
    Int4 = 23,
    Float4 = 700,
    Float8 = 701,
    Date = 1082,
    Timestamp = 1114,
    TimestampTz = 1184,
    Numeric = 1700,
};

// Gives a handle only for an open PostgreSQL connection whose driver handle is typed pg_conn*;
// every other case gives null, and readRows then returns false.
PGconn* handleOf(db::Connection& c) {
    if (c.engine() != db::Engine::Postgres)
        return nullptr;
    const QSqlDatabase database = c.database();
    if (!database.isOpen() || !database.driver())
        return nullptr;
    const QVariant h = database.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "pg_conn*") != 0)
        return nullptr;
    // The variant holds the PGconn* itself, so its data is read as a pointer to that pointer.
    return *static_cast<PGconn* const*>(h.constData());
}

// The type the Qt driver gives a column of that server type.
QMetaType::Type typeOf(Oid oid) {
    switch (oid) {
    case Bool:
        return QMetaType::Bool;
    case Int2:
    case Int4:
        return QMetaType::Int;
    case Int8:
        return QMetaType::LongLong;
    case Float4:
    case Float8:
    case Numeric:
        return QMetaType::Double;
    case Date:
        return QMetaType::QDate;
    case Timestamp:
    case TimestampTz:
        return QMetaType::QDateTime;
    case Bytea:
        return QMetaType::QByteArray;
    default:
        return QMetaType::QString;
    }
}

// Clears its result when it leaves scope, also when fail throws in the middle of the loop.
struct Result {
    PGresult* r = nullptr;
    ~Result() { PQclear(r); }
};

// Reads what is left of the answer, so that the connection is ready for the next statement.
void drain(PGconn* h) {
    while (PGresult* r = PQgetResult(h))
        PQclear(r);
}

// Drains before throwing so the connection can take the next statement; a blank server text gets a
// fixed message instead.
[[noreturn]] void fail(PGconn* h, const char* text) {
    drain(h);
    const QString message = QString::fromUtf8(text).trimmed();
    throw db::DbError(message.isEmpty() ? QStringLiteral("Ошибка базы данных") : message);
}

// Parameters go as text with no declared type, so the server infers each one: dates in ISO form,
// moments with milliseconds, booleans as 1 or 0, the rest through toString.
QByteArray parameterText(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toUtf8();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8();
    case QMetaType::Bool:
        return v.toBool() ? "1" : "0";
    default:
        return v.toString().toUtf8();
    }
}

// A base-10 parse; strtoll stops at the first character that is not part of the number.
qint64 wholeNumber(const char* s) {
    return qint64(std::strtoll(s, nullptr, 10));
}

// Takes the direct store path when the target type and the server type agree; otherwise it builds
// a QVariant and converts it with fields::fromEngine. For example, an int4 column overridden to
// Double misses both number paths, is read by wholeNumber below and is converted to Double.
void appendValue(RowStore& store, int column, QMetaType::Type type, Oid oid, const char* text, int length) {
    // A column typed as string keeps the server's UTF-8 text, whatever the server type, such as a
    // numeric overridden to QString.
    if (type == QMetaType::QString) {
        store.appendUtf8(column, text, length);
        return;
    }
    if ((type == QMetaType::Int || type == QMetaType::LongLong) &&
        (oid == Int2 || oid == Int4 || oid == Int8)) {
        store.appendInt(column, wholeNumber(text));
        return;
    }
    if (type == QMetaType::Double && (oid == Float4 || oid == Float8 || oid == Numeric)) {
        store.appendDouble(column, std::strtod(text, nullptr));
        return;
    }
    // Dates and moments without a time zone come as ISO text, read without a string in between.
    qint64 day = 0;
    int ms = 0;
    // TimestampTz is left out because its text carries an offset; it and any text isoDay rejects
    // go on to the parse below.
    if ((oid == Date || oid == Timestamp) && (type == QMetaType::QDate || type == QMetaType::QDateTime) &&
        db::isoDay(text, length, day, ms)) {
        store.appendDay(column, day, ms);
        return;
    }
    QVariant v;
    switch (oid) {
    case Date:
        v = QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate);
        break;
    case Timestamp:
    case TimestampTz:
        v = QDateTime::fromString(
            QString::fromLatin1(text, length).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
        break;
    case Bool:
        // The text format sends a boolean as t or f.
        v = text[0] == 't';
        break;
    case Int2:
    case Int4:
    case Int8:
        v = wholeNumber(text);
        break;
    case Float4:
    case Float8:
    case Numeric:
        v = std::strtod(text, nullptr);
        break;
    case Bytea: {
        size_t n = 0;
        // Bytea arrives escaped in the text format; the unescaped buffer belongs to libpq and is
        // freed once it is copied.
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &n);
        v = QByteArray(reinterpret_cast<const char*>(raw), qsizetype(n));
        PQfreemem(raw);
        break;
    }
    default:
        v = QString::fromUtf8(text, length);
    }
    store.appendCell(column, fields::fromEngine(v, type));
}

} // namespace

bool readRows(db::Connection& c, const QString& sql, const QVariantMap& params,
              const QMap<QString, QMetaType::Type>& overrides, RowStore& store) {
    PGconn* h = handleOf(c);
    // A statement of the driver's own still being read one row at a time keeps the connection
    // busy: the driver's path then reads this one.
    if (!h || PQtransactionStatus(h) == PQTRANS_ACTIVE)
        return false;
    // order holds the parameter names in the positions the rewritten text numbers them.
    QStringList order;
    const QByteArray text = dialect::numberedParameters(sql, order).toUtf8();
    std::vector<QByteArray> values;
    std::vector<const char*> pointers;
    // The reserve keeps values from reallocating, so the pointers taken from values.back() stay
    // valid.
    values.reserve(size_t(order.size()));
    for (const QString& name : order) {
        QVariant v;
        // Names match without regard to case; if two keys match, the later key in the map wins,
        // and a name with no key is sent as NULL.
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                v = c.bindable(it.value());
        values.push_back(v.isNull() ? QByteArray() : parameterText(v));
        pointers.push_back(v.isNull() ? nullptr : values.back().constData());
    }
    // Null formats and result format 0 mean text both ways, which is what appendValue parses.
    if (!PQsendQueryParams(h, text.constData(), int(order.size()), nullptr, pointers.data(), nullptr, nullptr,
                           0))
        fail(h, PQerrorMessage(h));
    // One row at a time: the answer never stands whole in the client library's memory.
    if (!PQsetSingleRowMode(h))
        fail(h, PQerrorMessage(h));

    bool started = false;
    int n = 0;
    std::vector<Oid> oids;
    QList<QMetaType::Type> types;
    for (;;) {
        Result r{PQgetResult(h)};
        if (!r.r)
            break;
        const ExecStatusType status = PQresultStatus(r.r);
        if (status == PGRES_FATAL_ERROR || status == PGRES_BAD_RESPONSE || status == PGRES_NONFATAL_ERROR)
            fail(h, PQresultErrorMessage(r.r));
        // Names and types come from the first result, the closing one included, so an answer with
        // no rows still gives its columns.
        if (!started) {
            started = true;
            n = PQnfields(r.r);
            QStringList names;
            for (int i = 0; i < n; ++i) {
                const QString name = QString::fromUtf8(PQfname(r.r, i));
                names << name;
                oids.push_back(Oid(PQftype(r.r, i)));
                // Override keys are upper-case, so the server's name is upper-cased to find them.
                const auto o = overrides.constFind(name.toUpper());
                types << (o != overrides.cend() ? o.value() : typeOf(oids.back()));
            }
            store.reset(names, types);
        }
        // The last result, PGRES_TUPLES_OK, holds no row.
        if (status != PGRES_SINGLE_TUPLE)
            continue; // the closing empty result
        for (int i = 0; i < n; ++i) {
            // Row 0 is the only row in a single-row result.
            if (PQgetisnull(r.r, 0, i))
                store.appendNull(i);
            else
                appendValue(store, i, types.at(i), oids.at(size_t(i)), PQgetvalue(r.r, 0, i),
                            PQgetlength(r.r, 0, i));
        }
        store.commitRow();
    }
    // When the server gives no result at all, the store is still reset, to no columns.
    if (!started)
        store.reset({}, {});
    return true;
}

} // namespace data::server
