#include "db/ServerLogins.h"

#include "db/Logins.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace db::serverlogins {

namespace {

QByteArray hmac(const QByteArray& key, const QByteArray& message) {
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// The server prepares a password as SASLprep says before hashing it, and so does every client
// that logs in: non-ASCII spaces become a space, characters mapped to nothing are dropped, and the
// rest is put in compatibility composed form. ASCII passwords stay as typed.
QString prepared(const QString& password) {
    QString out;
    out.reserve(password.size());
    for (const QChar ch : password) {
        const char16_t u = ch.unicode();
        if (u >= 0x80 && ch.isSpace()) {
            out += QLatin1Char(' ');
            continue;
        }
        const bool mappedToNothing = u == 0x00AD || u == 0x034F || u == 0x1806 ||
                                     (u >= 0x180B && u <= 0x180D) || (u >= 0x200B && u <= 0x200D) ||
                                     u == 0x2060 || (u >= 0xFE00 && u <= 0xFE0F) || u == 0xFEFF;
        if (!mappedToNothing)
            out += ch;
    }
    return out.normalized(QString::NormalizationForm_KC);
}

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

QString scramVerifier(const QString& password, const QByteArray& salt, int iterations) {
    const QByteArray salted = logins::pbkdf2Sha256(prepared(password).toUtf8(), salt, iterations);
    const QByteArray clientKey = hmac(salted, QByteArrayLiteral("Client Key"));
    const QByteArray storedKey = QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256);
    const QByteArray serverKey = hmac(salted, QByteArrayLiteral("Server Key"));
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
             QString::fromLatin1(serverKey.toBase64()));
}

void createRole(Connection& c, const QString& name, const QString& password) {
    if (!isRoleName(name))
        throw DbError(
            QStringLiteral("Имя пользователя «%1» не подходит для сервера: латинские буквы, цифры и "
                           "подчёркивание, не более 63 знаков")
                .arg(name));
    if (password.isEmpty())
        throw DbError(QStringLiteral("Не указан пароль"), errors::EmptyPassword);
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    // DDL takes no parameters; the name is checked above and the verifier holds only base64
    // characters, so neither can change the statement.
    c.exec(
        QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2").arg(name, quoted(scramVerifier(password, salt))));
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
