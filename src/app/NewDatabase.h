// The first run on a workstation: a new embedded registry made from the login dialog, whose first
// login is the user who makes it.
#pragma once

#include "data/Session.h"

namespace app {

// Makes the registry in the embedded file the entries name (the default file when the server
// entry is empty) with the typed user name and password as its first login. Nothing is left
// behind when it fails: the half-made file is removed. Throws db::DbError.
void makeNewDatabase(const data::LoginEntries& entries, const QString& defaultFile);

} // namespace app
