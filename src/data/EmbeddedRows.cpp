#include "data/EmbeddedRows.h"

#include "data/FieldValues.h"
#include "db/IsoDay.h"

#include <QByteArray>
#include <QSqlDriver>
#include <sqlite3.h>

namespace data::embedded {

namespace {

sqlite3* handleOf(db::Connection& c) {
    if (c.engine() != db::Engine::Sqlite)
        return nullptr;
    const QSqlDatabase database = c.database();
    if (!database.isOpen() || !database.driver())
        return nullptr;
    const QVariant h = database.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

[[noreturn]] void fail(sqlite3* handle) {
    const QString text = QString::fromUtf16(static_cast<const char16_t*>(sqlite3_errmsg16(handle)));
    throw db::DbError(text.isEmpty() ? QStringLiteral("Ошибка базы данных") : text, sqlite3_errcode(handle));
}

// Finalizes the statement however the reading ends.
struct Statement {
    sqlite3_stmt* st = nullptr;
    ~Statement() { sqlite3_finalize(st); }
};

void bind(sqlite3* handle, sqlite3_stmt* st, int index, const QVariant& v) {
    int rc = SQLITE_OK;
    if (v.isNull()) {
        rc = sqlite3_bind_null(st, index);
    } else if (fields::isWholeNumber(v.typeId())) {
        rc = sqlite3_bind_int64(st, index, v.toLongLong());
    } else {
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(st, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob64(st, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QString s = v.toString();
            rc = sqlite3_bind_text16(st, index, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        fail(handle);
}

} // namespace

bool readRows(db::Connection& c, const QString& sql, const QVariantMap& params,
              const QMap<QString, QMetaType::Type>& overrides, RowStore& store) {
    sqlite3* handle = handleOf(c);
    if (!handle)
        return false;
    Statement s;
    if (sqlite3_prepare16_v2(handle, sql.utf16(), int(sql.size() * 2), &s.st, nullptr) != SQLITE_OK)
        fail(handle);
    if (!s.st) { // an empty statement: no columns, no rows
        store.reset({}, {});
        return true;
    }
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QByteArray name = ':' + it.key().toUtf8();
        const int index = sqlite3_bind_parameter_index(s.st, name.constData());
        if (index > 0)
            bind(handle, s.st, index, c.bindable(it.value()));
    }

    const int n = sqlite3_column_count(s.st);
    QStringList names;
    QList<QMetaType::Type> types;
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_name16(s.st, i)));
        names.append(name);
        const auto o = overrides.constFind(name.toUpper());
        types.append(o != overrides.cend() ? o.value()
                                           : fields::declaredType(sqlite3_column_decltype(s.st, i)));
    }
    store.reset(names, types);

    for (;;) {
        const int rc = sqlite3_step(s.st);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            fail(handle);
        for (int i = 0; i < n; ++i) {
            const QMetaType::Type type = types.at(i);
            switch (sqlite3_column_type(s.st, i)) {
            case SQLITE_NULL:
                store.appendNull(i);
                break;
            case SQLITE_INTEGER:
                if (type == QMetaType::Int || type == QMetaType::LongLong)
                    store.appendInt(i, sqlite3_column_int64(s.st, i));
                else
                    store.appendCell(
                        i, fields::fromEngine(QVariant(qlonglong(sqlite3_column_int64(s.st, i))), type));
                break;
            case SQLITE_FLOAT:
                if (type == QMetaType::Double)
                    store.appendDouble(i, sqlite3_column_double(s.st, i));
                else
                    store.appendCell(i, fields::fromEngine(QVariant(sqlite3_column_double(s.st, i)), type));
                break;
            case SQLITE_BLOB: {
                const auto* data = static_cast<const char*>(sqlite3_column_blob(s.st, i));
                store.appendCell(i, QByteArray(data, sqlite3_column_bytes(s.st, i)));
                break;
            }
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.st, i));
                const qsizetype length = sqlite3_column_bytes(s.st, i);
                qint64 day = 0;
                int ms = 0;
                if (type == QMetaType::QString)
                    store.appendUtf8(i, text, length);
                else if ((type == QMetaType::QDate || type == QMetaType::QDateTime) &&
                         db::isoDay(text, length, day, ms))
                    store.appendDay(i, day, ms);
                else
                    store.appendCell(i, fields::fromEngine(QString::fromUtf8(text, length), type));
            }
            }
        }
        store.commitRow();
    }
    return true;
}

} // namespace data::embedded
