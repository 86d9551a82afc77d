/*
 * Stores and checks login passwords in the LOGINS table as PBKDF2-HMAC-SHA256 hashes with a random
 * salt for each login, both as hex text, with the iteration count and an OS-account flag. add
 * checks the name and for a duplicate, then inserts inside one transaction. check recomputes the
 * hash from the stored salt and iteration count and compares it in constant time. check,
 * isOsAccount and exists all share the one lookup findLogin, which matches names in any letter
 * case.
 */
#include "db/Logins.h"

#include <QRandomGenerator>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace db::logins {

namespace {

// New logins use this count; check uses the count stored in each row, so changing it affects only
// logins added later.
constexpr int kIterations = 100000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

QByteArray randomSalt() {
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator* rng = QRandomGenerator::system();
    // Each of the 16 salt bytes is drawn from the system generator.
    for (char& b : salt)
        b = static_cast<char>(rng->bounded(256));
    return salt;
}

// Login names are matched as the server matches its own: without regard to letter case.
QSqlQuery findLogin(Connection& c, const QString& name) {
    QSqlQuery q = c.exec(QStringLiteral("SELECT SALT, HASH, ITERATIONS, OSACCOUNT FROM LOGINS"
                                        " WHERE upper(NAME) = upper(:n)"),
                         {{QStringLiteral("n"), name}});
    return q;
}

} // namespace

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations) {
    QByteArray out(kHashBytes, Qt::Uninitialized);
    // OpenSSL returns 1 on success; any other result becomes a DbError.
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                          iterations, EVP_sha256(), int(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw DbError(QStringLiteral("Не удалось вычислить хеш пароля"));
    return out;
}

void add(Connection& c, const QString& name, const QString& password, bool osAccount) {
    if (name.trimmed().isEmpty())
        throw DbError(QStringLiteral("Не задано имя пользователя"));
    // The duplicate check and the insert share one transaction, so a throw from either leaves
    // nothing written.
    Transaction t(c);
    if (exists(c, name))
        throw DbError(QStringLiteral("Пользователь %1 уже существует").arg(name));
    const QByteArray salt = randomSalt();
    const QByteArray hash = pbkdf2Sha256(password.toUtf8(), salt, kIterations);
    // Salt and hash are stored as hex text: the 16-byte salt takes 32 characters, the 32-byte hash
    // 64.
    c.exec(QStringLiteral("INSERT INTO LOGINS (NAME, SALT, HASH, ITERATIONS, OSACCOUNT)"
                          " VALUES (:n, :s, :h, :i, :o)"),
           {{QStringLiteral("n"), name},
            {QStringLiteral("s"), QString::fromLatin1(salt.toHex())},
            {QStringLiteral("h"), QString::fromLatin1(hash.toHex())},
            {QStringLiteral("i"), kIterations},
            {QStringLiteral("o"), osAccount ? 1 : 0}});
    t.commit();
}

bool check(Connection& c, const QString& name, const QString& password) {
    QSqlQuery q = findLogin(c, name);
    if (!q.next())
        return false;
    const QByteArray salt = QByteArray::fromHex(q.value(0).toString().toLatin1());
    const QByteArray stored = QByteArray::fromHex(q.value(1).toString().toLatin1());
    const int iterations = q.value(2).toInt();
    // A row with no hash or a count below 1 never matches.
    if (iterations < 1 || stored.isEmpty())
        return false;
    // Compared in time that does not depend on where the first difference lies.
    const QByteArray computed = pbkdf2Sha256(password.toUtf8(), salt, iterations);
    // The sizes are compared first, because CRYPTO_memcmp compares only the given length.
    return stored.size() == computed.size() &&
           CRYPTO_memcmp(computed.constData(), stored.constData(), size_t(stored.size())) == 0;
}

bool isOsAccount(Connection& c, const QString& name) {
    QSqlQuery q = findLogin(c, name);
    return q.next() && q.value(3).toInt() != 0;
}

bool exists(Connection& c, const QString& name) {
    QSqlQuery q = findLogin(c, name);
    return q.next();
}

} // namespace db::logins
