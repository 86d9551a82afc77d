// The demo registry: the same seed makes the same registry, its people look like a polyclinic's,
// their calendars and next doses follow the registry's own procedures, and the searches and the
// takeover from the register work on it.
#include "DemoRegistry.h"
#include "TestDb.h"
#include "db/procedures/DateMath.h"
#include "db/procedures/Procedures.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Fixed reference date handed to every fill as Options.today, so the generated registry does not
// depend on when the test runs; the age split and the one-year cutoff for missing doses below are
// measured from it.
const QDate today(2026, 6, 15);
// Default registry size; the share checks in looksLikeAPolyclinic are integer fractions of it,
// e.g. men must be strictly between 75 and 225.
constexpr int persons = 300;

// Fills the connection's registry with n generated persons from the seed, dated at today, and
// returns the generator's summary; tests that pass a smaller n keep their procedure calls few.
demo::Summary fill(db::Connection& c, quint64 seed, int n = persons) {
    demo::Options o;
    o.persons = n;
    o.seed = seed;
    o.today = today;
    return demo::fillRegistry(c, o);
}

// The rows of a statement as text, dates in one form whichever engine answered.
QList<QStringList> rowsOf(db::Connection& c, const QString& sql) {
    // Each row becomes a list of strings, so rows from different databases or engines compare with
    // QCOMPARE and hash the same.
    QList<QStringList> rows;
    QSqlQuery q = c.exec(sql);
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            // String values stay as text, so a code or name that might parse as a date is not
            // rewritten; any other value goes through the registry's own date conversion, so a
            // date or timestamp column comes out as ISO text whichever engine answered.
            const QDate d = v.typeId() == QMetaType::QString ? QDate() : db::procedures::toDate(v);
            // NULL is written as "<null>" so it differs from an empty string; a value that is no
            // date falls back to QVariant's text.
            row << (v.isNull()    ? QStringLiteral("<null>")
                    : d.isValid() ? d.toString(Qt::ISODate)
                                  : v.toString());
        }
        rows << row;
    }
    return rows;
}

// SHA-1 hex digest of the statement's rows, each joined by '|' and ended by a newline, so two
// registries compare as one value; row order changes the digest, which is why both statements
// below end in ORDER BY.
QByteArray checksum(db::Connection& c, const QString& sql) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const QStringList& row : rowsOf(c, sql))
        h.addData(row.join(QLatin1Char('|')).toUtf8() + '\n');
    return h.result().toHex();
}

// Every generated column of PEOPLE in key order, so the digest changes if any field of any person
// differs between two fills.
const QString peopleSql = QStringLiteral(
    "SELECT ID, FIO, SEX, SER, NUMBER, COD_SMO, SNILS, DATAR, CITY_CODE, STREET_ID, HOUSE, IND_HOUSE, ROOM, "
    "PHONE, STATUS, NSDOC, SDOC, NDOC, NKART, DPU, DSU, PRICHINA, V_OBS, GRZ, RAB_ID, UCH_ID, PGR, PEREP "
    "FROM PEOPLE ORDER BY ID");
// Doses ordered by person, date and infection, so the digest does not depend on the order the rows
// were inserted.
const QString priSql =
    QStringLiteral("SELECT ID, INF_ID, PRI_DATE, GRCODE, SERIA, RO, RM, INF_IDNEXT, DATENEXT, RES FROM PRI "
                   "ORDER BY ID, PRI_DATE, INF_ID");

int count(db::Connection& c, const QString& sql) {
    return c.scalar(sql).toInt();
}

} // namespace

class TestDemo : public QObject {
    Q_OBJECT

private slots:
    void init() { REQUIRE_TEST_ENGINE(); }

    // Two registries from seed 7 must agree row for row in PEOPLE and PRI, and seed 8 must give
    // other people, so the seed alone decides the content.
    void sameSeedSameRegistry() {
        TestDb a, b, other;
        fill(a.conn(), 7);
        fill(b.conn(), 7);
        fill(other.conn(), 8);
        QCOMPARE(checksum(a.conn(), peopleSql), checksum(b.conn(), peopleSql));
        QCOMPARE(checksum(a.conn(), priSql), checksum(b.conn(), priSql));
        QVERIFY(checksum(a.conn(), peopleSql) != checksum(other.conn(), peopleSql));
    }

    void looksLikeAPolyclinic() {
        TestDb t;
        db::Connection& c = t.conn();
        const demo::Summary s = fill(c, 3);
        QCOMPARE(int(s.persons), persons);
        QCOMPARE(count(c, u"SELECT COUNT(*) FROM PEOPLE"_s), persons);

        // Both sexes, children and adults, each a fair share.
        const int men = count(c, u"SELECT COUNT(*) FROM PEOPLE WHERE SEX = 1"_s);
        // With 300 persons the integer bounds are 75 and 225, both strict.
        QVERIFY2(men > persons / 4 && men < persons * 3 / 4, qPrintable(QString::number(men)));
        // Anyone born after the day eighteen years before today counts as a child; the comparison
        // is on ISO text, which sorts like the date.
        const QString adultBirth = today.addYears(-18).toString(Qt::ISODate);
        const int children =
            count(c, QStringLiteral("SELECT COUNT(*) FROM PEOPLE WHERE DATAR > '%1'").arg(adultBirth));
        // Strictly between 30 and 150 children out of 300.
        QVERIFY2(children > persons / 10 && children < persons / 2, qPrintable(QString::number(children)));

        // Surnames and patronymics agree with the sex.
        for (const QStringList& row : rowsOf(c, u"SELECT FIO, SEX FROM PEOPLE"_s)) {
            // FIO must be exactly three space-separated words; the first is checked as the surname
            // and the third as the patronymic.
            const QStringList parts = row.at(0).split(QLatin1Char(' '));
            QCOMPARE(parts.size(), 3);
            // SEX 1 is taken as male, as in the men count above.
            const bool man = row.at(1) == QLatin1String("1");
            QVERIFY2(parts.at(2).endsWith(man ? QStringLiteral("ИЧ") : QStringLiteral("НА")),
                     qPrintable(row.at(0)));
            // A man's surname may not end in "ОВА" and a woman's may not end in "ОВ".
            QVERIFY2(!(man && parts.at(0).endsWith(QStringLiteral("ОВА"))), qPrintable(row.at(0)));
            QVERIFY2(!(!man && parts.at(0).endsWith(QStringLiteral("ОВ"))), qPrintable(row.at(0)));
        }

        // Every person has a calendar; cards and policies are unique; the sites' houses are lived in.
        QCOMPARE(
            count(
                c,
                u"SELECT COUNT(*) FROM PEOPLE p WHERE NOT EXISTS (SELECT 1 FROM CLD d WHERE d.ID = p.ID)"_s),
            0);
        // A distinct count of 300 over 300 rows means no duplicate and no NULL card or policy,
        // since COUNT(DISTINCT) skips NULLs.
        QCOMPARE(count(c, u"SELECT COUNT(DISTINCT NKART) FROM PEOPLE"_s), persons);
        QCOMPARE(count(c, u"SELECT COUNT(DISTINCT NUMBER) FROM PEOPLE"_s), persons);
        // More than half the people have a site; at least one has DSU set and one a RAB_ID, and
        // NEPRIV and SEROL get rows.
        QVERIFY(count(c, u"SELECT COUNT(*) FROM PEOPLE WHERE UCH_ID > 0"_s) > persons / 2);
        QVERIFY(count(c, u"SELECT COUNT(*) FROM PEOPLE WHERE DSU IS NOT NULL"_s) > 0);
        QVERIFY(count(c, u"SELECT COUNT(*) FROM PEOPLE WHERE RAB_ID > 0"_s) > 0);
        QVERIFY(count(c, u"SELECT COUNT(*) FROM NEPRIV"_s) > 0);
        QVERIFY(count(c, u"SELECT COUNT(*) FROM SEROL"_s) > 0);

        // Doses given on time, late, and not at all.
        int onTime = 0, late = 0;
        // For each person and infection that has both calendar entries and given doses, the
        // earliest planned date against the earliest given date.
        for (const QStringList& row : rowsOf(c, u"SELECT MIN(d.CAL_DATE), MIN(r.PRI_DATE) FROM CLD d "
                                                "JOIN PRI r ON r.ID = d.ID AND r.INF_ID = d.INF_ID "
                                                "GROUP BY d.ID, d.INF_ID"_s)) {
            // Days from plan to first dose: planned 2020-03-01 and given 2020-04-15 gives 45,
            // late; 30 or less, including a dose given before the plan, counts as on time.
            const qint64 days =
                QDate::fromString(row.at(0), Qt::ISODate).daysTo(QDate::fromString(row.at(1), Qt::ISODate));
            (days > 30 ? late : onTime)++;
        }
        // Both kinds must occur, and on-time doses must outnumber late ones.
        QVERIFY2(late > 0 && onTime > late,
                 qPrintable(QStringLiteral("%1 on time, %2 late").arg(onTime).arg(late)));
        // Calendar entries due more than a year before today with no dose at all for that
        // infection; the year's margin leaves out entries that have only just fallen due.
        const int missing =
            count(c, QStringLiteral("SELECT COUNT(*) FROM CLD d WHERE d.CAL_DATE < '%1' AND NOT EXISTS "
                                    "(SELECT 1 FROM PRI r WHERE r.ID = d.ID AND r.INF_ID = d.INF_ID)")
                         .arg(today.addYears(-1).toString(Qt::ISODate)));
        QVERIFY(missing > 0);

        // The register: about as large again, about half of it not in the registry.
        const int entries = count(c, u"SELECT COUNT(*) FROM REESTR"_s);
        // Between 240 and 360 register entries for 300 persons, both strict.
        QVERIFY2(entries > persons * 8 / 10 && entries < persons * 12 / 10,
                 qPrintable(QString::number(entries)));
        // An entry is a stranger when no person shares both its policy number and its birth date.
        const int strangers =
            count(c, u"SELECT COUNT(*) FROM REESTR r WHERE NOT EXISTS "
                     "(SELECT 1 FROM PEOPLE p WHERE p.NUMBER = r.NUMBER AND p.DATAR = r.DATE)"_s);
        // Strangers must be strictly between 40% and 60% of the entries.
        QVERIFY2(strangers > entries * 4 / 10 && strangers < entries * 6 / 10,
                 qPrintable(QString::number(strangers)));
    }

    // The calendars and next doses are those the registry's own procedures give.
    void followsTheProcedures() {
        TestDb t;
        db::Connection& c = t.conn();
        // Sixty persons keep the procedure calls below few.
        fill(c, 5, 60);
        db::Procedures procs(c);
        const auto people = rowsOf(c, u"SELECT ID, DATAR, SEX FROM PEOPLE ORDER BY ID"_s);
        // Every seventh person, indexes 0, 7, …, 56.
        for (int i = 0; i < people.size(); i += 7) {
            const QString id = people.at(i).at(0);
            const QString calendar =
                QStringLiteral("SELECT INF_ID, CAL_DATE FROM CLD WHERE ID = %1 ORDER BY CAL_DATE, INF_ID")
                    .arg(id);
            // The calendar as the demo wrote it, taken before the procedure runs.
            const auto made = rowsOf(c, calendar);
            // CRCLD is called with the person's key, birth date and sex; the calendar read again
            // must equal the demo's, so the demo writes the calendar the procedure gives.
            procs.call(QStringLiteral("CRCLD"),
                       QVariantList{id.toInt(), QDate::fromString(people.at(i).at(1), Qt::ISODate),
                                    people.at(i).at(2).toInt()});
            QCOMPARE(rowsOf(c, calendar), made);
        }
        const auto doses =
            rowsOf(c, u"SELECT INF_ID, ID, PRI_DATE, INF_IDNEXT, DATENEXT FROM PRI ORDER BY PRI_IDS"_s);
        // More than 50 doses, so stepping by 11 checks at least five of them.
        QVERIFY(doses.size() > 50);
        for (int i = 0; i < doses.size(); i += 11) {
            const auto& d = doses.at(i);
            // RETNEXTPRIV gets infection, person and dose date; its first row must hold the stored
            // INF_IDNEXT and DATENEXT, compared as text, with an invalid date standing for NULL as
            // rowsOf writes it.
            const db::ProcResult r = procs.call(
                QStringLiteral("RETNEXTPRIV"),
                QVariantList{d.at(0).toInt(), d.at(1).toInt(), QDate::fromString(d.at(2), Qt::ISODate)});
            QCOMPARE(r.rows.at(0).at(0).toString(), d.at(3));
            const QDate next = db::procedures::toDate(r.rows.at(0).at(1));
            QCOMPARE(next.isValid() ? next.toString(Qt::ISODate) : QStringLiteral("<null>"), d.at(4));
        }
    }

    void searchesAndTakeoverWork() {
        TestDb t;
        db::Connection& c = t.conn();
        fill(c, 11);
        db::Procedures procs(c);

        // The person at index 40 in key order, which needs at least 41 persons; the default 300
        // gives them.
        const QStringList someone = rowsOf(c, u"SELECT FIO, NUMBER, ID FROM PEOPLE ORDER BY ID"_s).at(40);
        // LIKE pattern made from the first four characters of the name.
        const QString prefix = someone.at(0).left(4) + QLatin1Char('%');
        // The pattern is passed in lower case with no policy; every returned name must start with
        // the original-case prefix, so the search has to match regardless of case.
        const db::ProcResult byName =
            procs.call(QStringLiteral("VYBPEOPLE"), QVariantList{prefix.toLower(), QVariant()});
        QVERIFY(!byName.rows.isEmpty());
        for (const QVariantList& row : byName.rows)
            QVERIFY(row.at(0).toString().startsWith(someone.at(0).left(4)));
        // Searched by policy alone, exactly one row must come back, and its third column must be
        // the person's key.
        const db::ProcResult byPolicy =
            procs.call(QStringLiteral("VYBPEOPLE"), QVariantList{QVariant(), someone.at(1).toInt()});
        QCOMPARE(byPolicy.rows.size(), 1);
        QCOMPARE(byPolicy.rows.at(0).at(2).toString(), someone.at(2));

        // A register entry of a registry person gives that person; a stranger becomes a new one.
        const QStringList known =
            rowsOf(c, u"SELECT r.ID, p.ID FROM REESTR r JOIN PEOPLE p ON p.NUMBER = r.NUMBER "
                      "AND p.DATAR = r.DATE ORDER BY r.ID"_s)
                .at(0);
        // For the first entry matching a person on policy and birth date, INSFOMS must return that
        // person's key, compared as text.
        QCOMPARE(QString::number(
                     procs.call(QStringLiteral("INSFOMS"), QVariantList{known.at(0).toInt()}).returnValue),
                 known.at(1));
        // Here a stranger has no person with the same policy at all, a stricter test than the
        // policy-and-birth-date match above.
        const QStringList stranger =
            rowsOf(c, u"SELECT r.ID, r.FIO FROM REESTR r WHERE NOT EXISTS (SELECT 1 FROM PEOPLE p "
                      "WHERE p.NUMBER = r.NUMBER) ORDER BY r.ID"_s)
                .at(0);
        // For a stranger INSFOMS must return a new positive key; that person carries the entry's
        // FIO and already has calendar rows.
        const int made =
            procs.call(QStringLiteral("INSFOMS"), QVariantList{stranger.at(0).toInt()}).returnValue;
        QVERIFY(made > 0);
        QCOMPARE(c.scalar(QStringLiteral("SELECT FIO FROM PEOPLE WHERE ID = %1").arg(made)).toString(),
                 stranger.at(1));
        QVERIFY(count(c, QStringLiteral("SELECT COUNT(*) FROM CLD WHERE ID = %1").arg(made)) > 0);
    }

    // A second demo adds to the first without reusing keys, cards or policies.
    void addsToAnExistingRegistry() {
        TestDb t;
        db::Connection& c = t.conn();
        // Two fills of 100 from different seeds on one database must give 200 distinct cards and
        // policies and distinct register keys, so the second fill has to avoid the first one's
        // numbers.
        fill(c, 1, 100);
        fill(c, 2, 100);
        QCOMPARE(count(c, u"SELECT COUNT(*) FROM PEOPLE"_s), 200);
        QCOMPARE(count(c, u"SELECT COUNT(DISTINCT NKART) FROM PEOPLE"_s), 200);
        QCOMPARE(count(c, u"SELECT COUNT(DISTINCT NUMBER) FROM PEOPLE"_s), 200);
        QCOMPARE(count(c, u"SELECT COUNT(DISTINCT ID) FROM REESTR"_s),
                 count(c, u"SELECT COUNT(*) FROM REESTR"_s));
    }

    // Every row the demo loads is journalled once, under its own key and person, however the
    // engine journals a load (a server journals a thousand persons at a time while it loads: the
    // first load crosses that step); and a change made after the load is journalled again.
    void journalsEveryLoadedRow() {
        TestDb t;
        db::Connection& c = t.conn();
        // 1010 persons make the first load cross the thousand-person step named above; with the
        // second fill's 60, the total is the 1070 expected below.
        fill(c, 1, 1010);
        fill(c, 2, 60);
        for (const char* table : {"PEOPLE", "PRI", "NEPRIV", "SEROL", "GRISK"}) {
            const QString name = QString::fromLatin1(table);
            // The table must be non-empty first, so a 0 = 0 match cannot pass the comparison that
            // follows.
            QVERIFY2(count(c, u"SELECT COUNT(*) FROM %1"_s.arg(name)) > 0, table);
            QCOMPARE(
                count(c, u"SELECT COUNT(*) FROM JOURNAL WHERE TABLE_NAME = '%1' AND CHANGE = 'insert'"_s.arg(
                             name)),
                count(c, u"SELECT COUNT(*) FROM %1"_s.arg(name)));
        }
        // 1070 matches, one per person: a PEOPLE journal row keyed by the person's ID as text,
        // with PERSON_ID set, whose NEW_VALUES contains the FIO.
        QCOMPARE(count(c, u"SELECT COUNT(*) FROM PEOPLE p JOIN JOURNAL j ON j.TABLE_NAME = 'PEOPLE' AND "
                          "j.PERSON_ID = p.ID AND j.ROW_KEY = CAST(p.ID AS VARCHAR(100)) AND "
                          "j.NEW_VALUES LIKE '%' || p.FIO || '%'"_s),
                 1070);
        // The load writes the very text the triggers write: a loaded row deleted is journalled by
        // its trigger with the values the load journalled for it.
        QStringList persons;
        // The highest ID in each table is collected; the deletes then remove every row carrying
        // any of those IDs, PEOPLE last, after the rows that carry its key.
        for (const char* table : {"PEOPLE", "PRI", "NEPRIV", "SEROL", "GRISK"})
            persons << QString::number(count(c, u"SELECT MAX(ID) FROM %1"_s.arg(QLatin1String(table))));
        for (const char* table : {"PRI", "NEPRIV", "SEROL", "GRISK", "PEOPLE"})
            c.exec(u"DELETE FROM %1 WHERE ID IN (%2)"_s.arg(QLatin1String(table), persons.join(u","_s)));
        // Each of the five tables must have journalled at least one delete.
        QVERIFY(count(c, u"SELECT COUNT(DISTINCT TABLE_NAME) FROM JOURNAL WHERE CHANGE = 'delete'"_s) == 5);
        // Every delete row's OLD_VALUES must equal, as text, the NEW_VALUES of an insert row for
        // the same table and key, so the load must write exactly the text the triggers write.
        QCOMPARE(count(c,
                       u"SELECT COUNT(*) FROM JOURNAL d WHERE d.CHANGE = 'delete' AND NOT EXISTS (SELECT 1 "
                       "FROM JOURNAL i WHERE i.CHANGE = 'insert' AND i.TABLE_NAME = d.TABLE_NAME AND "
                       "i.ROW_KEY = d.ROW_KEY AND i.NEW_VALUES = d.OLD_VALUES)"_s),
                 0);
        // One later change to one person must add exactly one update row to the journal.
        c.exec(u"UPDATE PEOPLE SET PHONE = '5550101' WHERE ID = (SELECT MIN(ID) FROM PEOPLE)"_s);
        QCOMPARE(
            count(c, u"SELECT COUNT(*) FROM JOURNAL WHERE TABLE_NAME = 'PEOPLE' AND CHANGE = 'update'"_s), 1);
    }

    // Expected exit codes: 0 for a good run, 2 for bad arguments (no count, a count that is no
    // number, a negative count, an impossible date), 1 for a target that does not exist.
    void verbArguments_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        // The date is given in dd.MM.yyyy form.
        QTest::newRow("made") << QStringList{u"--persons"_s, u"20"_s,     u"--seed"_s,
                                             u"4"_s,         u"--date"_s, u"01.02.2026"_s}
                              << 0;
        QTest::newRow("no count") << QStringList{u"--seed"_s, u"4"_s} << 2;
        QTest::newRow("count not a number") << QStringList{u"--persons"_s, u"много"_s} << 2;
        QTest::newRow("negative count") << QStringList{u"--persons"_s, u"-5"_s} << 2;
        QTest::newRow("bad date") << QStringList{u"--persons"_s, u"5"_s, u"--date"_s, u"31.02.2026"_s} << 2;
        // "missing" is a marker; verbArguments replaces these arguments with a target that does
        // not exist.
        QTest::newRow("no such file") << QStringList{u"missing"_s} << 1;
    }
    void verbArguments() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        TestDb t;
        // The tool names a server database by its address and takes the password from the
        // environment.
        QProcess tool;
        // Without a server the target is the test's own database file.
        QString where = t.target().file;
        if (TestDb::onServer()) {
            // The connection URL comes from RODMI_TEST_PG; its password goes to the child as
            // PGPASSWORD and is cleared from the URL, whose path is set to the test's database, so
            // the argument carries no password.
            QUrl url(qEnvironmentVariable("RODMI_TEST_PG"));
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PGPASSWORD"), url.password());
            tool.setProcessEnvironment(env);
            url.setPassword({});
            url.setPath(QLatin1Char('/') + t.target().database);
            where = url.toString();
        }
        QStringList all = args;
        // The missing case gets a nonexistent target ("_none" added on a server, none.rdb in the
        // test directory) with --persons 5; any other case gets the target before its own
        // arguments.
        if (args.value(0) == QLatin1String("missing"))
            all = QStringList{TestDb::onServer() ? where + QStringLiteral("_none")
                                                 : t.dir() + QStringLiteral("/none.rdb"),
                              u"--persons"_s, u"5"_s};
        else
            all.prepend(where);
        // The command line is: demo, the target, then the options.
        all.prepend(QStringLiteral("demo"));
        // Runs the program named by the RODMI_ADMIN macro.
        tool.start(QStringLiteral(RODMI_ADMIN), all);
        // Two minutes at most for the run.
        QVERIFY(tool.waitForFinished(120000));
        QCOMPARE(tool.exitCode(), code);
        // Every failing run must print something on standard error.
        if (code != 0)
            QVERIFY(!tool.readAllStandardError().trimmed().isEmpty());
        // Only the good run adds its 20 persons; every failing row must leave PEOPLE in the test's
        // database empty.
        QCOMPARE(count(t.conn(), u"SELECT COUNT(*) FROM PEOPLE"_s), code == 0 ? 20 : 0);
    }
};

QTEST_GUILESS_MAIN(TestDemo)
#include "tst_demo.moc"
