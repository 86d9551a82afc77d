// The logins of a registry on a server: roles of the server itself, which checks their passwords.
// A new login's password is turned into the server's SCRAM-SHA-256 verifier here, so that the
// password never travels to the server and never stands in a statement or the server's log.
#pragma once

#include "db/Connection.h"

#include <QByteArray>
#include <QString>

namespace db::serverlogins {

// A name the server takes as a role without quoting: a letter or underscore, then letters,
// digits and underscores, at most 63 characters. Others are refused rather than quoted.
bool isRoleName(const QString& name);

bool roleExists(Connection& c, const QString& name);

// The verifier the server keeps for a SCRAM-SHA-256 password (what ALTER ROLE ... PASSWORD
// accepts in place of the password), made by the server's client library on the connection.
QString scramVerifier(Connection& c, const QString& name, const QString& password);

// Creates a login role with the password; on the caller's transaction. Throws DbError.
void createRole(Connection& c, const QString& name, const QString& password);

// Lets the role read and write every table and view of the registry and use its sequences.
void grantRegistry(Connection& c, const QString& name);

} // namespace db::serverlogins
