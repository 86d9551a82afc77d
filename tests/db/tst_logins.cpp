// Passwords: the embedded file's PBKDF2-SHA256 hashes (a published test vector, a hash stored
// before and still accepted, a wrong password refused) and a server login made with the verifier
// the client library derives, a non-ASCII password included.
#include "TestDb.h"
#include "db/Logins.h"
#include "db/ServerLogins.h"

#include <QUuid>
#include <QtTest>

class TstLogins : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    void pbkdf2MatchesThePublishedVector() {
        QCOMPARE(db::logins::pbkdf2Sha256("passwd", "salt", 1).toHex(),
                 QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"));
    }

    void storedHashesStillAccepted() {
        if (TestDb::onServer())
            QSKIP("the server checks its own logins");
        TestDb t;
        db::Connection& c = t.conn();
        // Written by an earlier version of the program (and by any PBKDF2-SHA256): 1000 rounds.
        c.exec(
            QStringLiteral("INSERT INTO LOGINS (NAME, SALT, HASH, ITERATIONS, OSACCOUNT) VALUES ('СТАРЫЙ', "
                           "'00112233445566778899aabbccddeeff', "
                           "'efa51b0a1c9d9a4cf70e7b18aa4302341206900790d9779d8bc9adf543e41f90', 1000, 0)"));
        QVERIFY(db::logins::check(c, QStringLiteral("старый"), QStringLiteral("пароль-1")));
        QVERIFY(!db::logins::check(c, QStringLiteral("СТАРЫЙ"), QStringLiteral("пароль-2")));
        QVERIFY(!db::logins::check(c, QStringLiteral("СТАРЫЙ"), QString()));
        db::logins::add(c, QStringLiteral("НОВЫЙ"), QStringLiteral("пароль-3"));
        QVERIFY(db::logins::check(c, QStringLiteral("НОВЫЙ"), QStringLiteral("пароль-3")));
        QVERIFY(!db::logins::check(c, QStringLiteral("НОВЫЙ"), QStringLiteral("пароль-1")));
    }

    void serverRoleLogsInWithItsPassword() {
        if (!TestDb::onServer())
            QSKIP("a server's login");
        TestDb t(TestDb::Empty);
        const QString role = QStringLiteral("rodmi_l_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        const QString password = QStringLiteral("Пароль\u00A0ёж-42"); // SASLprep maps the no-break space
        db::serverlogins::createRole(t.conn(), role, password);
        auto cleanup =
            qScopeGuard([&] { t.conn().exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role)); });
        db::Target target = t.target();
        {
            auto c = db::Connection::open(target, {role, password, false});
            QCOMPARE(c->scalar(QStringLiteral("SELECT session_user")).toString(), role);
        }
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 db::Connection::open(target, {role, QStringLiteral("x"), false}));
    }
};

QTEST_GUILESS_MAIN(TstLogins)
#include "tst_logins.moc"
