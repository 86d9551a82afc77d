/*
 * Reads a query result from the SQLite handle behind a connection straight into a RowStore. Column
 * names and types are fixed once, from the overrides or the declared types, and passed to the
 * store with reset. Each stepped row is then pushed cell by cell through the store's typed append
 * calls and closed with commitRow. Each cell is routed by the storage class SQLite reports for it,
 * so a cell whose class differs from its column's type still goes through a conversion.
 */
#include "data/EmbeddedRows.h"

#include "data/FieldValues.h"
#include "db/IsoDay.h"
#include "db/SqliteEngine.h"
#include "db/SqliteStatement.h"

#include <QByteArray>
#include <sqlite3.h>

namespace data::embedded {

bool readRows(db::Connection& c, const QString& sql, const QVariantMap& params,
              const QMap<QString, QMetaType::Type>& overrides, RowStore& store) {
    // Only an open file is read here; anything else goes through the driver.
    if (c.engine() != db::Engine::Sqlite || !c.database().isOpen() || !db::sqlite::handle(c.database()))
        return false;
    db::sqlite::Statement s(c, sql, params);
    if (s.isEmpty()) { // an empty statement: no columns, no rows
        store.reset({}, {});
        return true;
    }
    sqlite3_stmt* st = s.get();

    // Columns are read from the prepared statement before the first step, so the store has its
    // names and types even when no row comes back.
    const int n = sqlite3_column_count(st);
    QStringList names;
    QList<QMetaType::Type> types;
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_name16(st, i)));
        names.append(name);
        // The override map is keyed by upper-case name, so a column named "birth" is matched by an
        // override for "BIRTH".
        const auto o = overrides.constFind(name.toUpper());
        types.append(o != overrides.cend() ? o.value()
                                           : fields::declaredType(sqlite3_column_decltype(st, i)));
    }
    store.reset(names, types);

    while (s.step()) {
        for (int i = 0; i < n; ++i) {
            const QMetaType::Type type = types.at(i);
            // SQLite types each cell on its own, so the switch goes by the cell's storage class;
            // the column's type only decides how that class is converted.
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_NULL:
                store.appendNull(i);
                break;
            case SQLITE_INTEGER:
                // An integer reaches the store as a plain number only for an Int or LongLong
                // column; a column of any other type gets it through fromEngine.
                if (type == QMetaType::Int || type == QMetaType::LongLong)
                    store.appendInt(i, sqlite3_column_int64(st, i));
                else
                    store.appendCell(
                        i, fields::fromEngine(QVariant(qlonglong(sqlite3_column_int64(st, i))), type));
                break;
            case SQLITE_FLOAT:
                if (type == QMetaType::Double)
                    store.appendDouble(i, sqlite3_column_double(st, i));
                else
                    store.appendCell(i, fields::fromEngine(QVariant(sqlite3_column_double(st, i)), type));
                break;
            case SQLITE_BLOB: {
                const auto* data = static_cast<const char*>(sqlite3_column_blob(st, i));
                store.appendCell(i, QByteArray(data, sqlite3_column_bytes(st, i)));
                break;
            }
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                const qsizetype length = sqlite3_column_bytes(st, i);
                qint64 day = 0;
                int ms = 0;
                // A column of no declared type (a view's computed text) takes a text as it is,
                // unless it has the length of an ISO date or moment, which it may be.
                if (type == QMetaType::QString ||
                    (type == QMetaType::UnknownType && length != 10 && length != 19 && length != 23))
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
