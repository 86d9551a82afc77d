// The server engine: the registry in a PostgreSQL database shared by every workstation.
#pragma once

#include "db/Connection.h"

#include <functional>

namespace db::postgres {

// Adds and opens the Qt connection `name` to the target's database. The server checks the login:
// a user name and password over TCP ("SQL Server" in the login dialog), or the operating-system
// account over the local socket ("Windows": the target's host is then a socket folder, or empty
// for the default one). The session's time zone is the workstation's, and dates come back in ISO
// form whatever order the role reads them in. Throws DbError with the login dialog's numbers.
void open(const QString& name, const Target& target, const Credentials& credentials);

// The login dialog's error number of a failed connection: SQLSTATE when the driver gives one,
// else the server's or the client library's message (English or Russian). 0 when none fits.
int loginErrorNumber(const QString& sqlState, const QString& message);

// The login of the database tool on a server: the user of the postgresql:// address with the
// password from PGPASSWORD or else the next line of `passwordSource` (never an argument, which
// other users of the machine could read); a socket folder with no user named is the
// operating-system account.
Credentials toolCredentials(const Target& target, const std::function<QString()>& passwordSource);

// True when the host is a socket folder (the operating-system account's way in).
bool isSocketFolder(const QString& host);

} // namespace db::postgres
