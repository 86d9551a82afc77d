// A whole registry copied while the polyclinic works: the source read from one snapshot that
// blocks no workstation's save, and a copy that fails leaves its target as it was.
#include "TestDb.h"

#include "db/Registry.h"
#include "db/RegistryCopy.h"
#include "db/schema/Schema.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<db::Connection> newFile(const QString& path) {
    db::Target t;
    t.file = path;
    return db::Connection::open(t, {}, true);
}

int personCount(db::Connection& c) {
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE")).toInt();
}

void addPerson(db::Connection& c, const QString& fio) {
    c.exec(QStringLiteral("INSERT INTO PEOPLE (FIO, SEX) VALUES (:F, 1)"), {{QStringLiteral("F"), fio}});
}

} // namespace

class TstCopy : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    // Another workstation saves a person while the copy runs: the save goes through at once, and
    // the copy is the registry as it was when the copy began.
    void workstationsSaveWhileTheRegistryIsCopied() {
        TestDb source;
        addPerson(source.conn(), QStringLiteral("ИВАНОВ ИВАН"));
        auto other = source.openAnother();
        if (!TestDb::onServer())
            other->exec(QStringLiteral("PRAGMA busy_timeout = 300")); // a save must not have to wait
        QTemporaryDir dir;
        auto target = newFile(dir.filePath(QStringLiteral("copy.sqlite")));
        QString saveFailed;
        bool saved = false;
        db::copyRegistry(source.conn(), *target, [&](const db::CopiedTable&) {
            if (saved)
                return;
            saved = true;
            try {
                addPerson(*other, QStringLiteral("ПЕТРОВ ПЁТР"));
            } catch (const db::DbError& e) {
                saveFailed = e.text();
            }
        });
        QVERIFY2(saveFailed.isEmpty(), qPrintable(saveFailed));
        QCOMPARE(personCount(source.conn()), 2);
        QCOMPARE(personCount(*target), 1);
    }

    // A file kept since before it refused long text holds a name longer than the server's
    // column: the copy stops naming the field and its length, and the target is left empty.
    void failedCopyLeavesTheTargetAsItWas() {
        QTemporaryDir dir;
        auto source = newFile(dir.filePath(QStringLiteral("old.sqlite")));
        db::createRegistry(*source);
        source->exec(QStringLiteral("DROP TRIGGER PEOPLE_LEN_INS"));
        source->exec(QStringLiteral("DROP TRIGGER PEOPLE_LEN_UPD"));
        addPerson(*source, QStringLiteral("ИВАНОВ ИВАН"));
        addPerson(*source, QString(81, QChar(0x0416)));

        TestDb target(TestDb::Empty);
        try {
            db::copyRegistry(*source, target.conn());
            QFAIL("a name longer than its column was copied");
        } catch (const db::DbError& e) {
            QVERIFY2(
                e.text().contains(db::schema::tooLongMessage(*db::schema::findColumn(u"PEOPLE"_s, u"FIO"_s))),
                qPrintable(e.text()));
            QVERIFY2(e.text().contains(QStringLiteral("PEOPLE")), qPrintable(e.text()));
        }
        QCOMPARE(target.conn().transactionDepth(), 0);
        QVERIFY(db::isEmptyDatabase(target.conn()));
    }
};

QTEST_GUILESS_MAIN(TstCopy)
#include "tst_copy.moc"
