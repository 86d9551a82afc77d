/*
 * Registers on an SQLite connection a function with no arguments that returns a login held as
 * UTF-8 bytes owned by the connection.
 */
#include "db/JournalLogin.h"

#include "db/DbError.h"
#include "db/SqliteEngine.h"

#include <sqlite3.h>

namespace db::sqlite {

namespace {

void fnLogin(sqlite3_context* ctx, int, sqlite3_value**) {
    const auto* login = static_cast<const QByteArray*>(sqlite3_user_data(ctx));
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the result does not depend on the buffer's
    // lifetime.
    sqlite3_result_text(ctx, login->constData(), int(login->size()), SQLITE_TRANSIENT);
}

void destroyLogin(void* p) {
    // SQLite calls this when the function is replaced or the connection closes, freeing the
    // QByteArray.
    delete static_cast<QByteArray*>(p);
}

} // namespace

void setJournalLogin(const QSqlDatabase& database, const QString& login) {
    sqlite3* h = handle(database);
    if (!h)
        throw DbError(QStringLiteral("Встроенная база данных недоступна"));
    // Allocated on the heap so that it outlives this call; ownership passes to SQLite together
    // with destroyLogin.
    auto* value = new QByteArray(login.toUtf8());
    // Not deterministic: the value belongs to the connection and changes at login.
    if (sqlite3_create_function_v2(h, "rodmi_login", 0, SQLITE_UTF8, value, fnLogin, nullptr, nullptr,
                                   destroyLogin) != SQLITE_OK)
        throw DbError(QStringLiteral("Не удалось подготовить журнал изменений: %1")
                          .arg(QString::fromUtf8(sqlite3_errmsg(h))));
}

} // namespace db::sqlite
