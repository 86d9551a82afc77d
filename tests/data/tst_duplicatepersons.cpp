// A new person who may already be registered: found by name and birth date or by policy number,
// through the persons' indexes, on both engines.
#include "TestModule.h"
#include "data/DuplicatePersons.h"

#include <QSqlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;

class TstDuplicatePersons : public QObject {
    Q_OBJECT
    std::unique_ptr<TestModule> m_t;

    // Inserts a PEOPLE row with SEX fixed at 1 and returns the ID from RETURNING. next() must move
    // onto the single returned row before value(0) can be read.
    int addPerson(const QString& fio, const QDate& birth, int number) {
        QSqlQuery q = m_t->c().exec(
            QStringLiteral(
                "INSERT INTO PEOPLE (FIO, DATAR, SEX, NUMBER) VALUES (:F, :D, 1, :N) RETURNING ID"),
            {{u"F"_s, fio}, {u"D"_s, birth}, {u"N"_s, number}});
        q.next();
        return q.value(0).toInt();
    }

private slots:
    void init() {
        REQUIRE_TEST_ENGINE();
        m_t = std::make_unique<TestModule>(QDate(2024, 3, 1));
    }
    void cleanup() { m_t.reset(); }

    void matchesByNameAndBirthOrByPolicy() {
        const int elkin = addPerson(QStringLiteral("ЁЛКИН ПЁТР"), QDate(1950, 1, 2), 4242);
        const int other = addPerson(QStringLiteral("ЁЛКИН ПЁТР"), QDate(1960, 1, 2), 0);
        // Reduces the matches to their ids, in the order findDuplicates returns them. self
        // defaults to -1, so no row is excluded unless a person's own id is passed.
        auto ids = [&](const QString& fio, const QDate& birth, qint64 number, int self = -1) {
            QList<int> out;
            for (const data::PersonMatch& m : data::findDuplicates(m_t->c(), fio, birth, number, self))
                out << m.id;
            return out;
        };
        // The name has extra spaces and lower-case letters and still finds elkin. This holds only
        // if the comparison ignores case and surplus spaces.
        QCOMPARE(ids(QStringLiteral(" ёлкин  пётр "), QDate(1950, 1, 2), 0), QList<int>{elkin});
        // The right name with a birth date nobody has, and no policy number, finds nothing: the
        // name alone is not enough.
        QCOMPARE(ids(QStringLiteral("ЁЛКИН ПЁТР"), QDate(1970, 1, 1), 0), QList<int>());
        QCOMPARE(ids(QStringLiteral("ДРУГОЙ"), QDate(1970, 1, 1), 4242), QList<int>{elkin});
        // elkin comes back by policy 4242 and other by name and birth date 1960-01-02. Both
        // appear, elkin first.
        QCOMPARE(ids(QStringLiteral("ЁЛКИН ПЁТР"), QDate(1960, 1, 2), 4242), QList<int>({elkin, other}));
        // Passing elkin's own id as self drops him, even though he matches both ways.
        QCOMPARE(ids(QStringLiteral("ЁЛКИН ПЁТР"), QDate(1950, 1, 2), 4242, elkin), QList<int>()); // himself
        QCOMPARE(ids(QStringLiteral("ЁЛКИН ПЁТР"), QDate(), 0), QList<int>()); // nothing to compare

        // Found both ways: one match, told by its policy number.
        const auto both =
            data::findDuplicates(m_t->c(), QStringLiteral("ЁЛКИН ПЁТР"), QDate(1950, 1, 2), 4242);
        // elkin matches by name with birth date and also by policy, yet appears once, with
        // sameNumber set.
        QCOMPARE(both.size(), 1);
        QVERIFY(both[0].sameNumber);
        const QString warning = data::duplicateWarning(both);
        QVERIFY2(warning.contains(QStringLiteral("ЁЛКИН ПЁТР, 02.01.1950 г.р., тот же полис № 4242")),
                 qPrintable(warning));

        // The new person's pending row, as the editors hold it.
        data::Dataset& p = m_t->m->quPeople();
        // loadPerson(-1) followed by insert() leaves an unsaved row, and findDuplicates(p) reads
        // FIO and DATAR from it. cancel() then discards the row, so nothing is written.
        m_t->m->loadPerson(-1);
        p.insert();
        p.setValue(QStringLiteral("FIO"), QStringLiteral("Ёлкин Пётр"));
        p.setValue(QStringLiteral("DATAR"), QDate(1950, 1, 2));
        QCOMPARE(data::findDuplicates(p).value(0).id, elkin);
        p.cancel();
    }

    void answeredThroughTheIndexes() {
        if (TestDb::onServer())
            QSKIP("the embedded engine's plan is the one read here");
        // The named parameters are replaced with literal values so the statement can be explained
        // as plain text.
        QString statement = data::duplicatesStatement(true, true);
        statement.replace(QLatin1String(":FIO"), QLatin1String("'X'"))
            .replace(QLatin1String(":DATAR"), QLatin1String("'2000-01-01'"))
            .replace(QLatin1String(":SELF"), QLatin1String("-1"))
            .replace(QLatin1String(":NUMBER"), QLatin1String("5"));
        QSqlQuery q = m_t->c().exec(QStringLiteral("EXPLAIN QUERY PLAN ") + statement);
        QStringList plan;
        // Column 3 of SQLite's EXPLAIN QUERY PLAN output is the step's detail text.
        while (q.next())
            plan << q.value(3).toString();
        // No step may scan PEOPLE in full, and exactly two steps must use an index.
        QVERIFY2(!plan.join(QLatin1Char('|')).contains(QStringLiteral("SCAN PEOPLE")),
                 qPrintable(plan.join(u'|')));
        QVERIFY2(plan.join(QLatin1Char('|')).count(QStringLiteral("USING INDEX")) == 2,
                 qPrintable(plan.join(u'|')));
    }
};

QTEST_GUILESS_MAIN(TstDuplicatePersons)
#include "tst_duplicatepersons.moc"
