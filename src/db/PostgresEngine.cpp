#include "db/PostgresEngine.h"

#include <QSqlError>
#include <QSqlQuery>

namespace db::postgres {

int loginErrorNumber(const QString& text) {
    const QString t = text.toLower();
    if (t.contains(QLatin1String("no password supplied")) || t.contains(QLatin1String("password is empty")))
        return errors::EmptyPassword;
    if (t.contains(QLatin1String("password authentication failed")) ||
        t.contains(QLatin1String("authentication failed")) || t.contains(QLatin1String("role \"")))
        return errors::WrongLogin;
    if (t.contains(QLatin1String("database \"")) || t.contains(QLatin1String("could not translate host name")) ||
        t.contains(QLatin1String("name or service not known")))
        return errors::NoSuchDatabase;
    if (t.contains(QLatin1String("could not connect")) || t.contains(QLatin1String("connection refused")) ||
        t.contains(QLatin1String("timeout")) || t.contains(QLatin1String("no route")))
        return errors::ServerUnreachable;
    return 0;
}

void open(const QString& name, const Target& target, const Credentials& credentials) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setDatabaseName(target.database);
    if (credentials.osAccount) {
        // The operating system's account over the local socket: the server checks it (peer).
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    } else {
        if (credentials.password.isEmpty())
            throw DbError(QStringLiteral("Не указан пароль"), errors::EmptyPassword);
        db.setHostName(target.host);
        db.setPort(target.port);
        db.setUserName(credentials.user.isEmpty() ? target.user : credentials.user);
        db.setPassword(credentials.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    if (!db.open()) {
        const QSqlError e = db.lastError();
        const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        throw DbError(text.trimmed(), loginErrorNumber(text));
    }
    QSqlQuery q(db);
    for (const char* s : {"SET TIME ZONE 'UTC'", "SET client_min_messages TO WARNING"}) {
        if (!q.exec(QString::fromLatin1(s)))
            throw DbError::fromSql(q.lastError(), QString::fromLatin1(s));
    }
}

} // namespace db::postgres
