// The database tool as its users run it: a new registry and its first login, statements and
// procedures printed as CSV, exit codes, and a whole registry copied between engines.
#include "TestDb.h"

#include "db/Logins.h"
#include "db/SessionInfo.h"
#include "db/schema/Schema.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QUuid>
#include <QtTest>
#include <sys/stat.h>

namespace {

struct Run {
    int code = -1;
    QString out;
    QString err;
};

// The tool with the server's password in PGPASSWORD, as an administrator would run it.
Run admin(const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QUrl server(qEnvironmentVariable("RODMI_TEST_PG"));
    if (!server.password().isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), server.password());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(RODMI_ADMIN_PATH), args);
    if (!p.waitForStarted())
        return {};
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The DB argument naming a test database: its file, or its postgresql:// address.
QString dbArgument(const db::Target& t) {
    if (!t.isServer())
        return t.file;
    const QUrl server(qEnvironmentVariable("RODMI_TEST_PG"));
    return QStringLiteral("postgresql://%1@%2:%3/%4")
        .arg(server.userName(), t.host)
        .arg(t.port)
        .arg(t.database);
}

QStringList lines(const QString& text) {
    QStringList out = text.split(QLatin1Char('\n'));
    for (QString& l : out)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

QStringList upper(const QStringList& names) {
    QStringList out;
    for (const QString& n : names)
        out << n.toUpper();
    return out;
}

int addPerson(db::Connection& c, const QString& fio, const QDate& birth, int number) {
    return c
        .scalar(QStringLiteral("INSERT INTO PEOPLE (FIO, SEX, SER, NUMBER, DATAR, CITY_CODE, PEREP) VALUES "
                               "(:F, 1, 'ЧБ', :N, :D, '74000001000', 1) RETURNING ID"),
                {{"F", fio}, {"N", number}, {"D", birth}})
        .toInt();
}

void addVaccination(db::Connection& c, int person, int infId, const QVariant& date, const QVariant& series) {
    c.exec(QStringLiteral("INSERT INTO PRI (ID, INF_ID, PRI_DATE, DOZA, SERIA, EPID, DATENEXT) VALUES "
                          "(:P, :I, :D, 0.5, :S, 0, :N)"),
           {{"P", person},
            {"I", infId},
            {"D", date},
            {"S", series},
            {"N", QVariant(QMetaType(QMetaType::QDate))}});
}

// Every person's vaccinations in one canonical text, hashed: equal on two databases only when
// every row, date and value came across.
QByteArray vaccinationChecksum(db::Connection& c) {
    QSqlQuery q =
        c.exec(QStringLiteral("SELECT p.FIO, v.PRI_IDS, v.INF_ID, v.PRI_DATE, v.DOZA, v.SERIA, v.DATENEXT "
                              "FROM PRI v JOIN PEOPLE p ON p.ID = v.ID ORDER BY v.PRI_IDS"));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < 7; ++i) {
            const QVariant v = q.value(i);
            if (v.isNull())
                fields << QStringLiteral("<null>");
            else if (i == 3 || i == 6)
                fields << QDate::fromString(v.toString().left(10), Qt::ISODate).toString(Qt::ISODate);
            else if (i == 4)
                fields << QString::number(v.toDouble());
            else
                fields << v.toString();
        }
        hash.addData(fields.join(QLatin1Char('|')).toUtf8() + '\n');
    }
    return hash.result().toHex();
}

QMap<QString, qint64> rowCounts(db::Connection& c) {
    QMap<QString, qint64> counts;
    for (const db::schema::Table& t : db::schema::allTables())
        counts[QString::fromUtf8(t.name)] =
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(t.name))).toLongLong();
    return counts;
}

// The columns of the person view the windows read.
const QStringList kPeopleVColumns = {
    "FIO",           "SEX",         "SER",         "NUMBER",      "COD_SMO",
    "SNILS",         "DATAR",       "CITY_CODE",   "STREET_ID",   "HOUSE",
    "IND_HOUSE",     "ROOM",        "IND_ROOM",    "PHONE",       "ORG_ID",
    "STATUS",        "NSDOC",       "SDOC",        "NDOC",        "NKART",
    "DPU",           "DSU",         "PRICHINA",    "V_OBS",       "GRZ",
    "RAB_ID",        "UCH_ID",      "PGR",         "SERTSER",     "SERTNUM",
    "PEREP",         "ID",          "CODEOBL",     "CODERN",      "SMO_NAME",
    "CITY_NAME",     "CITY_SOCR",   "STREET_NAME", "STREET_SOCR", "STREET_CODE",
    "RN_ID",         "ORG_NAME",    "ORGTYPE_ID",  "RN_NAME",     "ORGTYPE_NAME",
    "STATUS_NAME",   "SNAT_NAME",   "ST_NAME",     "GRZ_NAME",    "SPRGRORG_NAME",
    "UCH_NAME",      "SPRRAB_NAME", "RAB_PARENT",  "RAB_TYPE",    "RABTYPENAME",
    "RABPARENTNAME", "ADDRESS",     "GRISK"};

} // namespace

class TstAdmin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    void createMakesAPrivateRegistryWithItsLogin() {
        if (TestDb::onServer())
            QSKIP("a new embedded file; the server's creation is tested on its own");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("x.sqlite"));
        const Run made = admin({"create", file, "--login", "sa"}, "секрет 1\nсекрет 1\n");
        QCOMPARE(made.code, 0);
        QVERIFY2(!made.out.contains(QStringLiteral("секрет")), qPrintable(made.out));

        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);

        db::Target t;
        t.file = file;
        auto c = db::Connection::open(t, {});
        QVERIFY(db::logins::check(*c, QStringLiteral("sa"), QStringLiteral("секрет 1")));
        QVERIFY(!db::logins::check(*c, QStringLiteral("sa"), QStringLiteral("секрет")));
        const QString stored = c->scalar(QStringLiteral("SELECT HASH || SALT FROM LOGINS")).toString();
        QVERIFY(!stored.contains(QStringLiteral("секрет")));
        c.reset();

        // An existing file is never overwritten, whatever the password.
        const QByteArray before = [&] {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        }();
        const Run again = admin({"create", file, "--login", "other"}, "x\nx\n");
        QCOMPARE(again.code, 1);
        QVERIFY2(again.err.contains(file), qPrintable(again.err));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256), before);
    }

    void createRefusesAndLeavesNoFile_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("passwords differ") << QStringList{"--login", "sa"} << QByteArray("один\nдва\n") << 1
                                          << QStringLiteral("Пароли не совпадают");
        QTest::newRow("empty password")
            << QStringList{"--login", "sa"} << QByteArray("\n\n") << 1 << QStringLiteral("пустым");
        QTest::newRow("input ends") << QStringList{"--login", "sa"} << QByteArray("один\n") << 1
                                    << QStringLiteral("Пароль не введён");
        QTest::newRow("no login") << QStringList{} << QByteArray("a\na\n") << 2 << QStringLiteral("--login");
        QTest::newRow("password as an argument") << QStringList{"--login", "sa", "--password", "a"}
                                                 << QByteArray("a\na\n") << 2 << QStringLiteral("--password");
    }

    void createRefusesAndLeavesNoFile() {
        if (TestDb::onServer())
            QSKIP("refusals before any database is touched");
        QFETCH(QStringList, options);
        QFETCH(QByteArray, input);
        QFETCH(int, code);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("x.sqlite"));
        const Run r = admin(QStringList{"create", file} + options, input);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFile::exists(file));
    }

    void createOnAServerMakesTheRegistryAndItsRole() {
        if (!TestDb::onServer())
            QSKIP("a registry on the server");
        const QString role = QStringLiteral("rodmi_u_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        // Roles outlive the test's database; this one goes once the database is dropped.
        auto dropRole = qScopeGuard([&] {
            const QUrl server(qEnvironmentVariable("RODMI_TEST_PG"));
            try {
                auto c = db::Connection::open(db::Target::parse(server.toString(QUrl::RemovePassword)),
                                              {server.userName(), server.password(), false});
                c->exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
            } catch (const db::DbError& e) {
                qWarning() << e.text();
            }
        });
        TestDb empty(TestDb::Empty);
        const Run made =
            admin({"create", dbArgument(empty.target()), "--login", role.toUpper()}, "Пароль-1\nПароль-1\n");
        QCOMPARE(made.code, 0);
        QVERIFY2(made.out.contains(role), qPrintable(made.out)); // the name its users will type
        QVERIFY(empty.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM S_INF")).toInt() > 0);

        // The new login is the server's own: it logs in with its password and works the registry.
        {
            db::Target t = empty.target();
            auto user = db::Connection::open(t, {role, QStringLiteral("Пароль-1"), false});
            QCOMPARE(db::sessionUser(*user), role.toLower());
            db::setRussianLanguage(*user); // the after-connect sequence's step for a new login
            QVERIFY(user->scalar(QStringLiteral("INSERT INTO PEOPLE (FIO, SEX) VALUES ('НОВИКОВ ИЛЬЯ', 1) "
                                                "RETURNING ID"))
                        .toInt() > 0);
            QCOMPARE(user->scalar(QStringLiteral("SELECT FIO FROM PeopleV")).toString(),
                     QStringLiteral("НОВИКОВ ИЛЬЯ"));
            QVERIFY_THROWS_EXCEPTION(db::DbError,
                                     db::Connection::open(t, {role, QStringLiteral("Пароль-2"), false}));
        }

        const Run again = admin({"create", dbArgument(empty.target()), "--login", role}, "x\nx\n");
        QCOMPARE(again.code, 1);
        QVERIFY2(again.err.contains(QStringLiteral("не пуста")), qPrintable(again.err));
    }

    void sqlPrintsTheViewAsCsv() {
        TestDb reg;
        const int id = addPerson(reg.conn(), QStringLiteral("ЁЛКИН, ИВАН \"МЛ.\""), QDate(2001, 2, 3), 555);
        const Run all = admin({"sql", dbArgument(reg.target()), "select * from PEOPLEV"});
        QCOMPARE(all.code, 0);
        const QStringList header = lines(all.out).value(0).split(QLatin1Char(','));
        for (const QString& column : kPeopleVColumns)
            QVERIFY2(upper(header).contains(column), qPrintable(column));

        const Run one =
            admin({"sql", dbArgument(reg.target()),
                   QStringLiteral("select FIO, DATAR, NUMBER from PeopleV where ID = %1").arg(id)});
        QCOMPARE(one.code, 0);
        const QStringList rows = lines(one.out);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(upper(rows.at(0).split(QLatin1Char(','))), QStringList({"FIO", "DATAR", "NUMBER"}));
        QCOMPARE(rows.at(1), QStringLiteral("\"ЁЛКИН, ИВАН \"\"МЛ.\"\"\",2001-02-03,555"));
    }

    void callPrintsTheResultAndReturnValue_data() {
        QTest::addColumn<QStringList>("call");
        QTest::addColumn<QStringList>("expected"); // every line, RETURN_VALUE last
        QTest::newRow("function, Russian date") << QStringList{"retdatr", "31.03.2020", "0", "1", "0"}
                                                << QStringList{"retdatr", "2020-02-29", "RETURN_VALUE=0"};
        QTest::newRow("function, ISO date") << QStringList{"RETDATR", "2021-03-01", "1", "0", "1"}
                                            << QStringList{"retdatr", "2020-02-29", "RETURN_VALUE=0"};
        QTest::newRow("unknown procedure of the calendar")
            << QStringList{"RETNEXTPRIV", "987654", "1", "01.01.2020"}
            << QStringList{"I,D", "0,", "RETURN_VALUE=0"};
        QTest::newRow("search that finds nobody")
            << QStringList{"VYBPEOPLE", "НИКТО%", "-1"}
            << QStringList{"FIO,NUMBER,ID,DATAR,ADDRESS,UCH_ID", "RETURN_VALUE=0"};
    }

    void callPrintsTheResultAndReturnValue() {
        QFETCH(QStringList, call);
        QFETCH(QStringList, expected);
        TestDb reg;
        const Run r = admin(QStringList{"call", dbArgument(reg.target())} + call);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QStringList got = lines(r.out);
        QCOMPARE(got.size(), expected.size());
        QCOMPARE(upper(got.mid(0, 1)), upper(expected.mid(0, 1)));
        QCOMPARE(got.mid(1), expected.mid(1));
    }

    void callWritesAreKept() {
        TestDb reg;
        reg.conn().exec(
            QStringLiteral("INSERT INTO REESTR (ID, FIO, DATE, NUMBER, SEX, SERIES, CITYSTREET) VALUES "
                           "(77, 'КУЗНЕЦОВ ИГОРЬ', :D, 123456, 1, 'АБ', '740000010000123')"),
            {{"D", QDate(2020, 1, 31)}});
        const Run first = admin({"call", dbArgument(reg.target()), "INSFOMS", "77"});
        QVERIFY2(first.code == 0, qPrintable(first.err));
        const QString last = lines(first.out).value(lines(first.out).size() - 1);
        QVERIFY(last.startsWith(QLatin1String("RETURN_VALUE=")));
        const int id = last.mid(13).toInt();
        QVERIFY(id > 0);
        QCOMPARE(
            reg.conn().scalar(QStringLiteral("SELECT FIO FROM PEOPLE WHERE ID = :I"), {{"I", id}}).toString(),
            QStringLiteral("КУЗНЕЦОВ ИГОРЬ"));
        const Run second = admin({"call", dbArgument(reg.target()), "INSFOMS", "77"});
        QCOMPARE(lines(second.out).last(), last);
        QCOMPARE(reg.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE")).toInt(), 1);
    }

    // The plan lists a person's doses with the same procedure and dates as his forecast.
    void forecastAndPlanAgree() {
        TestDb reg;
        const int id = addPerson(reg.conn(), QStringLiteral("ПЕТРОВ ПЁТР"), QDate(2020, 1, 15), 1);
        const QString db = dbArgument(reg.target());
        QCOMPARE(admin({"call", db, "CRPROGNOZ", QString::number(id)}).code, 0);
        const Run forecast = admin({"forecast", db, "--person", QString::number(id), "--date", "2020-03-31"});
        QVERIFY2(forecast.code == 0, qPrintable(forecast.err));
        const QStringList f = lines(forecast.out);
        QCOMPARE(f.value(0),
                 QStringLiteral("NOSOLOGY,LAST_DATE,LAST_PROC,NEXT_PROC,EARLIEST,DUE,LATEST,STATUS"));
        const Run plan = admin({"plan", db, "--from", "2020-03-01", "--to", "2020-03-31"});
        QVERIFY2(plan.code == 0, qPrintable(plan.err));
        const QStringList p = lines(plan.out);
        QCOMPARE(p.value(0), QStringLiteral("ID,FIO,DATAR,UCH_ID,NOSOLOGY,PROC,DUE,LATEST,STATUS"));
        QVERIFY(p.size() > 1);
        for (const QString& line : p.mid(1)) {
            const QStringList c = line.split(QLatin1Char(','));
            QCOMPARE(c.value(0).toInt(), id);
            const QString same = QStringList{c[4], c[5], c[6], c[7]}.join(QLatin1Char(','));
            QVERIFY2(
                std::any_of(f.cbegin(), f.cend(),
                            [&](const QString& l) {
                                const QStringList x = l.split(QLatin1Char(','));
                                return QStringList{x[0], x[3], x[5], x[6]}.join(QLatin1Char(',')) == same;
                            }),
                qPrintable(line));
        }
    }

    void exitCodes_data() {
        QTest::addColumn<QStringList>("args"); // "DB" stands for the test registry
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing") << QStringList{} << 2 << QStringLiteral("Использование");
        QTest::newRow("unknown verb") << QStringList{"drop", "DB"} << 2 << QStringLiteral("drop");
        QTest::newRow("sql without statement")
            << QStringList{"sql", "DB"} << 2 << QStringLiteral("sql БД ЗАПРОС");
        QTest::newRow("sql, two statements")
            << QStringList{"sql", "DB", "select 1", "select 2"} << 2 << QStringLiteral("select 2");
        QTest::newRow("unknown table")
            << QStringList{"sql", "DB", "select * from NOSUCH"} << 1 << QStringLiteral("nosuch");
        QTest::newRow("unknown procedure")
            << QStringList{"call", "DB", "NOSUCH"} << 2 << QStringLiteral("VYBPEOPLE");
        QTest::newRow("too few arguments")
            << QStringList{"call", "DB", "CRCLD", "1"} << 2 << QStringLiteral("CRCLD ID DATAR SEX");
        QTest::newRow("not a date") << QStringList{"call", "DB", "retdatr", "31.02.2020", "0", "0", "0"} << 1
                                    << QStringLiteral("31.02.2020");
        QTest::newRow("not a whole number")
            << QStringList{"call", "DB", "retdatr", "01.02.2020", "1.5", "0", "0"} << 1
            << QStringLiteral("1.5");
        QTest::newRow("upgrade, current") << QStringList{"upgrade", "DB"} << 0 << QString();
        QTest::newRow("forecast, unknown person")
            << QStringList{"forecast", "DB", "--person", "999999"} << 1 << QStringLiteral("999999");
        QTest::newRow("forecast, no person")
            << QStringList{"forecast", "DB"} << 2 << QStringLiteral("--person");
        QTest::newRow("plan, period backwards")
            << QStringList{"plan", "DB", "--from", "2020-03-31", "--to", "2020-03-01"} << 2
            << QStringLiteral("--from");
        QTest::newRow("plan, not a date")
            << QStringList{"plan", "DB", "--from", "2020-02-31", "--to", "2020-03-01"} << 2
            << QStringLiteral("2020-02-31");
        QTest::newRow("missing file") << QStringList{"sql", "/nonexistent/x.sqlite", "select 1"} << 1
                                      << QStringLiteral("/nonexistent/x.sqlite");
    }

    void exitCodes() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        TestDb reg;
        args.replaceInStrings(QRegularExpression(QStringLiteral("^DB$")), dbArgument(reg.target()));
        const Run r = admin(args);
        QVERIFY2(r.code == code, qPrintable(QStringLiteral("%1: %2").arg(r.code).arg(r.err)));
        QVERIFY2(r.err.contains(message, Qt::CaseInsensitive), qPrintable(r.err));
    }

    // A demo registry with a few rows of our own (a lower-case name, a vaccination without a date),
    // embedded to embedded, or, on the server, embedded to the server and back again.
    void copyCarriesTheWholeRegistry() {
        TestDb none(TestDb::Empty); // the engine under test: its target is where the copy goes
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("source.sqlite"));
        QCOMPARE(admin({"create", source, "--login", "sa"}, "pw\npw\n").code, 0);
        const Run demo = admin({"demo", source, "--persons", "40", "--seed", "7"});
        QVERIFY2(demo.code == 0, qPrintable(demo.err));
        db::Target sourceTarget;
        sourceTarget.file = source;
        {
            auto c = db::Connection::open(sourceTarget, {});
            const int a = addPerson(*c, QStringLiteral("ёлкин иван"), QDate(2010, 5, 31), 1);
            const int b = addPerson(*c, QStringLiteral("ПЕТРОВА АННА"), QDate(1960, 12, 1), 2);
            addVaccination(*c, a, 3, QDate(2010, 6, 1), QStringLiteral("Серия-1"));
            addVaccination(*c, a, 4, QDate(2011, 2, 28), QVariant());
            addVaccination(*c, b, 3, QVariant(QMetaType(QMetaType::QDate)), QStringLiteral("X"));
        }
        std::unique_ptr<db::Connection> src = db::Connection::open(sourceTarget, {});
        const QMap<QString, qint64> counts = rowCounts(*src);
        const QByteArray checksum = vaccinationChecksum(*src);
        QVERIFY(counts.value(QStringLiteral("PRI")) > 3);
        QVERIFY(counts.value(QStringLiteral("REESTR")) > 0);

        const QString target = dbArgument(none.target());
        const Run copied = admin({"copy", source, TestDb::onServer() ? target : dir.filePath("copy.sqlite")});
        QVERIFY2(copied.code == 0, qPrintable(copied.err));
        QVERIFY(copied.out.contains(QStringLiteral("PRI: %1\n").arg(counts.value(QStringLiteral("PRI")))));

        std::unique_ptr<db::Connection> dst;
        if (TestDb::onServer()) {
            dst = none.openAnother();
        } else {
            db::Target t;
            t.file = dir.filePath("copy.sqlite");
            dst = db::Connection::open(t, {});
            QVERIFY(db::logins::check(*dst, QStringLiteral("sa"), QStringLiteral("pw")));
        }
        QCOMPARE(rowCounts(*dst), counts);
        QCOMPARE(vaccinationChecksum(*dst), checksum);
        // The name's upper-case copy is the target's own, and identities go on after the copied keys.
        QCOMPARE(dst->scalar(QStringLiteral("SELECT FIO_UP FROM PEOPLE WHERE FIO = 'ёлкин иван'")).toString(),
                 QStringLiteral("ЁЛКИН ИВАН"));
        const int next =
            dst->scalar(QStringLiteral("INSERT INTO PRI (ID, INF_ID) VALUES (1, 3) RETURNING PRI_IDS"))
                .toInt();
        QVERIFY(next > src->scalar(QStringLiteral("SELECT MAX(PRI_IDS) FROM PRI")).toInt());
        dst->exec(QStringLiteral("DELETE FROM PRI WHERE PRI_IDS = :I"), {{"I", next}});

        // A database that holds anything is never copied into.
        const Run twice = admin({"copy", source, TestDb::onServer() ? target : dir.filePath("copy.sqlite")});
        QCOMPARE(twice.code, 1);
        QCOMPARE(rowCounts(*dst), counts);

        if (TestDb::onServer()) {
            // Back from the server into a new file, the embedded logins with it.
            const QString back = dir.filePath(QStringLiteral("back.sqlite"));
            const Run returned = admin({"copy", target, back});
            QVERIFY2(returned.code == 0, qPrintable(returned.err));
            db::Target t;
            t.file = back;
            auto c = db::Connection::open(t, {});
            QCOMPARE(rowCounts(*c), counts);
            QCOMPARE(vaccinationChecksum(*c), checksum);
            QVERIFY(db::logins::check(*c, QStringLiteral("sa"), QStringLiteral("pw")));

            // A registry made on the server has no embedded logins: its file copy needs its first.
            TestDb made;
            const QString file = dir.filePath(QStringLiteral("made.sqlite"));
            QCOMPARE(admin({"copy", dbArgument(made.target()), file}).code, 2);
            QVERIFY(!QFile::exists(file));
            QCOMPARE(admin({"copy", dbArgument(made.target()), file, "--login", "sa"}, "pw2\npw2\n").code, 0);
            t.file = file;
            auto m = db::Connection::open(t, {});
            QVERIFY(db::logins::check(*m, QStringLiteral("sa"), QStringLiteral("pw2")));
        }
    }
};

QTEST_GUILESS_MAIN(TstAdmin)
#include "tst_admin.moc"
