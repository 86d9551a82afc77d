// The embedded engine: Russian text functions, the server entry, private files, nested transactions.
#include "db/Connection.h"
#include "db/SqliteEngine.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Every call to open() opens the same e.sqlite in the shared temporary directory. Two connections
// from open() therefore share one file, and lockedFileInRussian relies on this.
class TstEngine : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The third argument creates the file if it is missing.
    std::unique_ptr<db::Connection> open() {
        db::Target t;
        t.file = m_dir.filePath(QStringLiteral("e.sqlite"));
        return db::Connection::open(t, {}, true);
    }

private slots:
    // Each row is checked twice: once by calling likeMatch directly and once through SQL LIKE on
    // the embedded engine. This shows SQL LIKE gives the same answers.
    void like_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("match");
        QTest::newRow("lower finds upper") << "иван% петр%"
                                           << "ИВАНОВ ПЕТР СЕРГЕЕВИЧ" << true;
        QTest::newRow("ё folds with Ё") << "ёлк%"
                                        << "ЁЛКИН" << true;
        QTest::newRow("ё is not е") << "елк%"
                                    << "ЁЛКИН" << false;
        QTest::newRow("underscore one char") << "И_АН"
                                             << "ИВАН" << true;
        QTest::newRow("needs whole value") << "ИВАН"
                                           << "ИВАНОВ" << false;
        QTest::newRow("latin too") << "ab%"
                                   << "ABC" << true;
        QTest::newRow("runs of % are one") << "%%ов%%"
                                           << "ИВАНОВ" << true;
        // The prefix "ab" and the final "b" would both need the value's last character, so "ab"
        // does not match.
        QTest::newRow("first and last piece may not overlap") << "ab%b"
                                                              << "ab" << false;
        // The middle piece "ан" is found at its first place, "ИВАН". The rest of the value still
        // has to satisfy the last piece.
        QTest::newRow("middle piece at its first place") << "%ан%ан%"
                                                         << "ИВАН ИВАНОВИЧ" << true;
        // Each underscore needs one character, so two are needed, but "Я" has only one.
        QTest::newRow("underscores between runs") << "%_%_%"
                                                  << "Я" << false;
        // A search box's worst case: before, every way of placing the runs was tried in turn.
        QTest::newRow("many runs, no match")
            << "%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%Щ"
            << "КОНСТАНТИНОПОЛЬСКИЙ КОНСТАНТИН КОНСТАНТИНОВИЧ ВЛАДИМИРОВИЧ" << false;
    }
    void like() {
        QFETCH(QString, pattern);
        QFETCH(QString, value);
        QFETCH(bool, match);
        // likeMatch takes the pattern first, while SQL writes the value first. The direct result
        // and the SQL result must agree row by row.
        QCOMPARE(db::sqlite::likeMatch(pattern, value), match);
        auto c = open();
        QCOMPARE(c->scalar(QStringLiteral("SELECT :v LIKE :p"), {{u"v"_s, value}, {u"p"_s, pattern}}).toInt(),
                 match ? 1 : 0);
    }

    // Ordinary patterns give what a regular expression of the same meaning gives, on every value.
    void likeAgreesWithARegularExpression() {
        const QStringList patterns = {u"иван%"_s, u"%ов"_s, u"%ан%"_s,  u"и_ан%"_s,    u"%"_s,
                                      u"_"_s,     u"%_"_s,  u"_%_"_s,   u"%а%а%"_s,    u"а%а"_s,
                                      u""_s,      u"%%"_s,  u"ёлкин"_s, u"%И%В%А%Н%"_s};
        const QStringList values = {u""_s,   u"А"_s,  u"ИВАН"_s, u"ИВАНОВ"_s, u"ЁЛКИН"_s, u"ИВАН ИВАНОВИЧ"_s,
                                    u"АА"_s, u"АБА"_s};
        // Turns the LIKE pattern into a regular expression: % becomes .*, _ becomes a single dot,
        // and every other character is escaped. The expression is anchored, case-insensitive, and
        // lets the dot match newlines too, so it means what the pattern means.
        for (const QString& p : patterns) {
            QString rx;
            for (const QChar c : p)
                rx += c == QLatin1Char('%')   ? QStringLiteral(".*")
                      : c == QLatin1Char('_') ? QStringLiteral(".")
                                              : QRegularExpression::escape(QString(c));
            const QRegularExpression re(QRegularExpression::anchoredPattern(rx),
                                        QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::DotMatchesEverythingOption);
            for (const QString& v : values)
                QVERIFY2(db::sqlite::likeMatch(p, v) == re.match(v).hasMatch(),
                         qPrintable(QStringLiteral("«%1» LIKE «%2»").arg(v, p)));
        }
        // With '!' as the escape character, "!%" stands for a literal percent sign. So "100!%%"
        // needs "100%" followed by anything, and "1000" fails because it has no percent sign.
        QVERIFY(
            db::sqlite::likeMatch(QStringLiteral("100!%%"), QStringLiteral("100% ГОТОВО"), QLatin1Char('!')));
        QVERIFY(!db::sqlite::likeMatch(QStringLiteral("100!%%"), QStringLiteral("1000"), QLatin1Char('!')));
    }

    // upper and lower handle Cyrillic, ё included. The RUSSIAN collation places Ё between Е and Ж.
    // Plain code-point order would put Ё (U+0401) before А (U+0410).
    void upperLowerAndCollation() {
        auto c = open();
        QCOMPARE(c->scalar(QStringLiteral("SELECT upper('ёлкин иван')")).toString(),
                 QStringLiteral("ЁЛКИН ИВАН"));
        QCOMPARE(c->scalar(QStringLiteral("SELECT lower('ЁЛКИН')")).toString(), QStringLiteral("ёлкин"));
        c->exec(QStringLiteral("CREATE TABLE n(f TEXT)"));
        for (const char* n : {"ЖУКОВ", "ЁЛКИН", "ЕГОРОВ", "АБРАМОВ"})
            c->exec(QStringLiteral("INSERT INTO n VALUES(:f)"), {{u"f"_s, QString::fromUtf8(n)}});
        QSqlQuery q = c->exec(QStringLiteral("SELECT f FROM n ORDER BY f COLLATE RUSSIAN"));
        QStringList got;
        while (q.next())
            got << q.value(0).toString();
        QCOMPARE(got, QStringList({u"АБРАМОВ"_s, u"ЕГОРОВ"_s, u"ЁЛКИН"_s, u"ЖУКОВ"_s}));
    }

    // A created file is readable by its owner only. Opening a missing file without the create flag
    // fails with NoSuchDatabase instead of creating the file.
    void fileIsPrivateAndMissingFileRefused() {
        auto c = open();
        const auto perms = QFile::permissions(c->target().file);
        QVERIFY(perms & QFileDevice::ReadOwner);
        QVERIFY(!(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));
        db::Target missing;
        missing.file = m_dir.filePath(QStringLiteral("none.sqlite"));
        try {
            db::Connection::open(missing, {});
            QFAIL("a missing file must be refused");
        } catch (const db::DbError& e) {
            QCOMPARE(e.number(), db::errors::NoSuchDatabase);
        }
    }

    // The engines' known failures say in Russian what happened and what to do; the engine's own
    // text follows for the administrator. The registry's own refusals pass as they are.
    void engineFailuresInRussian_data() {
        // The codes are SQLite result codes, or PostgreSQL SQLSTATE codes for the server rows. An
        // empty sentence means the text must pass through unchanged.
        QTest::addColumn<QString>("engineText");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("cannot open") << "unable to open database file"
                                     << "14"
                                     << "Не удалось открыть файл";
        QTest::newRow("not a database") << "file is not a database"
                                        << "26"
                                        << "не является базой данных";
        QTest::newRow("locked") << "database is locked"
                                << "5"
                                << "занята";
        QTest::newRow("no table") << "no such table: PEOPLEX"
                                  << "1"
                                  << "нет нужной таблицы";
        QTest::newRow("read only") << "attempt to write a readonly database"
                                   << "8"
                                   << "только для чтения";
        QTest::newRow("disk full") << "database or disk is full"
                                   << "13"
                                   << "Нет места на диске";
        QTest::newRow("server deadlock") << "deadlock detected"
                                         << "40P01"
                                         << "помешали друг другу";
        QTest::newRow("server, too long") << "value too long for type character varying(25)"
                                          << "22001"
                                          << "Текст длиннее";
        QTest::newRow("our own words") << "Текст поля FIO длиннее допустимого"
                                       << "19" << QString();
    }
    void engineFailuresInRussian() {
        QFETCH(QString, engineText);
        QFETCH(QString, code);
        QFETCH(QString, sentence);
        // The engine's message goes in as the database text, with an empty driver text and the
        // code as the native error code.
        const db::DbError e =
            db::DbError::fromSql(QSqlError(QString(), engineText, QSqlError::StatementError, code));
        if (sentence.isEmpty()) {
            QCOMPARE(e.text(), engineText);
            return;
        }
        QVERIFY2(e.text().contains(sentence), qPrintable(e.text()));
        // The Russian sentence comes first, and the engine's own text must end the message.
        QVERIFY2(e.text().endsWith(engineText), qPrintable(e.text()));
    }

    // A save while another workstation holds the file: refused in Russian, after the busy wait.
    void lockedFileInRussian() {
        // Both connections open the same file.
        auto c = open();
        auto other = open();
        c->exec(QStringLiteral("CREATE TABLE lk(x INTEGER)"));
        // The second connection waits up to 100 ms for the lock, then fails.
        other->exec(QStringLiteral("PRAGMA busy_timeout = 100"));
        // The open transaction keeps c's write lock held while the second connection tries to
        // insert.
        db::Transaction holding(*c);
        c->exec(QStringLiteral("INSERT INTO lk VALUES(1)"));
        try {
            other->exec(QStringLiteral("INSERT INTO lk VALUES(2)"));
            QFAIL("a second writer got in");
        } catch (const db::DbError& e) {
            QVERIFY2(e.text().contains(QStringLiteral("занята другим рабочим местом")), qPrintable(e.text()));
        }
    }

    // The inner transaction is destroyed without a commit, so only its row (2) is rolled back. The
    // outer commit keeps row 1, and the depth returns to 0.
    void nestedTransactionsRollBackInner() {
        auto c = open();
        c->exec(QStringLiteral("CREATE TABLE t(x INTEGER)"));
        db::Transaction outer(*c);
        c->exec(QStringLiteral("INSERT INTO t VALUES(1)"));
        {
            db::Transaction inner(*c);
            c->exec(QStringLiteral("INSERT INTO t VALUES(2)"));
        }
        outer.commit();
        QCOMPARE(c->scalar(QStringLiteral("SELECT group_concat(x) FROM t")).toString(), QStringLiteral("1"));
        QCOMPARE(c->transactionDepth(), 0);
    }

    // An empty entry falls back to the default file. Entries that look like paths or .sqlite names
    // are files, and anything else is a host. The port defaults to 5432 even for files.
    void serverEntry_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("hostOrFile");
        QTest::addColumn<int>("port");
        QTest::newRow("empty is the default file") << "" << false << "default.sqlite" << 5432;
        QTest::newRow("file path") << "/tmp/x.sqlite" << false << "/tmp/x.sqlite" << 5432;
        QTest::newRow("bare file name") << "x.sqlite" << false << "x.sqlite" << 5432;
        QTest::newRow("host") << "dbhost" << true << "dbhost" << 5432;
        QTest::newRow("host and port") << "127.0.0.1:5433" << true << "127.0.0.1" << 5433;
        QTest::newRow("url") << "postgresql://sa@localhost:6543/rodmi" << true << "localhost" << 6543;
    }
    void serverEntry() {
        QFETCH(QString, entry);
        QFETCH(bool, server);
        QFETCH(QString, hostOrFile);
        QFETCH(int, port);
        // The second argument is the file used when the entry is empty.
        const db::Target t = db::Target::parse(entry, QStringLiteral("default.sqlite"));
        QCOMPARE(t.isServer(), server);
        // For a server the host is compared, and for a file the path.
        QCOMPARE(server ? t.host : t.file, hostOrFile);
        QCOMPARE(t.port, port);
    }
};

QTEST_GUILESS_MAIN(TstEngine)
#include "tst_engine.moc"
