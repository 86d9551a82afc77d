#include "Logins.h"

#include "Common.h"
#include "Verbs.h"
#include "db/Logins.h"
#include "db/ServerLogins.h"

namespace admin {

namespace {

bool isConnectedAs(db::Connection& c, const QString& name) {
    return c.loginName().compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

NewLogin askLogin(db::Connection* c, const QString& name) {
    NewLogin login;
    login.name = name.trimmed();
    if (login.name.isEmpty())
        throw UsageError(QStringLiteral("Не задано имя пользователя (--login ИМЯ)"));
    if (c && c->engine() == db::Engine::Postgres) {
        if (!db::serverlogins::isRoleName(login.name))
            throw UsageError(QStringLiteral("Имя пользователя «%1» не подходит для сервера: латинские буквы, "
                                            "цифры и подчёркивание, не более 63 знаков")
                                 .arg(login.name));
        // The server folds an unquoted role name to lower case but takes a login's name as typed:
        // the role is made, and reported, under the name its users will type.
        login.name = login.name.toLower();
        login.exists = isConnectedAs(*c, login.name) || db::serverlogins::roleExists(*c, login.name);
    } else if (c) {
        login.exists = db::logins::exists(*c, login.name);
    }
    if (!login.exists)
        login.password = readNewPassword();
    return login;
}

void addLogin(db::Connection& c, const NewLogin& login) {
    if (c.engine() == db::Engine::Sqlite) {
        // A copied registry may have brought the login with it.
        if (!login.exists && !db::logins::exists(c, login.name))
            db::logins::add(c, login.name, login.password);
        return;
    }
    if (!login.exists)
        db::serverlogins::createRole(c, login.name, login.password);
    // The owner of the database needs no grant; anyone else is let into the registry.
    if (!isConnectedAs(c, login.name))
        db::serverlogins::grantRegistry(c, login.name);
}

} // namespace admin
