// Backups and the integrity check: a backup of a registry another workstation is writing holds
// what was committed when it began, and the journal with it; restoring refuses a registry that
// holds anything unless told to replace it, and keeps the one replaced; the check names every
// kind of orphan.
#include "TestDb.h"
#include "db/Backup.h"
#include "db/ChangeJournal.h"
#include "db/IntegrityCheck.h"
#include "db/RegistryCopy.h"
#include "db/ServerLogins.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Returns the PRI_IDS key from the RETURNING clause. checkFindsEveryOrphan needs it to name the
// exact row each orphan problem reports. Every dose uses nosology 1 and the same date.
int addVaccination(db::Connection& c, int person) {
    return c
        .scalar(
            QStringLiteral("INSERT INTO PRI (INF_ID, ID, PRI_DATE) VALUES (1, :ID, :D) RETURNING PRI_IDS"),
            {{u"ID"_s, person}, {u"D"_s, QDate(2020, 1, 15)}})
        .toInt();
}

// Opens without the create flag that other helpers pass. As tst_engine shows, a missing file is
// then refused, so this only opens files that a backup or restore has already written.
std::unique_ptr<db::Connection> openFile(const QString& file) {
    db::Target t;
    t.file = file;
    return db::Connection::open(t, {});
}

// Joins every field of each journal entry with '|': time, login, table, key, change, old and new
// values. Two journals then compare as plain string lists, and a difference in any field fails the
// comparison.
QStringList journalText(db::Connection& c) {
    QStringList out;
    for (const db::journal::Entry& e : db::journal::read(c, {}))
        out << QStringList{e.at.toString(Qt::ISODate),
                           e.login,
                           e.table,
                           e.key,
                           e.change,
                           db::journal::valuesText(e.oldValues),
                           db::journal::valuesText(e.newValues)}
                   .join(QLatin1Char('|'));
    return out;
}

// The table name goes into the SQL text through arg() rather than a bound parameter. Callers pass
// only literal table names.
qint64 count(db::Connection& c, const char* table) {
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toLongLong();
}

} // namespace

class TstBackup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    // Another workstation holds a write open while the backup is made: the backup waits for
    // nobody, holds what was committed, and restores to a registry with the same journal.
    void backupOfARegistryBeingWritten() {
        TestDb t;
        db::Connection& c = t.conn();
        addVaccination(c, addTestPerson(c, QStringLiteral("ПЕТРОВ")));
        // The second connection keeps its transaction open across the whole backup. The person it
        // adds is uncommitted, so the backup must not contain it; the PEOPLE count of 1 after
        // restoring proves this.
        auto other = t.openAnother();
        db::Transaction writing(*other);
        addVaccination(*other, addTestPerson(*other, QStringLiteral("НЕЗАВЕРШЁННЫЙ")));

        const QString file = QDir(t.dir()).filePath(QStringLiteral("backup.sqlite"));
        QList<int> seen;
        // The callback receives progress values, and the last one must be 100.
        db::backupRegistry(c, file, [&seen](int p) { seen << p; });
        // The commit comes only after the backup has returned. So the backup finished while the
        // other write was still open, instead of waiting for it.
        writing.commit();
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.last(), 100);
        // The backup file must not be readable by group or others, like the registry files
        // themselves.
        QVERIFY(!(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));
        // A backup onto a file that already exists is refused, not overwritten.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::backupRegistry(c, file));

        const QString restored = QDir(t.dir()).filePath(QStringLiteral("restored.sqlite"));
        db::restoreToFile(file, restored, false);
        auto r = openFile(restored);
        QCOMPARE(count(*r, "PEOPLE"), 1);
        QCOMPARE(count(*r, "PRI"), 1);
        const QStringList journal = journalText(*r);
        // Two entries were committed before the backup: the person and the vaccination. The
        // source's journal also holds the other workstation's later entries, so only its first two
        // are compared.
        QCOMPARE(journal.size(), 2);
        QCOMPARE(journal, journalText(c).mid(0, 2));
        QVERIFY(db::checkRegistry(*r).isEmpty());
        // The restored registry is a working one: it records and journals.
        addTestPerson(*r, QStringLiteral("ПОСЛЕ"));
        // The new person adds a third entry, so the restored copy journals its own changes.
        QCOMPARE(journalText(*r).size(), 3);

        if (TestDb::onServer()) {
            // Back onto an empty server database, journal and all.
            TestDb empty(TestDb::Empty);
            db::restoreToServer(file, empty.conn());
            QCOMPARE(journalText(empty.conn()), journal);
        }
    }

    void restoreRefusesARegistryUnlessReplacing() {
        TestDb t;
        addTestPerson(t.conn(), QStringLiteral("ИЗ КОПИИ"));
        const QString file = QDir(t.dir()).filePath(QStringLiteral("backup.sqlite"));
        db::backupRegistry(t.conn(), file);

        const QString target = QDir(t.dir()).filePath(QStringLiteral("current.sqlite"));
        // The first restore goes into a new file. Once a person is added there, the target holds
        // data, and restoring without replacing must throw and leave both people in place.
        db::restoreToFile(file, target, false);
        addTestPerson(*openFile(target), QStringLiteral("ТЕКУЩИЙ"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::restoreToFile(file, target, false));
        QCOMPARE(count(*openFile(target), "PEOPLE"), 2);

        // Replacing returns the path of the file where the replaced registry was kept. That file
        // still has both people, while the target is back to the backup's one.
        const QString kept = db::restoreToFile(file, target, true);
        QVERIFY(!kept.isEmpty());
        QCOMPARE(count(*openFile(target), "PEOPLE"), 1);
        QCOMPARE(count(*openFile(kept), "PEOPLE"), 2);

        // Something that is not a backup is refused before anything is touched.
        const QString junk = QDir(t.dir()).filePath(QStringLiteral("junk.sqlite"));
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
        f.close();
        // Replacing is asked for here, yet junk is still refused, and the target keeps its single
        // person.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::restoreToFile(junk, target, true));
        QCOMPARE(count(*openFile(target), "PEOPLE"), 1);
    }

    // On the server the registry replaced is kept in a file, and its logins keep their rights.
    void serverRestoreReplaces() {
        if (!TestDb::onServer())
            QSKIP("the embedded file's replacing is above");
        // The role name is unique per run: a prefix plus 12 characters of a brace-less UUID.
        const QString role = QStringLiteral("rodmi_r_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        // The guard is declared before `t`, so it runs after that database is destroyed. Any
        // failure while dropping the role is swallowed, so cleanup cannot fail the test.
        auto dropRole = qScopeGuard([&] { // once the test database is gone
            try {
                TestDb(TestDb::Empty).conn().exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
            } catch (...) {
            }
        });
        TestDb t;
        db::Connection& c = t.conn();
        addTestPerson(c, QStringLiteral("ИЗ КОПИИ"));
        const QString file = QDir(t.dir()).filePath(QStringLiteral("backup.sqlite"));
        db::backupRegistry(c, file);
        addTestPerson(c, QStringLiteral("НА СЕРВЕРЕ"));
        // Without the replace flag, a server database that holds data is refused.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::restoreToServer(file, c));
        db::serverlogins::createRole(c, role, QStringLiteral("pw-42"));
        db::serverlogins::grantRegistry(c, role);

        const QString kept = db::restoreToServer(file, c, true, t.dir());
        QCOMPARE(count(c, "PEOPLE"), 1);
        QCOMPARE(count(*openFile(kept), "PEOPLE"), 2);
        db::Target target = t.target();
        // The role opens its own connection and reads the restored registry. This shows its grants
        // survived the replacement.
        auto login = db::Connection::open(target, {role, QStringLiteral("pw-42"), false});
        QCOMPARE(count(*login, "PEOPLE"), 1);
    }

    void checkFindsEveryOrphan() {
        TestDb t;
        db::Connection& c = t.conn();
        QVERIFY(db::checkRegistry(c).isEmpty());
        const int gone = addTestPerson(c, QStringLiteral("УДАЛЁННЫЙ"));
        const int pri = addVaccination(c, gone);
        const int nepriv =
            c.scalar(QStringLiteral("INSERT INTO NEPRIV (ID, INF_ID) VALUES (:ID, 1) RETURNING IDS"),
                     {{u"ID"_s, gone}})
                .toInt();
        const int serol =
            c.scalar(QStringLiteral("INSERT INTO SEROL (ID, SER_CODE) VALUES (:ID, 1) RETURNING SEROL_IDS"),
                     {{u"ID"_s, gone}})
                .toInt();
        const int cld =
            c.scalar(QStringLiteral("INSERT INTO CLD (ID, INF_ID) VALUES (:ID, 1) RETURNING CLD_IDS"),
                     {{u"ID"_s, gone}})
                .toInt();
        // Deleting the person leaves the PRI, NEPRIV, SEROL and CLD rows pointing to an ID that no
        // longer exists.
        c.exec(QStringLiteral("DELETE FROM PEOPLE WHERE ID = :ID"), {{u"ID"_s, gone}});
        const int kept = addTestPerson(c, QStringLiteral("ОСТАВШИЙСЯ"));
        // Site, organization and work-place IDs that no reference row has.
        c.exec(QStringLiteral("UPDATE PEOPLE SET UCH_ID = 9901, ORG_ID = 9902, RAB_ID = 9903 WHERE ID = :ID"),
               {{u"ID"_s, kept}});
        // An infection ID that no nosology has.
        const int noInf =
            c.scalar(QStringLiteral("INSERT INTO CLD (ID, INF_ID) VALUES (:ID, 99999) RETURNING "
                                    "CLD_IDS"),
                     {{u"ID"_s, kept}})
                .toInt();

        QStringList got;
        for (const db::Problem& p : db::checkRegistry(c))
            got << QStringList{p.kind, p.table, p.key}.join(QLatin1Char(','));
        // Both lists are sorted, so the order in which checkRegistry reports its problems does not
        // matter.
        got.sort();
        QStringList expected = {
            QStringLiteral("no_person,PRI,%1").arg(pri),
            QStringLiteral("no_person,NEPRIV,%1").arg(nepriv),
            QStringLiteral("no_person,SEROL,%1").arg(serol),
            QStringLiteral("no_person,CLD,%1").arg(cld),
            QStringLiteral("no_site,PEOPLE,%1").arg(kept),
            QStringLiteral("no_organization,PEOPLE,%1").arg(kept),
            QStringLiteral("no_work_place,PEOPLE,%1").arg(kept),
            QStringLiteral("no_nosology,CLD,%1").arg(noInf),
        };
        expected.sort();
        QCOMPARE(got, expected);
    }
};

QTEST_GUILESS_MAIN(TstBackup)
#include "tst_backup.moc"
