// The login the embedded file's journal records: the file has no logins of its own in the engine,
// so each connection carries the session's login as the function rodmi_login() that the journal
// triggers call.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace db::sqlite {

// Registers (or replaces) rodmi_login() on the connection, returning `login`.
void setJournalLogin(const QSqlDatabase& database, const QString& login);

} // namespace db::sqlite
