// Several workstations on one registry: the login the server checks and the numbers its refusals
// map to, the session's user and language, dates across time zones, identities read back by each
// workstation, last writer wins, and a refused write that leaves the database as it was.
#include "TestDb.h"

#include "db/PostgresEngine.h"
#include "db/SessionInfo.h"
#include "db/schema/Schema.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>
#include <QtTest>
#include <pwd.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Returns the test server's address from RODMI_TEST_PG; when the variable is unset the URL is
// empty, so its host is empty and port() gives back whatever default the caller passes.
QUrl serverUrl() {
    return QUrl(qEnvironmentVariable("RODMI_TEST_PG"));
}

// Takes only host and port from the URL, falling back to 5432 when it names no port; user and
// password are not stored here, and callers hand them to Connection::open as credentials.
db::Target serverTarget(const QString& database = QStringLiteral("postgres")) {
    const QUrl url = serverUrl();
    db::Target t;
    t.engine = db::Engine::Postgres;
    t.host = url.host();
    t.port = url.port(5432);
    t.database = database;
    return t;
}

// The count comes back as a variant and is turned into an int for direct comparison with an
// expected number.
int personCount(db::Connection& c) {
    return c.scalar(QStringLiteral("SELECT count(*) FROM PEOPLE")).toInt();
}

// The insert the current-person dataset sends, with the identity read back from this very insert.
int insertPerson(db::Connection& c, const QString& fio, const QString& phone = {}) {
    // The returned key comes from this same statement, so another workstation inserting at the
    // same moment cannot hand this caller its row's key; the fixed values fill every column but
    // name, birth date and phone.
    return c
        .scalar(QStringLiteral("INSERT INTO PEOPLE (FIO, SEX, SER, NUMBER, DATAR, CITY_CODE, PHONE, PEREP) "
                               "VALUES (:FIO, 1, 'ЧБ', 0, :DATAR, '74000001000', :PHONE, 1) RETURNING ID"),
                {{u"FIO"_s, fio}, {u"DATAR"_s, QDate(2001, 2, 3)}, {u"PHONE"_s, phone}})
        .toInt();
}

// Reads through PeopleV rather than PEOPLE. When no row has that ID it returns an empty map, so a
// caller's value(...).toString() is empty and its comparison fails instead of crashing.
QVariantMap personRow(db::Connection& c, int id) {
    QSqlQuery q =
        c.exec(QStringLiteral("SELECT FIO, PHONE, DATAR FROM PeopleV WHERE ID = :ID"), {{u"ID"_s, id}});
    if (!q.next())
        return {};
    // The keys match the parameter names of the update in lastWriterWinsAndNothingElseIsLost, so a
    // row read here can be written straight back.
    return {{u"FIO"_s, q.value(0)}, {u"PHONE"_s, q.value(1)}, {u"DATAR"_s, q.value(2)}};
}

} // namespace

class TstServer : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this slot once before any other, so every test below sees this zone. A zone away
    // from UTC makes any shift by the zone's offset show up as a changed time.
    void initTestCase() {
        // A workstation east of Greenwich: a time written must come back as written.
        qputenv("TZ", "Europe/Moscow");
        // setenv alone does not reach the C library's conversions; tzset makes it reread TZ now.
        tzset();
    }

    // Each row gives either a SQLSTATE or a message, never both. 28P01 is PostgreSQL's
    // invalid_password and 3D000 its invalid_catalog_name; the rows with an empty state match on
    // message text alone, as a localized server or client sends it.
    void loginErrorNumbers_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("number");
        QTest::newRow("wrong password, by state") << "28P01"
                                                  << "" << db::errors::WrongLogin;
        QTest::newRow("unknown database, by state") << "3D000"
                                                    << "" << db::errors::NoSuchDatabase;
        QTest::newRow("wrong password, Russian server")
            << ""
            << "ВАЖНО:  пользователь \"sa\" не прошёл проверку подлинности (по паролю)"
            << db::errors::WrongLogin;
        QTest::newRow("unknown database, Russian server")
            << ""
            << "ВАЖНО:  база данных \"rodmi\" не существует" << db::errors::NoSuchDatabase;
        // An unknown host is expected to map to NoSuchDatabase, not ServerUnreachable.
        QTest::newRow("unknown host, Russian client")
            << ""
            << "преобразовать имя \"x\" в адрес не удалось: Name or service not known"
            << db::errors::NoSuchDatabase;
        QTest::newRow("refused, Russian client")
            << ""
            << "подключиться к серверу \"10.0.0.1\", порту 5432 не удалось: В соединении отказано"
            << db::errors::ServerUnreachable;
        QTest::newRow("no password") << ""
                                     << "fe_sendauth: no password supplied" << db::errors::EmptyPassword;
        // A message that matches nothing must map to 0.
        QTest::newRow("something else") << ""
                                        << "out of memory" << 0;
    }
    void loginErrorNumbers() {
        QFETCH(QString, state);
        QFETCH(QString, message);
        QFETCH(int, number);
        QCOMPARE(db::postgres::loginErrorNumber(state, message), number);
    }

    // The refusals of a real server, each mapped to the number the login dialog moves focus by.
    void refusedLogins_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("number");
        // Called with no argument, url.port() returns -1 when the URL names no port, and that -1
        // goes into the rows unchanged.
        const QUrl url = serverUrl();
        QTest::newRow("wrong password") << url.host() << url.port() << "postgres"
                                        << "wrong" << db::errors::WrongLogin;
        QTest::newRow("empty password") << url.host() << url.port() << "postgres"
                                        << "" << db::errors::EmptyPassword;
        QTest::newRow("unknown database")
            << url.host() << url.port() << "no_such_rodmi" << url.password() << db::errors::NoSuchDatabase;
        // Port 1 on loopback has nothing listening, so the connection is refused rather than left
        // unanswered.
        QTest::newRow("closed port") << "127.0.0.1" << 1 << "postgres" << url.password()
                                     << db::errors::ServerUnreachable;
        // The .invalid top-level domain is reserved and never resolves, so name lookup fails.
        QTest::newRow("unknown host") << "no-such-host.invalid" << url.port() << "postgres" << url.password()
                                      << db::errors::NoSuchDatabase;
    }
    void refusedLogins() {
        if (!TestDb::onServer())
            QSKIP("the server's own refusals");
        REQUIRE_TEST_ENGINE();
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, database);
        QFETCH(QString, password);
        QFETCH(int, number);
        // Starts from the server's real target and overrides host and port per row, so each row
        // changes only what it tests.
        db::Target t = serverTarget(database);
        t.host = host;
        t.port = port;
        try {
            // The third credential field is false here; the socket test below passes true with
            // placeholder user and password.
            db::Connection::open(t, {serverUrl().userName(), password, false});
            // Reached only if open returns, so a login that succeeds fails the row.
            QFAIL("the login must be refused");
        } catch (const db::DbError& e) {
            QVERIFY2(!e.text().isEmpty(), "the server's message is shown after the number");
            // On a mismatch the failure text shows the number actually received followed by the
            // server's message.
            QVERIFY2(e.number() == number,
                     qPrintable(QStringLiteral("%1: %2").arg(e.number()).arg(e.text())));
        }
    }

    // "Windows": the server takes the operating-system account over its socket, no password.
    void osAccountOverSocket() {
        if (!TestDb::onServer())
            QSKIP("the server checks the operating-system account");
        REQUIRE_TEST_ENGINE();
        const QString socket = qEnvironmentVariable("RODMI_TEST_PG_SOCKET");
        if (socket.isEmpty())
            QSKIP("RODMI_TEST_PG_SOCKET names no socket folder of the test server");
        TestDb d(TestDb::Empty);
        // The effective user's name is the account PostgreSQL peer authentication sees on a local
        // socket.
        const passwd* pw = getpwuid(geteuid());
        QVERIFY(pw);
        const QString account = QString::fromLocal8Bit(pw->pw_name);
        // The role is created only when it is missing, since CREATE ROLE fails on a name that
        // exists. It is not dropped afterwards, so a later run finds it and skips this step.
        if (d.conn()
                .scalar(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = :n"),
                        {{u"n"_s, account}})
                .toInt() == 0)
            d.conn().exec(QStringLiteral("CREATE ROLE \"%1\" LOGIN").arg(account));
        db::Target t = d.target();
        // libpq treats a host that starts with a slash as the folder holding the server's Unix
        // socket.
        t.host = socket;
        auto c = db::Connection::open(t, {QStringLiteral("ignored"), QStringLiteral("ignored"), true});
        // The session belongs to the operating-system account, not to the user named "ignored", so
        // the placeholder credentials were not used.
        QCOMPARE(db::sessionUser(*c), account);
    }

    // The login's language: not Russian at first, set for the role, read day first from the next
    // session on; the session that set it keeps its own.
    void languageOfTheLogin() {
        REQUIRE_TEST_ENGINE();
        TestDb d(TestDb::Empty);
        db::Target t = d.target();
        db::Credentials login = d.credentials();
        if (TestDb::onServer()) {
            // A role of its own: the setting belongs to the role and outlives the test database.
            login = {QStringLiteral("rodmi_l_") + QUuid::createUuid().toString(QUuid::Id128).left(12),
                     QStringLiteral("pw-") + QUuid::createUuid().toString(QUuid::Id128), false};
            d.conn().exec(
                QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(login.user, login.password));
        } else {
            // The embedded engine has no roles to create, so only the user name changes.
            login.user = QStringLiteral("врач");
        }
        {
            // Scoped so this connection closes before the next one opens, forcing a new session.
            auto first = db::Connection::open(t, login);
            QCOMPARE(db::sessionUser(*first), login.user);
            QVERIFY(db::sessionLanguage(*first) != db::russianLanguage());
            db::setRussianLanguage(*first);
            // Only on the server is it checked that the session which set the language keeps its
            // old one.
            if (TestDb::onServer())
                QVERIFY(db::sessionLanguage(*first) != db::russianLanguage());
        }
        auto next = db::Connection::open(t, login);
        QCOMPARE(db::sessionLanguage(*next), db::russianLanguage());
        if (TestDb::onServer()) {
            // '15.09.2006' reads as 15 September only when the session takes dates day first.
            QCOMPARE(next->scalar(QStringLiteral("SELECT CAST('15.09.2006' AS date)")).toDate(),
                     QDate(2006, 9, 15));
            // The last session of the role is closed before the role is dropped.
            next.reset();
            d.conn().exec(QStringLiteral("DROP ROLE %1").arg(login.user));
        }
    }

    // Values are read as text and parsed, so the check does not depend on the driver's own type
    // conversion.
    void datesAndTimesComeBackAsWritten() {
        REQUIRE_TEST_ENGINE();
        TestDb d(TestDb::Empty);
        auto& c = d.conn();
        c.exec(QStringLiteral("CREATE TABLE TIMES (D DATE, T TIMESTAMP)"));
        const QDate day(2006, 9, 15);
        const QDateTime at(QDate(2006, 9, 15), QTime(10, 30, 5));
        c.exec(QStringLiteral("INSERT INTO TIMES (D, T) VALUES (:D, :T)"), {{u"D"_s, day}, {u"T"_s, at}});
        QSqlQuery q = c.exec(QStringLiteral("SELECT D, T FROM TIMES"));
        QVERIFY(q.next());
        // The first 10 characters hold the ISO date, and anything after them is cut off.
        QCOMPARE(QDate::fromString(q.value(0).toString().left(10), Qt::ISODate), day);
        // "2006-09-15T10:30:05.000" becomes "2006-09-15 10:30:05". The comparison is with a local
        // time, so a value shifted by the Moscow offset fails.
        QCOMPARE(
            QDateTime::fromString(q.value(1).toString().replace(QLatin1Char('T'), QLatin1Char(' ')).left(19),
                                  QStringLiteral("yyyy-MM-dd hh:mm:ss")),
            at);
    }

    // The server refuses a text longer than its column where the embedded file takes it silently:
    // every row a new registry starts with must fit, or creating it on a server fails.
    void newRegistryFitsTheServersColumns() {
        if (TestDb::onServer())
            QSKIP("creating the registry on the server is itself the check");
        // Unlike the Empty databases above, this one is built with default contents, whose rows
        // are measured.
        TestDb d;
        QStringList tooLong;
        for (const auto& table : db::schema::allTables())
            for (const auto& column : table.columns) {
                // Only text columns with a positive size have a limit to check.
                if (column.type != db::schema::Type::Text || column.size <= 0)
                    continue;
                // On an empty table max() is NULL, toInt gives 0, and the column never counts as
                // too long.
                const int longest =
                    d.conn()
                        .scalar(QStringLiteral("SELECT max(length(%1)) FROM %2")
                                    .arg(QLatin1String(column.name), QLatin1String(table.name)))
                        .toInt();
                // Each entry reads like "PEOPLE.FIO (45 > 40)", and all of them go into one
                // failure message.
                if (longest > column.size)
                    tooLong << QStringLiteral("%1.%2 (%3 > %4)")
                                   .arg(QLatin1String(table.name), QLatin1String(column.name))
                                   .arg(longest)
                                   .arg(column.size);
            }
        QVERIFY2(tooLong.isEmpty(), qPrintable(tooLong.join(QLatin1String(", "))));
    }

    // Two workstations inserting persons at the same moment: each gets back its own persons' keys.
    void eachWorkstationReadsBackItsOwnIdentity() {
        REQUIRE_TEST_ENGINE();
        TestDb d;
        constexpr int perWorkstation = 40;
        // Each thread writes only its own slot, and the slots are read only after both joins.
        QMap<int, QString> got[2];
        QString failure[2];
        // Each workstation opens its own connection, so the two threads share no connection.
        auto work = [&](int w) {
            try {
                auto c = d.openAnother();
                for (int i = 0; i < perWorkstation; ++i) {
                    // One transaction per insert, so the two threads' commits interleave.
                    db::Transaction t(*c);
                    const QString fio = QStringLiteral("РАБОЧЕЕ МЕСТО%1 ПАЦИЕНТ %2").arg(w).arg(i);
                    // A key returned twice would overwrite its entry, leaving fewer than 40
                    // entries and failing the size check.
                    got[w].insert(insertPerson(*c, fio), fio);
                    t.commit();
                }
            } catch (const std::exception& e) {
                // Exceptions are caught inside the thread, since one escaping a std::thread
                // function calls std::terminate.
                failure[w] = QString::fromUtf8(e.what());
            }
        };
        std::thread a(work, 0), b(work, 1);
        a.join();
        b.join();
        QVERIFY2(failure[0].isEmpty(), qPrintable(failure[0]));
        QVERIFY2(failure[1].isEmpty(), qPrintable(failure[1]));
        for (const auto& mine : got) {
            QCOMPARE(mine.size(), perWorkstation);
            for (auto it = mine.cbegin(); it != mine.cend(); ++it)
                QCOMPARE(personRow(d.conn(), it.key()).value(u"FIO"_s).toString(), it.value());
        }
    }

    // No row is locked while edited: both corrections go through, the later one stands, and what
    // the first workstation wrote elsewhere meanwhile stays.
    void lastWriterWinsAndNothingElseIsLost() {
        REQUIRE_TEST_ENGINE();
        TestDb d;
        const int id = insertPerson(d.conn(), QStringLiteral("ПЕТРОВ ПЁТР"), QStringLiteral("111"));
        auto first = d.openAnother();
        auto second = d.openAnother();
        // Both workstations read the row before either writes, as two open edit forms would.
        const QVariantMap seenByFirst = personRow(*first, id);
        const QVariantMap seenBySecond = personRow(*second, id);

        // Every column is written, not only the one changed, so a stale value the second
        // workstation read replaces what the first one wrote.
        const QString update =
            QStringLiteral("UPDATE PEOPLE SET FIO = :FIO, PHONE = :PHONE, DATAR = :DATAR WHERE ID = :Old_ID");
        {
            db::Transaction t(*first);
            first->exec(update, {{u"FIO"_s, seenByFirst.value(u"FIO"_s)},
                                 {u"PHONE"_s, u"222"_s},
                                 {u"DATAR"_s, seenByFirst.value(u"DATAR"_s)},
                                 {u"Old_ID"_s, id}});
            // Inserted in the same transaction, to show the second workstation's update does not
            // undo it.
            insertPerson(*first, QStringLiteral("СИДОРОВ СИДОР"));
            t.commit();
        }
        {
            db::Transaction t(*second);
            second->exec(update, {{u"FIO"_s, QStringLiteral("ПЕТРОВ ПЁТР ИВАНОВИЧ")},
                                  {u"PHONE"_s, seenBySecond.value(u"PHONE"_s)},
                                  {u"DATAR"_s, seenBySecond.value(u"DATAR"_s)},
                                  {u"Old_ID"_s, id}});
            t.commit();
        }
        const QVariantMap now = personRow(d.conn(), id);
        QCOMPARE(now.value(u"FIO"_s).toString(), QStringLiteral("ПЕТРОВ ПЁТР ИВАНОВИЧ"));
        // "111" is the phone the second workstation read before the first changed it to "222".
        QCOMPARE(now.value(u"PHONE"_s).toString(), QStringLiteral("111"));
        // Two rows: the original person and the one the first workstation inserted.
        QCOMPARE(personCount(d.conn()), 2);
        QCOMPARE(d.conn()
                     .scalar(QStringLiteral("SELECT count(*) FROM PEOPLE WHERE FIO = 'СИДОРОВ СИДОР'"))
                     .toInt(),
                 1);
    }

    // A write the database refuses undoes the whole change, and the connection stays usable.
    void refusedWriteLeavesTheDatabaseAsItWas() {
        REQUIRE_TEST_ENGINE();
        TestDb d;
        auto& c = d.conn();
        const int id = insertPerson(c, QStringLiteral("ИВАНОВ ИВАН"));
        const int sites = c.scalar(QStringLiteral("SELECT count(*) FROM UCH")).toInt();
        // Reusing the smallest existing key makes the insert collide with a row already there.
        const int existingSite = c.scalar(QStringLiteral("SELECT min(UCH_ID) FROM UCH")).toInt();
        try {
            // The transaction lives inside the try, so it is destroyed as the exception leaves the
            // block, before the catch runs.
            db::Transaction t(c);
            c.exec(QStringLiteral("UPDATE PEOPLE SET FIO = 'ИЗМЕНЁН' WHERE ID = :ID"), {{u"ID"_s, id}});
            c.exec(QStringLiteral("INSERT INTO UCH (UCH_ID, UCH_NAME, UCH_PRZ) VALUES (:ID, 'ДУБЛЬ', 1)"),
                   {{u"ID"_s, existingSite}});
            t.commit();
            QFAIL("a second site with the same key must be refused");
        } catch (const db::DbError& e) {
            QVERIFY(!e.text().isEmpty());
        }
        // Depth 0 shows no transaction is left open on the connection after the refusal.
        QCOMPARE(c.transactionDepth(), 0);
        QCOMPARE(personRow(c, id).value(u"FIO"_s).toString(), QStringLiteral("ИВАНОВ ИВАН"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM UCH")).toInt(), sites);
        // A new insert still works on the same connection and gets a key above the earlier row.
        QVERIFY(insertPerson(c, QStringLiteral("ПОСЛЕ ОТКАЗА")) > id);
    }
};

// Builds main on QCoreApplication. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TstServer)
#include "tst_server.moc"
