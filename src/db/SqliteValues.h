// Text in and out of a function registered on an embedded connection: SQLite hands arguments and
// takes results as UTF-8 with a byte count, the registry works in QString.
#pragma once

#include <QByteArray>
#include <QString>
#include <sqlite3.h>

namespace db::sqlite {

// An argument as text; a null argument reads as an empty string.
inline QString argText(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

inline void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// Fails the statement that called the function with `s` as its error text.
inline void resultError(sqlite3_context* ctx, const QString& s) {
    const QByteArray b = s.toUtf8();
    sqlite3_result_error(ctx, b.constData(), int(b.size()));
}

} // namespace db::sqlite
