// The database tool as its users run it: a new registry and its first login, statements and
// procedures printed as CSV, exit codes, and a whole registry copied between engines.
#include "DbfWriter.h"
#include "TestDb.h"

#include "db/Logins.h"
#include "db/Registry.h"
#include "db/SessionInfo.h"
#include "db/schema/Schema.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <QtTest>
#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A code of -1 means the tool did not start or did not exit normally. Both output streams are
// decoded as UTF-8.
struct Run {
    int code = -1;
    QString out;
    QString err;
};

// The tool with the server's password in PGPASSWORD, as an administrator would run it; `setup`
// may send its output elsewhere or run it through another program.
Run admin(const QStringList& args, const QByteArray& input = {},
          const std::function<void(QProcess&)>& setup = {}) {
    // setup runs after the program and arguments are set, so it can replace both (the read-only
    // folder test wraps the tool in setpriv) or redirect output.
    QProcess p;
    p.setProgram(QStringLiteral(RODMI_ADMIN_PATH));
    p.setArguments(args);
    if (setup)
        setup(p);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password comes from the RODMI_TEST_PG URL. When that URL holds none, the inherited
    // environment is passed on unchanged.
    const QUrl server(qEnvironmentVariable("RODMI_TEST_PG"));
    if (!server.password().isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), server.password());
    p.setProcessEnvironment(env);
    p.start();
    // A tool that cannot start yields the default Run: code -1 and empty texts.
    if (!p.waitForStarted())
        return {};
    // The write channel is closed right after the input, so a tool that reads passwords sees end
    // of input after the given lines; the "input ends" case depends on this.
    p.write(input);
    p.closeWriteChannel();
    // Waits at most 300 seconds; whatever output exists by then is read.
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The DB argument naming a test database: its file, or its postgresql:// address.
QString dbArgument(const db::Target& t) {
    // An embedded target is named by its file path. A server address carries the user but no
    // password, which travels in PGPASSWORD instead.
    if (!t.isServer())
        return t.file;
    const QUrl server(qEnvironmentVariable("RODMI_TEST_PG"));
    return QStringLiteral("postgresql://%1@%2:%3/%4")
        .arg(server.userName(), t.host)
        .arg(t.port)
        .arg(t.database);
}

// Example: "a\r\nb\r\n\n" gives {"a","b"}, and empty output gives an empty list.
QStringList lines(const QString& text) {
    QStringList out = text.split(QLatin1Char('\n'));
    for (QString& l : out)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

// Upper-cases each name so headers compare without regard to case.
QStringList upper(const QStringList& names) {
    QStringList out;
    for (const QString& n : names)
        out << n.toUpper();
    return out;
}

// Sex, series, city and PEREP are fixed; the generated ID comes back through RETURNING.
int addPerson(db::Connection& c, const QString& fio, const QDate& birth, int number) {
    return c
        .scalar(QStringLiteral("INSERT INTO PEOPLE (FIO, SEX, SER, NUMBER, DATAR, CITY_CODE, PEREP) VALUES "
                               "(:F, 1, 'ЧБ', :N, :D, '74000001000', 1) RETURNING ID"),
                {{u"F"_s, fio}, {u"N"_s, number}, {u"D"_s, birth}})
        .toInt();
}

// DATENEXT is bound as a typed null date. The date and series passed in may be null too.
void addVaccination(db::Connection& c, int person, int infId, const QVariant& date, const QVariant& series) {
    c.exec(QStringLiteral("INSERT INTO PRI (ID, INF_ID, PRI_DATE, DOZA, SERIA, EPID, DATENEXT) VALUES "
                          "(:P, :I, :D, 0.5, :S, 0, :N)"),
           {{u"P"_s, person},
            {u"I"_s, infId},
            {u"D"_s, date},
            {u"S"_s, series},
            {u"N"_s, QVariant(QMetaType(QMetaType::QDate))}});
}

// Every person's vaccinations in one canonical text, hashed: equal on two databases only when
// every row, date and value came across.
QByteArray vaccinationChecksum(db::Connection& c) {
    // Ordered by PRI_IDS so both databases feed rows to the hash in the same order.
    QSqlQuery q =
        c.exec(QStringLiteral("SELECT p.FIO, v.PRI_IDS, v.INF_ID, v.PRI_DATE, v.DOZA, v.SERIA, v.DATENEXT "
                              "FROM PRI v JOIN PEOPLE p ON p.ID = v.ID ORDER BY v.PRI_IDS"));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (q.next()) {
        QStringList fields;
        // Columns 3 and 6 are dates: the first ten characters are parsed again as ISO, so a
        // timestamp and a plain date hash alike. Column 4, the dose, goes through double, so text
        // "0.5" and the number 0.5 match.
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
        // Fields are joined with '|' and each row ends with a newline, so a value cannot shift
        // into its neighbour unnoticed.
        hash.addData(fields.join(QLatin1Char('|')).toUtf8() + '\n');
    }
    return hash.result().toHex();
}

// One count per schema table. Comparing two such maps needs the same tables with the same counts.
QMap<QString, qint64> rowCounts(db::Connection& c) {
    QMap<QString, qint64> counts;
    for (const db::schema::Table& t : db::schema::allTables())
        counts[QString::fromUtf8(t.name)] =
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(t.name))).toLongLong();
    return counts;
}

// The columns of the person view the windows read.
const QStringList kPeopleVColumns = {
    u"FIO"_s,           u"SEX"_s,         u"SER"_s,         u"NUMBER"_s,      u"COD_SMO"_s,
    u"SNILS"_s,         u"DATAR"_s,       u"CITY_CODE"_s,   u"STREET_ID"_s,   u"HOUSE"_s,
    u"IND_HOUSE"_s,     u"ROOM"_s,        u"IND_ROOM"_s,    u"PHONE"_s,       u"ORG_ID"_s,
    u"STATUS"_s,        u"NSDOC"_s,       u"SDOC"_s,        u"NDOC"_s,        u"NKART"_s,
    u"DPU"_s,           u"DSU"_s,         u"PRICHINA"_s,    u"V_OBS"_s,       u"GRZ"_s,
    u"RAB_ID"_s,        u"UCH_ID"_s,      u"PGR"_s,         u"SERTSER"_s,     u"SERTNUM"_s,
    u"PEREP"_s,         u"ID"_s,          u"CODEOBL"_s,     u"CODERN"_s,      u"SMO_NAME"_s,
    u"CITY_NAME"_s,     u"CITY_SOCR"_s,   u"STREET_NAME"_s, u"STREET_SOCR"_s, u"STREET_CODE"_s,
    u"RN_ID"_s,         u"ORG_NAME"_s,    u"ORGTYPE_ID"_s,  u"RN_NAME"_s,     u"ORGTYPE_NAME"_s,
    u"STATUS_NAME"_s,   u"SNAT_NAME"_s,   u"ST_NAME"_s,     u"GRZ_NAME"_s,    u"SPRGRORG_NAME"_s,
    u"UCH_NAME"_s,      u"SPRRAB_NAME"_s, u"RAB_PARENT"_s,  u"RAB_TYPE"_s,    u"RABTYPENAME"_s,
    u"RABPARENTNAME"_s, u"ADDRESS"_s,     u"GRISK"_s};

} // namespace

// Each test runs the tool as a child process against a TestDb registry; the engine under test is
// the one TestDb::onServer reports.
class TstAdmin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    void createMakesAPrivateRegistryWithItsLogin() {
        if (TestDb::onServer())
            QSKIP("a new embedded file; the server's creation is tested on its own");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("x.sqlite"));
        // The password is given twice on standard input, the second time as confirmation.
        const Run made = admin({u"create"_s, file, u"--login"_s, u"sa"_s}, "секрет 1\nсекрет 1\n");
        QCOMPARE(made.code, 0);
        QVERIFY2(!made.out.contains(QStringLiteral("секрет")), qPrintable(made.out));

        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        // Only the permission bits are compared: owner read and write, nothing for group or
        // others.
        QCOMPARE(st.st_mode & 0777, 0600u);

        db::Target t;
        t.file = file;
        auto c = db::Connection::open(t, {});
        QVERIFY(db::logins::check(*c, QStringLiteral("sa"), QStringLiteral("секрет 1")));
        QVERIFY(!db::logins::check(*c, QStringLiteral("sa"), QStringLiteral("секрет")));
        // HASH and SALT are concatenated so a single check covers both stored columns.
        const QString stored = c->scalar(QStringLiteral("SELECT HASH || SALT FROM LOGINS")).toString();
        QVERIFY(!stored.contains(QStringLiteral("секрет")));
        // The connection is closed before the tool opens the file again.
        c.reset();

        // An existing file is never overwritten, whatever the password.
        const QByteArray before = [&] {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        }();
        // A different login and password still give code 1, an error naming the file, and the same
        // file hash as before.
        const Run again = admin({u"create"_s, file, u"--login"_s, u"other"_s}, "x\nx\n");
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
        // Input mistakes exit with 1; usage mistakes (a missing --login, a password given as an
        // argument) exit with 2.
        QTest::newRow("passwords differ") << QStringList{u"--login"_s, u"sa"_s} << QByteArray("один\nдва\n")
                                          << 1 << QStringLiteral("Пароли не совпадают");
        QTest::newRow("empty password")
            << QStringList{u"--login"_s, u"sa"_s} << QByteArray("\n\n") << 1 << QStringLiteral("пустым");
        QTest::newRow("input ends") << QStringList{u"--login"_s, u"sa"_s} << QByteArray("один\n") << 1
                                    << QStringLiteral("Пароль не введён");
        QTest::newRow("no login") << QStringList{} << QByteArray("a\na\n") << 2 << QStringLiteral("--login");
        QTest::newRow("password as an argument")
            << QStringList{u"--login"_s, u"sa"_s, u"--password"_s, u"a"_s} << QByteArray("a\na\n") << 2
            << QStringLiteral("--password");
    }

    // Every refusal must also leave no file behind.
    void createRefusesAndLeavesNoFile() {
        if (TestDb::onServer())
            QSKIP("refusals before any database is touched");
        QFETCH(QStringList, options);
        QFETCH(QByteArray, input);
        QFETCH(int, code);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("x.sqlite"));
        const Run r = admin(QStringList{u"create"_s, file} + options, input);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFile::exists(file));
    }

    void createOnAServerMakesTheRegistryAndItsRole() {
        if (!TestDb::onServer())
            QSKIP("a registry on the server");
        // The role name takes 12 hex digits of a new UUID, so repeated runs do not collide on the
        // server's roles.
        const QString role = QStringLiteral("rodmi_u_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        // Roles outlive the test's database; this one goes once the database is dropped.
        auto dropRole = qScopeGuard([&] {
            // The guard reconnects with the URL's own credentials. Failures are only logged so
            // that the guard itself never throws.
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
        // The login is passed in upper case, yet the checks below expect the lower-case name in
        // the output and as the session user.
        const Run made = admin({u"create"_s, dbArgument(empty.target()), u"--login"_s, role.toUpper()},
                               "Пароль-1\nПароль-1\n");
        QCOMPARE(made.code, 0);
        QVERIFY2(made.out.contains(role), qPrintable(made.out)); // the name its users will type
        // A non-empty S_INF shows the reference tables were filled.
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
            // A wrong password must fail to connect.
            QVERIFY_THROWS_EXCEPTION(db::DbError,
                                     db::Connection::open(t, {role, QStringLiteral("Пароль-2"), false}));
        }

        // A second create on the now-filled database is refused with 1.
        const Run again = admin({u"create"_s, dbArgument(empty.target()), u"--login"_s, role}, "x\nx\n");
        QCOMPARE(again.code, 1);
        QVERIFY2(again.err.contains(QStringLiteral("не пуста")), qPrintable(again.err));
    }

    void sqlPrintsTheViewAsCsv() {
        TestDb reg;
        const int id = addPerson(reg.conn(), QStringLiteral("ЁЛКИН, ИВАН \"МЛ.\""), QDate(2001, 2, 3), 555);
        const Run all = admin({u"sql"_s, dbArgument(reg.target()), u"select * from PEOPLEV"_s});
        QCOMPARE(all.code, 0);
        // Each required column must appear in the header, in any case; extra columns are allowed.
        const QStringList header = lines(all.out).value(0).split(QLatin1Char(','));
        for (const QString& column : kPeopleVColumns)
            QVERIFY2(upper(header).contains(column), qPrintable(column));

        const Run one =
            admin({u"sql"_s, dbArgument(reg.target()),
                   QStringLiteral("select FIO, DATAR, NUMBER from PeopleV where ID = %1").arg(id)});
        QCOMPARE(one.code, 0);
        const QStringList rows = lines(one.out);
        // One header line and one data line.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(upper(rows.at(0).split(QLatin1Char(','))), QStringList({u"FIO"_s, u"DATAR"_s, u"NUMBER"_s}));
        QCOMPARE(rows.at(1), QStringLiteral("\"ЁЛКИН, ИВАН \"\"МЛ.\"\"\",2001-02-03,555"));
    }

    // A catalogue report run for a period into PDF and XLSX, read back by readers not ours; a
    // parameter the report does not know stops it, an unknown file kind is a usage error.
    void reportWritesThePeriodsReport() {
        TestDb reg;
        // The birth dates sit on either side of 31.03.2007. With a period ending that day, only
        // the first person is reported.
        addPerson(reg.conn(), QStringLiteral("ЁЛКИН ИВАН"), QDate(2007, 3, 31), 1);
        addPerson(reg.conn(), QStringLiteral("ЯКОВЛЕВ ОЛЕГ"), QDate(2007, 4, 1), 2);
        QTemporaryDir dir;
        auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        write(QStringLiteral("q.sql"), "select FIO from PEOPLE where DATAR between :D1 and :D2 order by FIO");
        // The parameter :d1 is lower case, unlike :D1 in q.sql; the test expects an error naming
        // it and no output file.
        write(QStringLiteral("bad.sql"), "select FIO from PEOPLE where DATAR >= :d1");
        write(QStringLiteral("f.frf"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<torvelinReport version=\"1\">\n"
              " <band type=\"masterData\" height=\"6\">\n"
              "  <object kind=\"text\" x=\"0\" y=\"0\" width=\"80\" height=\"6\">[frDS.FIO]</object>\n"
              "  <object kind=\"text\" x=\"80\" y=\"0\" width=\"40\" height=\"6\">[Конец]</object>\n"
              " </band>\n</torvelinReport>\n");
        const QString db = dbArgument(reg.target());
        // The two ends are given in different date forms, Russian and ISO.
        const QStringList period = {u"--from"_s, u"01.03.2007"_s, u"--to"_s, u"2007-03-31"_s};
        const Run pdf =
            admin(QStringList{u"report"_s, db, dir.filePath(u"q.sql"_s), dir.filePath(u"f.frf"_s)} + period +
                  QStringList{u"--out"_s, dir.filePath(u"r.pdf"_s)});
        QCOMPARE(pdf.code, 0);
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {dir.filePath(u"r.pdf"_s), QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        const QString shown = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY(shown.contains(QStringLiteral("ЁЛКИН ИВАН")));
        // The period end, given in ISO, must appear in day.month.year form.
        QVERIFY(shown.contains(QStringLiteral("31.03.2007")));
        QVERIFY(!shown.contains(QStringLiteral("ЯКОВЛЕВ")));

        const Run xlsx =
            admin(QStringList{u"report"_s, db, dir.filePath(u"q.sql"_s), dir.filePath(u"f.frf"_s)} + period +
                  QStringList{u"--out"_s, dir.filePath(u"r.xlsx"_s)});
        QCOMPARE(xlsx.code, 0);
        QProcess sheet;
        // Reads the XLSX shared strings with Python's zipfile, outside the tool.
        sheet.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"),
                     QStringLiteral("import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\n"
                                    "print(z.read('xl/sharedStrings.xml').decode())"),
                     dir.filePath(u"r.xlsx"_s)});
        QVERIFY(sheet.waitForFinished(30000));
        QVERIFY(QString::fromUtf8(sheet.readAllStandardOutput()).contains(QStringLiteral("ЁЛКИН ИВАН")));

        const Run bad =
            admin(QStringList{u"report"_s, db, dir.filePath(u"bad.sql"_s), dir.filePath(u"f.frf"_s)} +
                  period + QStringList{u"--out"_s, dir.filePath(u"bad.pdf"_s)});
        QCOMPARE(bad.code, 1);
        QVERIFY(bad.err.contains(QStringLiteral(":d1")));
        QVERIFY(!QFile::exists(dir.filePath(u"bad.pdf"_s)));
        // An output named .doc is a usage error, code 2.
        QCOMPARE(admin({u"report"_s, db, dir.filePath(u"q.sql"_s), dir.filePath(u"f.frf"_s), u"--out"_s,
                        dir.filePath(u"r.doc"_s)})
                     .code,
                 2);
    }

    void callPrintsTheResultAndReturnValue_data() {
        QTest::addColumn<QStringList>("call");
        QTest::addColumn<QStringList>("expected"); // every line, RETURN_VALUE last
        QTest::newRow("function, Russian date")
            << QStringList{u"retdatr"_s, u"31.03.2020"_s, u"0"_s, u"1"_s, u"0"_s}
            << QStringList{u"retdatr"_s, u"2020-02-29"_s, u"RETURN_VALUE=0"_s};
        QTest::newRow("function, ISO date")
            << QStringList{u"RETDATR"_s, u"2021-03-01"_s, u"1"_s, u"0"_s, u"1"_s}
            << QStringList{u"retdatr"_s, u"2020-02-29"_s, u"RETURN_VALUE=0"_s};
        // An unknown procedure code still returns a row, 0 with an empty date, and return value 0.
        QTest::newRow("unknown procedure of the calendar")
            << QStringList{u"RETNEXTPRIV"_s, u"987654"_s, u"1"_s, u"01.01.2020"_s}
            << QStringList{u"I,D"_s, u"0,"_s, u"RETURN_VALUE=0"_s};
        QTest::newRow("search that finds nobody")
            << QStringList{u"VYBPEOPLE"_s, u"НИКТО%"_s, u"-1"_s}
            << QStringList{u"FIO,NUMBER,ID,DATAR,ADDRESS,UCH_ID"_s, u"RETURN_VALUE=0"_s};
    }

    void callPrintsTheResultAndReturnValue() {
        QFETCH(QStringList, call);
        QFETCH(QStringList, expected);
        TestDb reg;
        const Run r = admin(QStringList{u"call"_s, dbArgument(reg.target())} + call);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QStringList got = lines(r.out);
        QCOMPARE(got.size(), expected.size());
        // Only the first line, the header or function name, is compared without regard to case;
        // every other line must match exactly.
        QCOMPARE(upper(got.mid(0, 1)), upper(expected.mid(0, 1)));
        QCOMPARE(got.mid(1), expected.mid(1));
    }

    void callWritesAreKept() {
        TestDb reg;
        // The register row is inserted directly; INSFOMS 77 then makes a person from it.
        reg.conn().exec(
            QStringLiteral("INSERT INTO REESTR (ID, FIO, DATE, NUMBER, SEX, SERIES, CITYSTREET) VALUES "
                           "(77, 'КУЗНЕЦОВ ИГОРЬ', :D, 123456, 1, 'АБ', '740000010000123')"),
            {{u"D"_s, QDate(2020, 1, 31)}});
        const Run first = admin({u"call"_s, dbArgument(reg.target()), u"INSFOMS"_s, u"77"_s});
        QVERIFY2(first.code == 0, qPrintable(first.err));
        const QString last = lines(first.out).value(lines(first.out).size() - 1);
        QVERIFY(last.startsWith(QLatin1String("RETURN_VALUE=")));
        // mid(13) skips the 13 characters of "RETURN_VALUE=".
        const int id = last.mid(13).toInt();
        QVERIFY(id > 0);
        QCOMPARE(reg.conn()
                     .scalar(QStringLiteral("SELECT FIO FROM PEOPLE WHERE ID = :I"), {{u"I"_s, id}})
                     .toString(),
                 QStringLiteral("КУЗНЕЦОВ ИГОРЬ"));
        // The second call must return the same ID and add no person.
        const Run second = admin({u"call"_s, dbArgument(reg.target()), u"INSFOMS"_s, u"77"_s});
        QCOMPARE(lines(second.out).last(), last);
        QCOMPARE(reg.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE")).toInt(), 1);
    }

    // Every writer is journalled, the tool's own statements too; the period and the table narrow.
    void journalPrintsTheChanges() {
        TestDb reg;
        const QString db = dbArgument(reg.target());
        // The insert is made by the test's own connection; the update and delete are made by the
        // tool. All three must appear in the journal.
        const int id = addPerson(reg.conn(), QStringLiteral("ПЕТРОВ, ИВАН"), QDate(2001, 2, 3), 555);
        QCOMPARE(admin({u"sql"_s, db,
                        QStringLiteral("UPDATE PEOPLE SET NUMBER = 556, SER = NULL WHERE ID = %1").arg(id)})
                     .code,
                 0);
        QCOMPARE(admin({u"sql"_s, db, QStringLiteral("DELETE FROM PEOPLE WHERE ID = %1").arg(id)}).code, 0);
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const Run r =
            admin({u"journal"_s, db, u"--from"_s, today, u"--to"_s, today, u"--table"_s, u"people"_s});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QStringList got = lines(r.out);
        // The header and three changes.
        QCOMPARE(got.size(), 4);
        QCOMPARE(got.takeFirst(), QStringLiteral("TIME,LOGIN,TABLE_NAME,KEY,CHANGE,OLD,NEW"));
        // %1 is the ID and %2 the number. In the delete's old values SER is absent, because the
        // update set it to null.
        const QString after = QStringLiteral("ID=%1; FIO=ПЕТРОВ, ИВАН; SEX=1; SER=ЧБ; NUMBER=%2; "
                                             "DATAR=2001-02-03; CITY_CODE=74000001000; PEREP=1");
        const QStringList expected = {
            QStringLiteral("PEOPLE,%1,insert,,\"%2\"").arg(id).arg(after.arg(id).arg(555)),
            QStringLiteral("PEOPLE,%1,update,SER=ЧБ; NUMBER=555,SER=; NUMBER=556").arg(id),
            QStringLiteral("PEOPLE,%1,delete,\"%2\",")
                .arg(id)
                .arg(after.arg(id).arg(556).remove(QStringLiteral("SER=ЧБ; "))),
        };
        for (int i = 0; i < 3; ++i) {
            // Each line starts with today's date and ends with the expected table, key and values;
            // the time and login in between are not compared.
            QVERIFY2(got.at(i).startsWith(today), qPrintable(got.at(i)));
            QVERIFY2(got.at(i).endsWith(expected.at(i)), qPrintable(got.at(i) + u"\n"_s + expected.at(i)));
        }
        const QString yesterday = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
        // A period ending yesterday, or the PRI table as the filter, leaves only the header.
        QCOMPARE(lines(admin({u"journal"_s, db, u"--to"_s, yesterday}).out).size(), 1);
        QCOMPARE(lines(admin({u"journal"_s, db, u"--table"_s, u"PRI"_s}).out).size(), 1);
    }

    // The register import from the command line: the window's import, progress on standard error.
    void importRegisterLoadsTheFile() {
        TestDb reg;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("REESTR.DBF"));
        QList<QVariantList> rows;
        // Eight rows are written; row 4 gets a leading "*" before its fields and is counted as
        // deleted, giving 8 total, 7 loaded, 1 deleted.
        for (int i = 1; i <= 8; ++i) {
            QVariantList r(DbfWriter::registerFields().size());
            r[1] = 1000 + i;                 // NUMBER
            r[2] = QStringLiteral("ПЕТРОВ"); // FAMILY
            r[5] = QDate(1990, 1, i);        // DATE
            r[22] = i;                       // ID
            rows << (i == 4 ? QVariantList{QStringLiteral("*")} + r : r);
        }
        QVERIFY(DbfWriter::save(file, DbfWriter::registerFields(), rows));
        const Run run = admin({u"import-register"_s, dbArgument(reg.target()), file});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QCOMPARE(lines(run.out), QStringList({u"TOTAL,LOADED,DELETED,REFUSED"_s, u"8,7,1,0"_s}));
        // The percentages are truncated: 1 of 8 gives 12 (12.5), and 5 of 8 gives 62 (62.5).
        QVERIFY2(run.err.contains(QStringLiteral("1 из 8 (12%)")) &&
                     run.err.contains(QStringLiteral("5 из 8 (62%)")),
                 qPrintable(run.err));
        QCOMPARE(lines(run.err).last(), QStringLiteral("Импорт реестра населения успешно завершен."));
        QCOMPARE(reg.conn().scalar(QStringLiteral("SELECT count(*) FROM REESTR")).toInt(), 7);

        // Cutting 50 bytes off the file makes the import fail with 1, and REESTR keeps the 7 rows
        // of the earlier load.
        QVERIFY(QFile::resize(file, QFileInfo(file).size() - 50));
        const Run cut = admin({u"import-register"_s, dbArgument(reg.target()), file});
        QCOMPARE(cut.code, 1);
        QVERIFY2(cut.err.contains(QStringLiteral("Реестр населения не обновлен")), qPrintable(cut.err));
        QCOMPARE(reg.conn().scalar(QStringLiteral("SELECT count(*) FROM REESTR")).toInt(), 7);
    }

    // The plan lists a person's doses with the same procedure and dates as his forecast.
    void forecastAndPlanAgree() {
        TestDb reg;
        const int id = addPerson(reg.conn(), QStringLiteral("ПЕТРОВ ПЁТР"), QDate(2020, 1, 15), 1);
        const QString db = dbArgument(reg.target());
        // CRPROGNOZ builds the person's forecast before it is read.
        QCOMPARE(admin({u"call"_s, db, u"CRPROGNOZ"_s, QString::number(id)}).code, 0);
        const Run forecast =
            admin({u"forecast"_s, db, u"--person"_s, QString::number(id), u"--date"_s, u"2020-03-31"_s});
        QVERIFY2(forecast.code == 0, qPrintable(forecast.err));
        const QStringList f = lines(forecast.out);
        QCOMPARE(f.value(0),
                 QStringLiteral("NOSOLOGY,LAST_DATE,LAST_PROC,NEXT_PROC,EARLIEST,DUE,LATEST,STATUS"));
        const Run plan = admin({u"plan"_s, db, u"--from"_s, u"2020-03-01"_s, u"--to"_s, u"2020-03-31"_s});
        QVERIFY2(plan.code == 0, qPrintable(plan.err));
        const QStringList p = lines(plan.out);
        QCOMPARE(p.value(0), QStringLiteral("ID,FIO,DATAR,UCH_ID,NOSOLOGY,PROC,DUE,LATEST,STATUS"));
        QVERIFY(p.size() > 1);
        // Each plan line's NOSOLOGY, PROC, DUE and LATEST (columns 4 to 7) must equal some
        // forecast line's NOSOLOGY, NEXT_PROC, DUE and LATEST (columns 0, 3, 5, 6).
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
        QTest::newRow("unknown verb") << QStringList{u"drop"_s, u"DB"_s} << 2 << QStringLiteral("drop");
        QTest::newRow("sql without statement")
            << QStringList{u"sql"_s, u"DB"_s} << 2 << QStringLiteral("sql БД ЗАПРОС");
        QTest::newRow("sql, two statements") << QStringList{u"sql"_s, u"DB"_s, u"select 1"_s, u"select 2"_s}
                                             << 2 << QStringLiteral("select 2");
        QTest::newRow("unknown table")
            << QStringList{u"sql"_s, u"DB"_s, u"select * from NOSUCH"_s} << 1 << QStringLiteral("nosuch");
        QTest::newRow("unknown procedure")
            << QStringList{u"call"_s, u"DB"_s, u"NOSUCH"_s} << 2 << QStringLiteral("VYBPEOPLE");
        QTest::newRow("too few arguments") << QStringList{u"call"_s, u"DB"_s, u"CRCLD"_s, u"1"_s} << 2
                                           << QStringLiteral("CRCLD ID DATAR SEX");
        QTest::newRow("not a date") << QStringList{u"call"_s, u"DB"_s, u"retdatr"_s, u"31.02.2020"_s,
                                                   u"0"_s,    u"0"_s,  u"0"_s}
                                    << 1 << QStringLiteral("31.02.2020");
        QTest::newRow("not a whole number")
            << QStringList{u"call"_s, u"DB"_s, u"retdatr"_s, u"01.02.2020"_s, u"1.5"_s, u"0"_s, u"0"_s} << 1
            << QStringLiteral("1.5");
        QTest::newRow("upgrade, current") << QStringList{u"upgrade"_s, u"DB"_s} << 0 << QString();
        QTest::newRow("check, sound")
            << QStringList{u"check"_s, u"DB"_s} << 0 << QStringLiteral("Нарушений не найдено");
        QTest::newRow("backup over a file")
            << QStringList{u"backup"_s, u"DB"_s, u"/etc/hostname"_s} << 1 << QStringLiteral("/etc/hostname");
        QTest::newRow("journal, not a date")
            << QStringList{u"journal"_s, u"DB"_s, u"--from"_s, u"13.12.2026"_s} << 2
            << QStringLiteral("13.12.2026");
        QTest::newRow("forecast, unknown person")
            << QStringList{u"forecast"_s, u"DB"_s, u"--person"_s, u"999999"_s} << 1
            << QStringLiteral("999999");
        QTest::newRow("forecast, no person")
            << QStringList{u"forecast"_s, u"DB"_s} << 2 << QStringLiteral("--person");
        QTest::newRow("plan, period backwards")
            << QStringList{u"plan"_s, u"DB"_s, u"--from"_s, u"2020-03-31"_s, u"--to"_s, u"2020-03-01"_s} << 2
            << QStringLiteral("--from");
        QTest::newRow("plan, not a date")
            << QStringList{u"plan"_s, u"DB"_s, u"--from"_s, u"2020-02-31"_s, u"--to"_s, u"2020-03-01"_s} << 2
            << QStringLiteral("2020-02-31");
        QTest::newRow("missing file") << QStringList{u"sql"_s, u"/nonexistent/x.sqlite"_s, u"select 1"_s} << 1
                                      << QStringLiteral("/nonexistent/x.sqlite");
        // Nonsense is refused, never done.
        QTest::newRow("calendar for nobody")
            << QStringList{u"call"_s, u"DB"_s, u"CRCLD"_s, u"999999"_s, u"01.01.2020"_s, u"1"_s} << 1
            << QStringLiteral("999999");
        QTest::newRow("houses of no site")
            << QStringList{u"call"_s, u"DB"_s, u"spHOUSES"_s, u""_s, u""_s, u""_s, u""_s} << 1
            << QStringLiteral("spHOUSES");
        QTest::newRow("age past the calendar")
            << QStringList{u"call"_s, u"DB"_s, u"retdatr"_s, u"01.01.2020"_s, u"0"_s, u"99999999"_s, u"0"_s}
            << 1 << QStringLiteral("вне календаря");
        QTest::newRow("register emptied unasked")
            << QStringList{u"call"_s, u"DB"_s, u"DROPREESTR"_s} << 1 << QStringLiteral("--yes");
        QTest::newRow("file named like a server")
            << QStringList{u"create"_s, u"localhost"_s, u"--login"_s, u"sa"_s} << 2
            << QStringLiteral("postgresql://");
        QTest::newRow("no database named")
            << QStringList{u"sql"_s, u""_s, u"select 1"_s} << 2 << QStringLiteral("Не указана база данных");
        // The engine's failures in the user's words.
        QTest::newRow("unknown table, in Russian")
            << QStringList{u"sql"_s, u"DB"_s, u"select * from NOSUCH"_s} << 1
            << QStringLiteral("нет нужной таблицы");
    }

    void exitCodes() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        TestDb reg;
        // Only an argument that is exactly "DB" is replaced, so "DB" inside other text stays.
        args.replaceInStrings(QRegularExpression(QStringLiteral("^DB$")), dbArgument(reg.target()));
        QTemporaryDir work; // where a file named by a bare name would land
        const Run r = admin(args, "pw\npw\n", [&](QProcess& p) { p.setWorkingDirectory(work.path()); });
        QVERIFY2(r.code == code, qPrintable(QStringLiteral("%1: %2").arg(r.code).arg(r.err)));
        QVERIFY2(r.err.contains(message, Qt::CaseInsensitive), qPrintable(r.err));
        QVERIFY(QDir(work.path()).isEmpty());
        // After every refusal CLD stays empty and no UCH_ALL row has a null UCH_ID, so nothing was
        // half done.
        QCOMPARE(reg.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM CLD")).toInt(), 0);
        QCOMPARE(
            reg.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM UCH_ALL WHERE UCH_ID IS NULL")).toInt(),
            0);
    }

    // Every verb that opens a registry checks its schema version first: a newer one is refused as
    // made by a newer program, an older one is sent to the upgrade, nonsense is refused by all.
    void everyVerbChecksTheSchemaVersion_data() {
        QTest::addColumn<QStringList>("args"); // "DB" stands for the test registry, "NEW" for a new file
        QTest::addColumn<QString>("version");  // an expression over the current version V
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QString newer = QStringLiteral("более новой версией программы");
        const QStringList verbs[] = {
            {u"sql"_s, u"DB"_s, u"select count(*) from PEOPLE"_s},
            {u"call"_s, u"DB"_s, u"retdatr"_s, u"01.01.2020"_s, u"1"_s, u"0"_s, u"0"_s},
            {u"demo"_s, u"DB"_s, u"--persons"_s, u"1"_s},
            {u"copy"_s, u"DB"_s, u"NEW"_s, u"--login"_s, u"sa"_s}};
        // Three versions for each of four verbs, plus two for upgrade: 14 rows.
        for (const QStringList& v : verbs) {
            QTest::addRow("%s, newer", qPrintable(v.first())) << v << "V + 1" << 1 << newer;
            QTest::addRow("%s, older", qPrintable(v.first()))
                << v << "V - 1" << 1 << QStringLiteral("rodmi-admin upgrade");
            QTest::addRow("%s, nonsense", qPrintable(v.first()))
                << v << "-7" << 1 << QStringLiteral("испорчена");
        }
        QTest::newRow("upgrade, newer") << QStringList{u"upgrade"_s, u"DB"_s} << "V + 1" << 1 << newer;
        QTest::newRow("upgrade, nonsense")
            << QStringList{u"upgrade"_s, u"DB"_s} << "-7" << 1 << QStringLiteral("испорчена");
    }
    void everyVerbChecksTheSchemaVersion() {
        QFETCH(QStringList, args);
        QFETCH(QString, version);
        QFETCH(int, code);
        QFETCH(QString, message);
        TestDb reg;
        QTemporaryDir dir;
        const QString made = dir.filePath(QStringLiteral("new.sqlite"));
        args.replaceInStrings(QRegularExpression(QStringLiteral("^DB$")), dbArgument(reg.target()));
        args.replaceInStrings(QRegularExpression(QStringLiteral("^NEW$")), made);
        const int people = reg.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE")).toInt();
        // The expression is substituted as text. With current version 12, "V + 1" becomes "12 +
        // 1", which the database evaluates; "-7" stays as it is.
        reg.conn().exec(QStringLiteral("UPDATE SCHEMA_VERSION SET VERSION = %1")
                            .arg(QString(version).replace(QLatin1Char('V'),
                                                          QString::number(db::currentSchemaVersion()))));
        const Run r = admin(args, "pw\npw\n");
        QVERIFY2(r.code == code, qPrintable(QStringLiteral("%1: %2").arg(r.code).arg(r.err)));
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // A refusal must change nothing: no upgrade message, the same number of people, no new
        // file.
        QVERIFY2(!r.out.contains(QStringLiteral("обновлён")), qPrintable(r.out));
        QCOMPARE(reg.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE")).toInt(), people);
        QVERIFY(!QFile::exists(made));
    }

    void olderRegistryIsUpgradedThenUsed() {
        TestDb reg;
        // One version below the current one: upgrade must report the update, and sql must work
        // afterwards.
        reg.conn().exec(
            QStringLiteral("UPDATE SCHEMA_VERSION SET VERSION = %1").arg(db::currentSchemaVersion() - 1));
        const Run up = admin({u"upgrade"_s, dbArgument(reg.target())});
        QVERIFY2(up.code == 0 && up.out.contains(QStringLiteral("обновлён")), qPrintable(up.err));
        QCOMPARE(admin({u"sql"_s, dbArgument(reg.target()), u"select 1"_s}).code, 0);
    }

    // Procedures that delete data wholesale run only when the script says --yes.
    void deletingProcedureNeedsYes() {
        TestDb reg;
        const Run r = admin({u"call"_s, dbArgument(reg.target()), u"DROPREESTR"_s, u"--yes"_s});
        QVERIFY2(r.code == 0, qPrintable(r.err));
    }

    // A result that could not be written is a failure.
    void fullDiskIsAFailure() {
        TestDb reg;
        // Writes to /dev/full fail for lack of space, so the tool must exit with 1 instead of
        // reporting success.
        const Run r = admin({u"sql"_s, dbArgument(reg.target()), u"select * from PEOPLEV"_s}, {},
                            [](QProcess& p) { p.setStandardOutputFile(QStringLiteral("/dev/full")); });
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("нет места на диске")), qPrintable(r.err));
    }

    // Makes the registry only once per folder; later calls reuse the file. The create's result is
    // not checked.
    static QString onEmptyRegistry(const QTemporaryDir& dir) {
        const QString file = dir.filePath(QStringLiteral("reg.sqlite"));
        if (!QFile::exists(file))
            admin({u"create"_s, file, u"--login"_s, u"sa"_s}, "pw\npw\n");
        return file;
    }

    // Files that are no registry, and the embedded engine's failures, in the user's words.
    void embeddedFailuresInRussian() {
        if (TestDb::onServer())
            QSKIP("embedded files");
        QTemporaryDir dir;
        const QString empty = dir.filePath(QStringLiteral("empty.sqlite"));
        const QString text = dir.filePath(QStringLiteral("text.sqlite"));
        QFile(empty).open(QIODevice::WriteOnly);
        {
            QFile f(text);
            f.open(QIODevice::WriteOnly);
            // 4096 bytes of 'x', a file that is not a database.
            f.write(QByteArray(4096, 'x'));
        }
        const Run onEmpty = admin({u"sql"_s, empty, u"select 1"_s});
        QCOMPARE(onEmpty.code, 1);
        QVERIFY2(onEmpty.err.contains(QStringLiteral("пуст")), qPrintable(onEmpty.err));
        QCOMPARE(QFileInfo(empty).size(), 0);
        const Run onText = admin({u"sql"_s, text, u"select 1"_s});
        QCOMPARE(onText.code, 1);
        QVERIFY2(onText.err.contains(QStringLiteral("не является базой данных")), qPrintable(onText.err));
        const Run two = admin({u"sql"_s, onEmptyRegistry(dir), u"select 1; select 2"_s});
        QCOMPARE(two.code, 1);
        QVERIFY2(two.err.contains(QStringLiteral("один запрос")), qPrintable(two.err));
    }

    // A registry in a folder its user may not write is read all the same; a write is refused in
    // Russian.
    void registryInAReadOnlyFolderIsRead() {
        if (TestDb::onServer())
            QSKIP("embedded files");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("r.sqlite"));
        QCOMPARE(admin({u"create"_s, file, u"--login"_s, u"sa"_s}, "pw\npw\n").code, 0);
        // Permissions do not stop root, so as root the tool is run as nobody through setpriv.
        const bool root = ::geteuid() == 0;
        // Root may write anywhere: the registry is read by another account, as an archive copy is.
        QFile::setPermissions(file,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        // The folder loses owner write unless running as root. Others get read and execute so that
        // nobody can reach the file, which is readable by others.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                              (root ? QFileDevice::WriteOwner : QFileDevice::Permissions()) |
                                              QFileDevice::ReadOther | QFileDevice::ExeOther);
        // Owner write is given back so the temporary folder can be removed.
        auto restore = qScopeGuard([&] {
            QFile::setPermissions(dir.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        const auto asReader = [&](const QString& sql) {
            return admin({u"sql"_s, file, sql}, {}, [&](QProcess& p) {
                if (!root)
                    return;
                p.setProgram(QStringLiteral("setpriv"));
                p.setArguments({u"--reuid=nobody"_s, u"--regid=nogroup"_s, u"--clear-groups"_s,
                                QStringLiteral(RODMI_ADMIN_PATH), u"sql"_s, file, sql});
            });
        };
        const Run read = asReader(QStringLiteral("select count(*) from S_INF"));
        QVERIFY2(read.code == 0, qPrintable(read.err));
        QVERIFY(lines(read.out).value(1).toInt() > 0);
        const Run write = asReader(QStringLiteral("delete from S_INF"));
        QCOMPARE(write.code, 1);
        QVERIFY2(write.err.contains(QStringLiteral("только для чтения")), qPrintable(write.err));
    }

    // A copy to a file that is stopped halfway leaves no file of that name: the next try works.
    void interruptedCopyLeavesNoFile() {
        if (TestDb::onServer())
            QSKIP("embedded files");
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("source.sqlite"));
        const QString target = dir.filePath(QStringLiteral("copy.sqlite"));
        QCOMPARE(admin({u"create"_s, source, u"--login"_s, u"sa"_s}, "pw\npw\n").code, 0);
        QProcess p;
        p.start(QStringLiteral(RODMI_ADMIN_PATH), {u"copy"_s, source, target});
        // The first output means copying has begun; SIGSTOP then freezes the tool partway through.
        QVERIFY(p.waitForReadyRead(60000)); // the first table is copied
        ::kill(pid_t(p.processId()), SIGSTOP);
        // A copy that ended before the stop proves nothing, so the test is skipped.
        if (p.state() != QProcess::Running)
            QSKIP("the copy ended before it could be stopped");
        // The target name must not exist while the copy is stopped, nor after it is killed.
        const bool seenEarly = QFile::exists(target);
        p.kill();
        p.waitForFinished();
        QVERIFY(!seenEarly);
        QVERIFY(!QFile::exists(target));
        const Run again = admin({u"copy"_s, source, target});
        QVERIFY2(again.code == 0, qPrintable(again.err));
    }

    // A demo registry with a few rows of our own (a lower-case name, a vaccination without a date),
    // embedded to embedded, or, on the server, embedded to the server and back again.
    void copyCarriesTheWholeRegistry() {
        // Only the empty database's target is used, as the copy's destination on the server.
        TestDb none(TestDb::Empty); // the engine under test: its target is where the copy goes
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("source.sqlite"));
        QCOMPARE(admin({u"create"_s, source, u"--login"_s, u"sa"_s}, "pw\npw\n").code, 0);
        const Run demo = admin({u"demo"_s, source, u"--persons"_s, u"40"_s, u"--seed"_s, u"7"_s});
        QVERIFY2(demo.code == 0, qPrintable(demo.err));
        db::Target sourceTarget;
        sourceTarget.file = source;
        {
            auto c = db::Connection::open(sourceTarget, {});
            // A lower-case name, and among its vaccinations one without a series; the other
            // person's vaccination has no date.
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
        const Run copied =
            admin({u"copy"_s, source, TestDb::onServer() ? target : dir.filePath(u"copy.sqlite"_s)});
        QVERIFY2(copied.code == 0, qPrintable(copied.err));
        // The tool reports one "TABLE: count" line per table; PRI's count must match the source.
        QVERIFY(copied.out.contains(QStringLiteral("PRI: %1\n").arg(counts.value(QStringLiteral("PRI")))));

        std::unique_ptr<db::Connection> dst;
        if (TestDb::onServer()) {
            dst = none.openAnother();
        } else {
            db::Target t;
            t.file = dir.filePath(u"copy.sqlite"_s);
            dst = db::Connection::open(t, {});
            QVERIFY(db::logins::check(*dst, QStringLiteral("sa"), QStringLiteral("pw")));
        }
        QCOMPARE(rowCounts(*dst), counts);
        QCOMPARE(vaccinationChecksum(*dst), checksum);
        // The name's upper-case copy is the target's own, and identities go on after the copied keys.
        QCOMPARE(dst->scalar(QStringLiteral("SELECT FIO_UP FROM PEOPLE WHERE FIO = 'ёлкин иван'")).toString(),
                 QStringLiteral("ЁЛКИН ИВАН"));
        // The new PRI_IDS must exceed the source's maximum, so the key sequence was moved past the
        // copied keys. The row is deleted straight after.
        const int next =
            dst->scalar(QStringLiteral("INSERT INTO PRI (ID, INF_ID) VALUES (1, 3) RETURNING PRI_IDS"))
                .toInt();
        QVERIFY(next > src->scalar(QStringLiteral("SELECT MAX(PRI_IDS) FROM PRI")).toInt());
        dst->exec(QStringLiteral("DELETE FROM PRI WHERE PRI_IDS = :I"), {{u"I"_s, next}});

        // A database that holds anything is never copied into.
        const Run twice =
            admin({u"copy"_s, source, TestDb::onServer() ? target : dir.filePath(u"copy.sqlite"_s)});
        QCOMPARE(twice.code, 1);
        QMap<QString, qint64> journalled = counts;
        // The insert and delete above add two JOURNAL rows, so the refused second copy must leave
        // exactly these counts.
        journalled[QStringLiteral("JOURNAL")] += 2; // the insert and the delete just above
        QCOMPARE(rowCounts(*dst), journalled);

        if (TestDb::onServer()) {
            // Back from the server into a new file, the embedded logins with it.
            const QString back = dir.filePath(QStringLiteral("back.sqlite"));
            // The server copy goes back into a new file, which must keep the counts, the checksum
            // and the login.
            const Run returned = admin({u"copy"_s, target, back});
            QVERIFY2(returned.code == 0, qPrintable(returned.err));
            db::Target t;
            t.file = back;
            auto c = db::Connection::open(t, {});
            QCOMPARE(rowCounts(*c), journalled);
            QCOMPARE(vaccinationChecksum(*c), checksum);
            QVERIFY(db::logins::check(*c, QStringLiteral("sa"), QStringLiteral("pw")));

            // A registry made on the server has no embedded logins: its file copy needs its first.
            TestDb made;
            const QString file = dir.filePath(QStringLiteral("made.sqlite"));
            // Without --login the copy is a usage error, code 2, and leaves no file.
            QCOMPARE(admin({u"copy"_s, dbArgument(made.target()), file}).code, 2);
            QVERIFY(!QFile::exists(file));
            QCOMPARE(
                admin({u"copy"_s, dbArgument(made.target()), file, u"--login"_s, u"sa"_s}, "pw2\npw2\n").code,
                0);
            t.file = file;
            auto m = db::Connection::open(t, {});
            QVERIFY(db::logins::check(*m, QStringLiteral("sa"), QStringLiteral("pw2")));
        }
    }

    // attach: no path is refused at once, a registry file is taken into use, and a second time it
    // is there already; each refusal exits with 1.
    void attachTakesARegistryFileOnce() {
        TestDb none(TestDb::Empty);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("supplied.sqlite"));
        QCOMPARE(admin({u"create"_s, source, u"--login"_s, u"sa"_s}, "pw\npw\n").code, 0);
        const QString target =
            TestDb::onServer() ? dbArgument(none.target()) : dir.filePath(QStringLiteral("place.sqlite"));
        // A path of a single space counts as no path.
        const Run noPath = admin({u"attach"_s, u" "_s, target});
        QCOMPARE(noPath.code, 1);
        QVERIFY(noPath.err.contains(QStringLiteral("Укажите путь к файлу базы данных!!!")));
        const Run attached = admin({u"attach"_s, source, target});
        QVERIFY2(attached.code == 0, qPrintable(attached.err));
        QVERIFY(attached.out.startsWith(QStringLiteral("База подключена успешно!")));
        const Run again = admin({u"attach"_s, source, target});
        QCOMPARE(again.code, 1);
        QVERIFY(again.err.contains(QStringLiteral("База уже подключена!")));
    }
};

QTEST_GUILESS_MAIN(TstAdmin)
#include "tst_admin.moc"
