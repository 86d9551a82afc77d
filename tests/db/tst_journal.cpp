// The change journal the database keeps: what an insert, an update and a delete leave in it, the
// journal refusing to be changed, the login it records, a deleted vaccination put back from it,
// and an older registry given its journal by the upgrade.
#include "TestDb.h"
#include "db/ChangeJournal.h"
#include "db/Registry.h"
#include "db/SessionInfo.h"

#include <QSqlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

int addVaccination(db::Connection& c, int person) {
    return c
        .scalar(QStringLiteral("INSERT INTO PRI (INF_ID, ID, PRI_DATE, DOZA, SERIA, EPID) VALUES "
                               "(1, :ID, :D, 0.5, 'А-1; Б=2', 0) RETURNING PRI_IDS"),
                {{u"ID"_s, person}, {u"D"_s, QDate(2020, 1, 15)}})
        .toInt();
}

QList<db::journal::Entry> journalOf(db::Connection& c, const QString& table) {
    db::journal::Filter f;
    f.table = table;
    return db::journal::read(c, f);
}

} // namespace

class TstJournal : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    // An insert names every value given, an update only the columns it changed, a delete every
    // value the row had; each under the row's key, the person and the session's login.
    void insertUpdateDelete() {
        TestDb t;
        db::Connection& c = t.conn();
        const int id = addTestPerson(c, QStringLiteral("ПЕТРОВ ИВАН"));
        c.exec(QStringLiteral("UPDATE PEOPLE SET FIO = 'СИДОРОВ ИВАН', SEX = 2, PEREP = 0 WHERE ID = :ID"),
               {{u"ID"_s, id}});
        // An update that changes nothing journalled leaves no row.
        c.exec(QStringLiteral("UPDATE PEOPLE SET SEX = 2 WHERE ID = :ID"), {{u"ID"_s, id}});
        c.exec(QStringLiteral("DELETE FROM PEOPLE WHERE ID = :ID"), {{u"ID"_s, id}});

        const auto rows = journalOf(c, QStringLiteral("people"));
        QCOMPARE(rows.size(), 3);
        const QString key = QString::number(id);
        QCOMPARE(rows[0].change, QStringLiteral("insert"));
        QCOMPARE(db::journal::valuesText(rows[0].oldValues), QString());
        QCOMPARE(
            db::journal::valuesText(rows[0].newValues),
            QStringLiteral("ID=%1; FIO=ПЕТРОВ ИВАН; SEX=1; DATAR=2001-02-03; ORG_ID=0; UCH_ID=0; PEREP=0")
                .arg(id));
        QCOMPARE(rows[1].change, QStringLiteral("update"));
        QCOMPARE(db::journal::valuesText(rows[1].oldValues), QStringLiteral("FIO=ПЕТРОВ ИВАН; SEX=1"));
        QCOMPARE(db::journal::valuesText(rows[1].newValues), QStringLiteral("FIO=СИДОРОВ ИВАН; SEX=2"));
        QCOMPARE(rows[2].change, QStringLiteral("delete"));
        QCOMPARE(
            db::journal::valuesText(rows[2].oldValues),
            QStringLiteral("ID=%1; FIO=СИДОРОВ ИВАН; SEX=2; DATAR=2001-02-03; ORG_ID=0; UCH_ID=0; PEREP=0")
                .arg(id));
        for (const auto& r : rows) {
            QCOMPARE(r.key, key);
            QCOMPARE(r.personId, id);
            QCOMPARE(r.table, QStringLiteral("PEOPLE"));
            QCOMPARE(r.login, db::sessionUser(c));
            QVERIFY(qAbs(r.at.secsTo(QDateTime::currentDateTime())) < 120);
        }
        // A value set to nothing is a change to nothing.
        const int v = addVaccination(c, addTestPerson(c, QStringLiteral("ЕГОРОВ")));
        c.exec(QStringLiteral("UPDATE PRI SET SERIA = NULL WHERE PRI_IDS = :K"), {{u"K"_s, v}});
        const auto pri = journalOf(c, QStringLiteral("PRI"));
        QCOMPARE(db::journal::valuesText(pri.last().oldValues), QStringLiteral("SERIA=А-1; Б=2"));
        QCOMPARE(db::journal::valuesText(pri.last().newValues), QStringLiteral("SERIA="));
        // A table without a key is named by all its values.
        c.exec(QStringLiteral("INSERT INTO GRISK (ID, GRR_CODE) VALUES (:ID, 3)"), {{u"ID"_s, id}});
        QCOMPARE(journalOf(c, QStringLiteral("GRISK")).last().key, QStringLiteral("%1,3").arg(id));
    }

    void journalRefusesChange() {
        TestDb t;
        db::Connection& c = t.conn();
        addTestPerson(c, QStringLiteral("ПЕТРОВ"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, c.exec(QStringLiteral("UPDATE JOURNAL SET LOGIN = 'x'")));
        QVERIFY_THROWS_EXCEPTION(db::DbError, c.exec(QStringLiteral("DELETE FROM JOURNAL")));
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE LOGIN = :L"),
                          {{u"L"_s, db::sessionUser(c)}})
                     .toInt(),
                 1);
    }

    // A second workstation's changes are journalled under its own login (the embedded file's
    // value belongs to each connection).
    void loginIsTheConnections() {
        if (TestDb::onServer())
            QSKIP("the server's login is its session_user");
        TestDb t;
        db::Target target = t.target();
        auto other = db::Connection::open(target, {QStringLiteral("ОПЕРАТОР2"), QString(), false});
        addTestPerson(*other, QStringLiteral("ВТОРОЙ"));
        addTestPerson(t.conn(), QStringLiteral("ПЕРВЫЙ"));
        const auto rows = journalOf(t.conn(), QStringLiteral("PEOPLE"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].login, QStringLiteral("ОПЕРАТОР2"));
        QCOMPARE(rows[1].login, t.credentials().user);
    }

    void restoreDeletedVaccination() {
        TestDb t;
        db::Connection& c = t.conn();
        const int person = addTestPerson(c, QStringLiteral("ПЕТРОВ"));
        const int old = addVaccination(c, person);
        c.exec(QStringLiteral("DELETE FROM PRI WHERE PRI_IDS = :K"), {{u"K"_s, old}});
        const auto deleted = journalOf(c, QStringLiteral("PRI")).last();
        QCOMPARE(deleted.change, QStringLiteral("delete"));

        const int back = db::journal::restoreDeletedVaccination(c, deleted.id);
        QVERIFY(back != old);
        QSqlQuery q = c.exec(QStringLiteral("SELECT ID, INF_ID, PRI_DATE, DOZA, SERIA, EPID FROM PRI WHERE "
                                            "PRI_IDS = :K"),
                             {{u"K"_s, back}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), person);
        QCOMPARE(q.value(1).toInt(), 1);
        QCOMPARE(q.value(2).toDate(), QDate(2020, 1, 15));
        QCOMPARE(q.value(3).toDouble(), 0.5);
        QCOMPARE(q.value(4).toString(), QStringLiteral("А-1; Б=2"));
        QCOMPARE(q.value(5).toInt(), 0);
        q.finish();
        const auto after = journalOf(c, QStringLiteral("PRI")).last();
        QCOMPARE(after.change, QStringLiteral("insert"));
        QCOMPARE(after.key, QString::number(back));

        // Twice is refused, and so is anything but a deleted vaccination or a person gone.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::journal::restoreDeletedVaccination(c, deleted.id));
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::journal::restoreDeletedVaccination(c, after.id));
        c.exec(QStringLiteral("DELETE FROM PRI WHERE ID = :ID"), {{u"ID"_s, person}});
        c.exec(QStringLiteral("DELETE FROM PEOPLE WHERE ID = :ID"), {{u"ID"_s, person}});
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::journal::restoreDeletedVaccination(c, deleted.id));
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM PRI")).toInt(), 0);
    }

    // A registry made before the journal gets it from the upgrade, and journals from then on.
    void upgradeAddsJournal() {
        if (TestDb::onServer())
            QSKIP("the file stands for both engines: the upgrade is one migration");
        TestDb t;
        db::Connection& c = t.conn();
        QSqlQuery q = c.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND "
                                            "(name LIKE '%JOURNAL%')"));
        QStringList triggers;
        while (q.next())
            triggers << q.value(0).toString();
        q.finish();
        QVERIFY(triggers.size() > 10);
        for (const QString& name : triggers)
            c.exec(QStringLiteral("DROP TRIGGER %1").arg(name));
        c.exec(QStringLiteral("DROP TABLE JOURNAL"));
        c.exec(QStringLiteral("UPDATE SCHEMA_VERSION SET VERSION = 1"));

        QVERIFY(db::upgradeRegistry(c) >= 1);
        addTestPerson(c, QStringLiteral("ПОСЛЕ"));
        QCOMPARE(journalOf(c, QStringLiteral("PEOPLE")).size(), 1);
        QVERIFY_THROWS_EXCEPTION(db::DbError, c.exec(QStringLiteral("DELETE FROM JOURNAL")));
    }
};

QTEST_GUILESS_MAIN(TstJournal)
#include "tst_journal.moc"
