// The server engine: the registry in a PostgreSQL database shared by every workstation.
#pragma once

#include "db/Connection.h"

namespace db::postgres {

// Adds and opens the Qt connection `name` to the target's database, with the session's time zone
// and date style set. Throws DbError with the login dialog's error numbers.
void open(const QString& name, const Target& target, const Credentials& credentials);

// Maps a failed connection's message to the numbers the login dialog moves the focus by.
int loginErrorNumber(const QString& serverText);

} // namespace db::postgres
