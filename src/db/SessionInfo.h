// What the after-connect sequence asks of the database about the login: who is logged in, in
// which "language" the server reads dates, and making that language Russian for the login.
#pragma once

#include "db/Connection.h"

namespace db {

// The name the registry's texts know the user by: the login name without any server prefix.
QString sessionUser(Connection& c);

// The language the login's sessions read dates in: "русский" when day comes first. On a server
// it is the role's date order; the embedded file keeps it per login.
QString sessionLanguage(Connection& c);

// Makes Russian (day first) the login's default from its next session on; the session already
// open keeps what it has.
void setRussianLanguage(Connection& c);

inline const QString& russianLanguage() {
    static const QString name = QStringLiteral("русский");
    return name;
}

} // namespace db
