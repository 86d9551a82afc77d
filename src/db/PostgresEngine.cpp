#include "db/PostgresEngine.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>

namespace db::postgres {

namespace {

bool containsAny(const QString& text, std::initializer_list<const char*> needles) {
    for (const char* n : needles) {
        if (text.contains(QString::fromUtf8(n), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Runs one setting statement on a freshly opened connection; the value is bound, never spliced.
void setConfig(QSqlDatabase& db, const QString& setting, const QString& value) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT set_config(:s, :v, false)"));
    q.bindValue(QStringLiteral(":s"), setting);
    q.bindValue(QStringLiteral(":v"), value);
    if (!q.exec())
        throw DbError::fromSql(q.lastError());
}

QString scalarText(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError::fromSql(q.lastError(), sql);
    return q.next() ? q.value(0).toString() : QString();
}

// Timestamps are stored without a zone and Qt sends a QDateTime as UTC: the session must convert
// it back in the workstation's own zone, or every time written would shift by the offset.
void setWorkstationTimeZone(QSqlDatabase& db) {
    const QString id = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    if (!id.isEmpty()) {
        QSqlQuery probe(db);
        probe.prepare(QStringLiteral("SELECT count(*) FROM pg_timezone_names WHERE name = :n"));
        probe.bindValue(QStringLiteral(":n"), id);
        if (probe.exec() && probe.next() && probe.value(0).toInt() > 0) {
            setConfig(db, QStringLiteral("TimeZone"), id);
            return;
        }
    }
    // A zone the server does not know by name: its present offset (POSIX sign is reversed).
    const int offset = QDateTime::currentDateTime().offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    setConfig(db, QStringLiteral("TimeZone"),
              QStringLiteral("<%1%2>%3%4:%5")
                  .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                  .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                  .arg(offset < 0 ? QLatin1Char('+') : QLatin1Char('-'))
                  .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                  .arg(minutes % 60, 2, 10, QLatin1Char('0')));
}

} // namespace

bool isSocketFolder(const QString& host) {
    return host.startsWith(QLatin1Char('/'));
}

Credentials toolCredentials(const Target& target, const std::function<QString()>& passwordSource) {
    Credentials c;
    c.user = target.user;
    if (isSocketFolder(target.host) && target.user.isEmpty()) {
        c.osAccount = true;
        return c;
    }
    if (c.user.isEmpty())
        throw DbError(
            QStringLiteral(
                "В адресе сервера не указан пользователь: postgresql://пользователь@сервер:порт/rodmi"),
            errors::WrongLogin);
    c.password = qEnvironmentVariable("PGPASSWORD");
    if (c.password.isEmpty() && passwordSource)
        c.password = passwordSource();
    return c;
}

int loginErrorNumber(const QString& sqlState, const QString& message) {
    // SQLSTATE first: it does not depend on the server's language.
    if (sqlState == QLatin1String("28P01") || sqlState == QLatin1String("28000"))
        return errors::WrongLogin;
    if (sqlState == QLatin1String("3D000"))
        return errors::NoSuchDatabase;
    if (sqlState.startsWith(QLatin1String("08")))
        return errors::ServerUnreachable;

    // The server's own messages come in its language; the client library's in the workstation's.
    if (containsAny(message, {"no password supplied", "fe_sendauth: no password"}))
        return errors::EmptyPassword;
    if (containsAny(message, {"password authentication failed", "authentication failed for user",
                              "Peer authentication failed", "no pg_hba.conf entry", "role \"",
                              "не прошёл проверку подлинности", "в pg_hba.conf нет записи", "роль \""}))
        return errors::WrongLogin;
    if (containsAny(message,
                    {"database \"", "could not translate host name", "Name or service not known",
                     "Temporary failure in name resolution", "база данных \"", "в адрес не удалось"}))
        return errors::NoSuchDatabase;
    if (containsAny(message, {"Connection refused", "timeout expired", "No route to host",
                              "Network is unreachable", "could not connect", "Is the server running",
                              "connection to server", "не удалось", "тайм-аут"}))
        return errors::ServerUnreachable;
    return 0;
}

void open(const QString& name, const Target& target, const Credentials& credentials) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setDatabaseName(target.database);
    db.setPort(target.port);
    // libpq would otherwise fall back to a password file or the environment and log a
    // workstation in with a password the user never typed.
    QString options = QStringLiteral("connect_timeout=10;application_name=Torvelin;passfile=/dev/null/none");
    if (credentials.osAccount) {
        // The server checks the operating-system account itself (peer authentication), which it
        // can do only over its local socket: a socket folder, or the default one.
        if (isSocketFolder(target.host))
            db.setHostName(target.host);
        else if (!target.host.isEmpty() && target.host != QLatin1String("localhost") &&
                 target.host != QLatin1String("127.0.0.1") && target.host != QLatin1String("::1"))
            db.setHostName(target.host); // a remote server decides by its own means (Kerberos)
    } else {
        if (credentials.password.isEmpty())
            throw DbError(QStringLiteral("Не указан пароль"), errors::EmptyPassword);
        db.setHostName(target.host);
        db.setUserName(credentials.user.isEmpty() ? target.user : credentials.user);
        db.setPassword(credentials.password);
    }
    db.setConnectOptions(options);
    if (!db.open()) {
        const QSqlError e = db.lastError();
        QString text = e.databaseText().trimmed();
        if (text.isEmpty())
            text = e.text().trimmed();
        const int number = loginErrorNumber(e.nativeErrorCode(), text);
        throw DbError(text, number);
    }
    try {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SET client_min_messages TO WARNING")))
            throw DbError::fromSql(q.lastError());
        setWorkstationTimeZone(db);
        // The role's day/month order is the session's "language" and stays as the role has it;
        // only the output form is held to ISO, which the driver reads dates back from.
        const QString style = scalarText(db, QStringLiteral("SHOW DateStyle"));
        if (!style.startsWith(QLatin1String("ISO"), Qt::CaseInsensitive))
            setConfig(db, QStringLiteral("DateStyle"), QStringLiteral("ISO"));
    } catch (...) {
        db.close();
        throw;
    }
}

} // namespace db::postgres
