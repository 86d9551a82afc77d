// The first login of a registry the tool makes or copies: in the embedded file a login with its
// salted hash; on a server a role of the server's own, let into the registry's tables.
#pragma once

#include "db/Connection.h"

#include <QString>

namespace admin {

struct NewLogin {
    QString name;
    QString password; // read twice from standard input; empty when the login is there already
    bool exists = false;
};

// Checks the name and reads the password when the login must be made. `c` is the database the
// login goes into, or null for an embedded file not made yet. Throws UsageError or Refusal.
NewLogin askLogin(db::Connection* c, const QString& name);

// Makes the login (when it is new) and, on a server, grants it the registry; on the caller's
// transaction. Throws DbError.
void addLogin(db::Connection& c, const NewLogin& login);

} // namespace admin
