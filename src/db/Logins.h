// The logins of the embedded database: salted PBKDF2-SHA256 hashes, never a password in clear.
// (A server checks its own logins.)
#pragma once

#include "db/Connection.h"

namespace db::logins {

// Adds a login; a login that exists already is refused with DbError.
void add(Connection& c, const QString& name, const QString& password, bool osAccount = false);
// True when the name exists and the password matches its hash.
bool check(Connection& c, const QString& name, const QString& password);
// True when the login exists and is marked as the operating system's account.
bool isOsAccount(Connection& c, const QString& name);
bool exists(Connection& c, const QString& name);

// PBKDF2 with HMAC-SHA256, one 32-byte block: the hash a login keeps.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations);

} // namespace db::logins
