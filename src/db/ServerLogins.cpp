#include "db/ServerLogins.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <libpq-fe.h>

namespace db::serverlogins {

namespace {

QString quoted(const QString& literal) {
    QString s = literal;
    return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

} // namespace

bool isRoleName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
}

bool roleExists(Connection& c, const QString& name) {
    // Unquoted names are folded to lower case by the server.
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_roles WHERE rolname = :n"),
                    {{QStringLiteral("n"), name.toLower()}})
               .toInt() > 0;
}

QString scramVerifier(Connection& c, const QString& name, const QString& password) {
    // The driver hands its libpq connection out under the structure's own name.
    const QVariant handle = c.database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        throw DbError(QStringLiteral("Соединение с сервером недоступно"));
    PGconn* conn = *static_cast<PGconn* const*>(handle.constData());
    // The client library prepares the password (SASLprep), salts it and derives the verifier the
    // server keeps, with the library's number of iterations.
    char* verifier = PQencryptPasswordConn(conn, password.toUtf8().constData(), name.toUtf8().constData(),
                                           "scram-sha-256");
    if (!verifier)
        throw DbError(QStringLiteral("Не удалось подготовить пароль: %1")
                          .arg(QString::fromUtf8(PQerrorMessage(conn)).trimmed()));
    const QString out = QString::fromLatin1(verifier);
    PQfreemem(verifier);
    return out;
}

void createRole(Connection& c, const QString& name, const QString& password) {
    if (!isRoleName(name))
        throw DbError(
            QStringLiteral("Имя пользователя «%1» не подходит для сервера: латинские буквы, цифры и "
                           "подчёркивание, не более 63 знаков")
                .arg(name));
    if (password.isEmpty())
        throw DbError(QStringLiteral("Не указан пароль"), errors::EmptyPassword);
    // DDL takes no parameters; the name is checked above and the verifier holds only base64
    // characters, so neither can change the statement.
    c.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2")
               .arg(name, quoted(scramVerifier(c, name, password))));
}

void grantRegistry(Connection& c, const QString& name) {
    if (!isRoleName(name))
        throw DbError(QStringLiteral("Имя пользователя «%1» не подходит для сервера").arg(name));
    QString database = c.scalar(QStringLiteral("SELECT current_database()")).toString();
    database =
        QLatin1Char('"') + database.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    // Loading the register builds its new copy in a table of its own beside the old one, so a
    // workstation's login may create tables in the registry's schema.
    c.execScript({
        QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE %1 TO %2").arg(database, name),
        QStringLiteral("GRANT USAGE, CREATE ON SCHEMA public TO %1").arg(name),
        QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1").arg(name),
        QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO %1").arg(name),
        QStringLiteral("GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA public TO %1").arg(name),
        // The change journal is read by the login and written only by the database's triggers.
        QStringLiteral("REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON JOURNAL FROM %1").arg(name),
        // Tables a later upgrade adds are the login's too.
        QStringLiteral(
            "ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO %1")
            .arg(name),
        QStringLiteral(
            "ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO %1")
            .arg(name),
    });
}

} // namespace db::serverlogins
