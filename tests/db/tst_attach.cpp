// Attaching a registry file: the path is checked before anything is opened, a file that is not a
// whole registry is refused, a registry in place is never overwritten, and a good file becomes the
// registry at the destination (this workstation's file, or an empty server database) while the
// running session goes on with its own.
#include "TestDb.h"
#include "db/AttachFile.h"
#include "db/Logins.h"
#include "db/Registry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
QByteArray digest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A registry file as a workstation keeps it, with one person of its own.
QString registryFile(const QString& dir) {
    const QString path = dir + u"/supplied.sqlite"_s;
    db::Target t;
    t.file = path;
    auto c = db::Connection::open(t, {}, true);
    db::createRegistry(*c);
    db::logins::add(*c, u"sa"_s, u"пароль-1"_s);
    c->exec(u"INSERT INTO PEOPLE (FIO) VALUES ('ПОДКЛЮЧЕНОВ ФАЙЛ')"_s);
    return path;
}

int persons(db::Connection& c) {
    return c.scalar(u"SELECT COUNT(*) FROM PEOPLE WHERE FIO = 'ПОДКЛЮЧЕНОВ ФАЙЛ'"_s).toInt();
}
} // namespace

class TstAttach : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Where the registry goes on the engine under test: a new file, or an empty server database.
    struct Destination {
        std::unique_ptr<TestDb> server;
        db::Target target;
        db::Credentials credentials;
    };
    Destination destination(const QString& name, TestDb::Content content = TestDb::Empty) {
        Destination d;
        if (TestDb::onServer()) {
            d.server = std::make_unique<TestDb>(content);
            d.target = d.server->target();
            d.credentials = d.server->credentials();
        } else {
            d.target.file = m_dir.filePath(name);
            if (content == TestDb::Registry) {
                auto c = db::Connection::open(d.target, {}, true);
                db::createRegistry(*c);
            }
        }
        return d;
    }
    static bool placed(const Destination& d) {
        if (!d.server)
            return QFile::exists(d.target.file);
        auto c = db::Connection::open(d.target, d.credentials);
        return db::schemaVersion(*c) > 0;
    }

private slots:
    void initTestCase() {
        REQUIRE_TEST_ENGINE();
        QVERIFY(m_dir.isValid());
    }

    void noPathRefusedBeforeConnecting_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces") << u"   "_s;
        QTest::newRow("the hint") << db::attachHint();
    }
    // A server nobody listens on: were it asked, the error would be another.
    void noPathRefusedBeforeConnecting() {
        QFETCH(QString, path);
        const db::Target nowhere = db::Target::parse(u"127.0.0.1:1"_s);
        try {
            db::attachRegistryFile(path, nowhere, {u"sa"_s, u"x"_s, false});
            QFAIL("attached without a path");
        } catch (const db::DbError& e) {
            QCOMPARE(e.text(), db::attachNoPathMessage());
        }
    }

    void notARegistryRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text file") << u"text"_s;
        QTest::newRow("empty database") << u"empty"_s;
        QTest::newRow("damaged registry") << u"damaged"_s;
        QTest::newRow("missing file") << u"missing"_s;
    }
    void notARegistryRefused() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString path = dir.filePath(u"supplied.dat"_s);
        if (kind == u"text"_s) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(8192, 'x'));
        } else if (kind == u"empty"_s) {
            db::Target t;
            t.file = path;
            auto c = db::Connection::open(t, {}, true);
            c->exec(u"CREATE TABLE T (A INTEGER)"_s);
        } else if (kind == u"damaged"_s) {
            path = registryFile(dir.path());
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.size() > 200000);
            for (qint64 at = 8192; at < f.size() - 4096; at += 65536) {
                f.seek(at);
                f.write(QByteArray(2048, '\x5a'));
            }
        }
        const QByteArray before = digest(path);
        Destination d = destination(u"place-%1.sqlite"_s.arg(kind));
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::attachRegistryFile(path, d.target, d.credentials));
        QVERIFY(!placed(d));
        QCOMPARE(digest(path), before);
    }

    // A registry in place stays as it is, whatever file is offered.
    void registryInPlaceKept() {
        QDir().mkpath(m_dir.path() + u"/kept"_s);
        const QString supplied = registryFile(m_dir.path() + u"/kept"_s);
        Destination d = destination(u"kept.sqlite"_s, TestDb::Registry);
        const QByteArray before = d.server ? QByteArray() : digest(d.target.file);
        QCOMPARE(db::attachRegistryFile(supplied, d.target, d.credentials),
                 db::AttachResult::AlreadyAttached);
        auto c = db::Connection::open(d.target, d.credentials);
        QCOMPARE(persons(*c), 0);
        if (!d.server)
            QCOMPARE(digest(d.target.file), before);
    }

    // The file becomes the registry at the destination, read only on the way; the running
    // session's connection works on as before on its own registry.
    void attached() {
        TestDb running;
        const int runningPersons = persons(running.conn());
        QDir().mkpath(m_dir.path() + u"/ok"_s);
        const QString supplied = registryFile(m_dir.path() + u"/ok"_s);
        const QByteArray before = digest(supplied);
        Destination d = destination(u"attached.sqlite"_s);
        QStringList steps;
        QCOMPARE(db::attachRegistryFile(supplied, d.target, d.credentials,
                                        [&steps](const QString& s) { steps << s; }),
                 db::AttachResult::Attached);
        QVERIFY(!steps.isEmpty());
        QCOMPARE(digest(supplied), before);
        auto c = db::Connection::open(d.target, d.credentials);
        QCOMPARE(db::schemaVersion(*c), db::currentSchemaVersion());
        QCOMPARE(persons(*c), 1);
        if (!d.server)
            QVERIFY(db::logins::check(*c, u"sa"_s, u"пароль-1"_s));
        QCOMPARE(persons(running.conn()), runningPersons);
        running.conn().exec(u"INSERT INTO PEOPLE (FIO) VALUES ('ДРУГОЙ')"_s);
        QCOMPARE(persons(*c), 1);
        // Offered again: it is there now.
        c.reset();
        QCOMPARE(db::attachRegistryFile(supplied, d.target, d.credentials),
                 db::AttachResult::AlreadyAttached);
    }
};

QTEST_GUILESS_MAIN(TstAttach)
#include "tst_attach.moc"
