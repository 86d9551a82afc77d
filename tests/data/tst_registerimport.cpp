// The register import from its DBF file, on both engines: the register replaced in one transaction
// only by a file read whole with no entry refused, one summary of the refusals, files refused
// before anything is written, the progress per cent, and a second import elsewhere kept apart.
#include "DbfWriter.h"
#include "TestDb.h"
#include "data/RegisterImport.h"
#include "db/procedures/Procedures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A register entry as the fund sends it: the 32 fields, in the file's order.
QVariantList entry(int id, const QString& family, const QVariant& birth, const QVariant& number) {
    // Index 1 is the policy number, 2 the family name, 3 the first name, 5 the birth date, 16 the
    // telephone and 22 the id. The tests below overwrite entries by these positions.
    return {QStringLiteral("ЧБ"), number, family, QStringLiteral("ИВАН"), QStringLiteral("ПЕТРОВИЧ"), birth,
            1, 2, 3, 454000, QStringLiteral("УЛ. ЛЕНИНА 1-2"), QStringLiteral("740000010000123"), 1,
            QStringLiteral("А"), 2, QVariant(), 2345678, 75, QStringLiteral("АБ"), 123456, 1,
            QStringLiteral("123-456-789 01"), id, QStringLiteral("Н"), 0, QStringLiteral("001"), QVariant(),
            77,
            // never sent: a value no parameter could take shows they are not even read
            QByteArray("garbage"), QByteArray("garbage"), QByteArray("garbage"), QByteArray("xx")};
}

} // namespace

class TstRegisterImport : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> m_db;
    // Built on m_db's connection, so cleanup() resets it before m_db.
    std::unique_ptr<db::Procedures> m_p;
    // Every call to file() rewrites the same REESTR.dbf in this directory. The directory and its
    // files are removed with the test object.
    QTemporaryDir m_dir;

    // Writes the rows with the given field specs, the register's layout by default. If the write
    // fails, qFatal stops the whole run.
    QString file(const QList<QVariantList>& rows, QList<DbfFieldSpec> fields = DbfWriter::registerFields()) {
        const QString path = m_dir.filePath(QStringLiteral("REESTR.dbf"));
        if (!DbfWriter::save(path, fields, rows))
            qFatal("cannot write the register file");
        return path;
    }
    QStringList registerNames(db::Connection& c) {
        QSqlQuery q = c.exec(QStringLiteral("SELECT FIO FROM REESTR ORDER BY ID"));
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
    // Each test starts with one old entry, СТАРЫЙ, so a test can check that a failed or refused
    // import left the register as it was.
    void keepOldRegister() {
        m_db->conn().exec(QStringLiteral("INSERT INTO REESTR (ID, FIO, NUMBER) VALUES (1, 'СТАРЫЙ', 11)"));
    }
    // When percents is given, each progress call is converted to a per cent and appended to it.
    data::RegisterImportReport import(const QString& path, QList<int>* percents = nullptr) {
        data::RegisterImport im(m_db->conn(), *m_p);
        if (percents)
            im.onProgress = [percents](int current, int total) {
                *percents << data::progressPercent(current, total);
            };
        return im.run(path);
    }

private slots:
    void init() {
        REQUIRE_TEST_ENGINE();
        m_db = std::make_unique<TestDb>();
        m_p = std::make_unique<db::Procedures>(m_db->conn());
        keepOldRegister();
    }
    void cleanup() {
        m_p.reset();
        m_db.reset();
    }

    void percentRoundsHalvesToEven_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<QList<int>>("percents");
        // With 8 records, 1/8 = 12.5 gives 12, 3/8 = 37.5 gives 38, 5/8 = 62.5 gives 62 and 7/8 =
        // 87.5 gives 88. Each half goes to the even neighbour.
        QTest::newRow("3 records") << 3 << QList<int>{33, 67, 100};
        QTest::newRow("8 records") << 8 << QList<int>{12, 25, 38, 50, 62, 75, 88, 100};
    }
    void percentRoundsHalvesToEven() {
        QFETCH(int, total);
        QFETCH(QList<int>, percents);
        QList<int> got;
        for (int n = 1; n <= total; ++n)
            got << data::progressPercent(n, total);
        QCOMPARE(got, percents);
    }

    void wholeFileReplacesTheRegisterInOneTransaction() {
        // A second connection reads the register halfway through the import. At record 2 it must
        // still see only СТАРЫЙ, so the new register stays invisible until the transaction
        // commits.
        auto other = m_db->openAnother(); // another workstation searching meanwhile
        QStringList seenMeanwhile;
        data::RegisterImport im(m_db->conn(), *m_p);
        QList<int> percents;
        im.onProgress = [&](int current, int total) {
            percents << data::progressPercent(current, total);
            if (current == 2)
                seenMeanwhile = registerNames(*other);
        };
        QStringList statuses;
        im.onStatus = [&](const QString& s) {
            statuses << s;
        };
        // The row led by "*" is counted as deleted, not loaded. The entry with no birth date and
        // no number is still loaded, which gives total 3, loaded 2, deleted 1.
        const auto r =
            im.run(file({entry(7, QStringLiteral("ЁЛКИН"), QDate(1950, 1, 2), 1234567890),
                         {QStringLiteral("*"), entry(8, QStringLiteral("УДАЛЕН"), QDate(1960, 1, 1), 2)},
                         entry(9, QStringLiteral("Щукина"), QVariant(), QVariant())}));
        QCOMPARE(r.outcome, data::RegisterImportReport::Replaced);
        QCOMPARE(r.status, data::RegisterImport::successText());
        QCOMPARE(QList<int>({r.total, r.loaded, r.deleted, r.refused}), QList<int>({3, 2, 1, 0}));
        // One 0 is reported before the first record, then one per cent per record.
        QCOMPARE(percents, QList<int>({0, 33, 67, 100}));
        QCOMPARE(statuses,
                 QStringList({data::RegisterImport::startText(), data::RegisterImport::indexingText()}));
        QCOMPARE(seenMeanwhile, QStringList({u"СТАРЫЙ"_s}));
        // The stored FIO joins the family name, first name and patronymic with spaces.
        QCOMPARE(registerNames(*other), QStringList({u"ЁЛКИН ИВАН ПЕТРОВИЧ"_s, u"Щукина ИВАН ПЕТРОВИЧ"_s}));

        // The new register is searched through its indexes, by name in any case and by number.
        auto ids = [&](const QVariant& fio, const QVariant& number) {
            QStringList out;
            for (const QVariantList& row :
                 m_p->call(QStringLiteral("VYBREESTR"), QVariantList{fio, number}).rows)
                out << row[4].toString();
            return out;
        };
        // A lower-case pattern finds Щукина by name. In the next search, 1234567890 finds entry 7
        // by policy number.
        QCOMPARE(ids(QStringLiteral("щук%"), -11111), QStringList({u"9"_s}));
        QCOMPARE(ids(QStringLiteral("111"), 1234567890), QStringList({u"7"_s}));
        QCOMPARE(
            m_db->conn().scalar(QStringLiteral("SELECT DATE FROM REESTR WHERE ID = 7")).toString().left(10),
            QStringLiteral("1950-01-02"));
        QCOMPARE(m_db->conn().scalar(QStringLiteral("SELECT TELEPHONE FROM REESTR WHERE ID = 7")).toDouble(),
                 2345678.0);
        if (!TestDb::onServer())
            QVERIFY(m_db->conn()
                        .scalar(QStringLiteral("EXPLAIN QUERY PLAN SELECT ID FROM REESTR WHERE NUMBER = 5"))
                        .isValid());
        // The replaced register must carry three indexes. On the server the catalog holds the
        // table name in lower case.
        QCOMPARE(
            m_db->conn()
                .scalar(TestDb::onServer()
                            ? QStringLiteral("SELECT count(*) FROM pg_indexes WHERE tablename = 'reestr'")
                            : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                                             "tbl_name = 'REESTR'"))
                .toInt(),
            3);

        // A second import goes on from the register it made.
        QCOMPARE(import(file({entry(10, QStringLiteral("ВТОРОЙ"), QDate(2001, 1, 1), 5)})).outcome,
                 data::RegisterImportReport::Replaced);
        QCOMPARE(registerNames(m_db->conn()), QStringList({u"ВТОРОЙ ИВАН ПЕТРОВИЧ"_s}));
    }

    void refusedEntriesLeaveTheOldRegister() {
        QList<QVariantList> rows;
        for (int i = 0; i < 9; ++i)
            rows << entry(i + 10, QStringLiteral("ФАМИЛИЯ"), QDate(1990, 1, 1), i);
        // Six of the nine entries are damaged: an impossible date, a policy number too large for
        // the register, an over-long family name and first name, and two dates of 00000013.
        rows[1][5] = QByteArray("19901345");                // no such day
        rows[3][1] = QVariant(Q_INT64_C(9007199254740993)); // beyond the register's policy number
        rows[5][2] = QStringLiteral("ОЧЕНЬ-ОЧЕНЬ-ДЛИННАЯ-ФАМИЛИЯ");
        rows[6][3] = QStringLiteral("ИМЯ-ДЛИННЕЕ-ДВАДЦАТИ-ПЯТИ-ЗНАКОВ");
        for (int i = 7; i < 9; ++i)
            rows[i][5] = QByteArray("00000013");
        // FAMILY and NAME are widened to 40 so the over-long values fit in the file and reach the
        // import.
        QList<DbfFieldSpec> wide = DbfWriter::registerFields(); // a file wider than the register
        wide[2].width = wide[3].width = 40;
        const auto r = import(file(rows, wide));
        QCOMPARE(r.outcome, data::RegisterImportReport::Refused);
        QCOMPARE(r.refused, 6);
        QCOMPARE(r.loaded, 0);
        QVERIFY2(
            r.status.startsWith(QStringLiteral("Реестр населения не обновлен: отклонено записей 6 из 9")),
            qPrintable(r.status));
        // The summary names each refusal by its record number counted from 1, so rows[1] appears
        // as record 2, and it ends with a count of the refusals not listed.
        for (const char* s : {"запись 2: Поле «DATE»: «19901345»", "запись 4: Параметр NUMBER",
                              "запись 6: поле «FAMILY»", "запись 7: поле «NAME»", "и еще 1"})
            QVERIFY2(r.status.contains(QString::fromUtf8(s)), s);
        QCOMPARE(registerNames(m_db->conn()), QStringList({u"СТАРЫЙ"_s}));
    }

    void filesRefusedBeforeAnythingIsWritten_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("why");
        QTest::newRow("missing field") << "DATE"
                                       << "в файле нет полей: DATE";
        QTest::newRow("wrong type") << "SEX"
                                    << "поле «SEX» имеет тип текст (C), а нужен число (N)";
        QTest::newRow("truncated") << "cut"
                                   << "короче";
        QTest::newRow("not a file") << "none"
                                    << "не найден";
    }
    void filesRefusedBeforeAnythingIsWritten() {
        QFETCH(QString, damage);
        QFETCH(QString, why);
        QList<DbfFieldSpec> fields = DbfWriter::registerFields();
        QList<QVariantList> rows{entry(1, QStringLiteral("А"), QDate(2000, 1, 1), 1),
                                 entry(2, QStringLiteral("Б"), QDate(2000, 1, 1), 2)};
        // DATE is renamed BIRTH, so the field goes missing, and SEX becomes a text field. The
        // other kinds of damage leave the fields as they are.
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i].name == damage.toLatin1() && damage == QLatin1String("DATE"))
                fields[i].name = "BIRTH";
            else if (fields[i].name == damage.toLatin1())
                fields[i].type = 'C';
        }
        QString path = file(rows, fields);
        // "cut" removes the file's last 100 bytes. "none" points the import at a path that was
        // never written.
        if (damage == QLatin1String("cut"))
            QVERIFY(QFile::resize(path, QFileInfo(path).size() - 100));
        if (damage == QLatin1String("none"))
            path += QStringLiteral(".missing");
        const auto r = import(path);
        QCOMPARE(r.outcome, data::RegisterImportReport::Failed);
        QVERIFY2(r.status.contains(why), qPrintable(r.status));
        QCOMPARE(registerNames(m_db->conn()), QStringList({u"СТАРЫЙ"_s}));
    }

    void emptyFileCallsNothing() {
        QList<int> percents;
        // An empty file reports Empty with the success text, reports a single 0 per cent, and
        // leaves the old register in place.
        const auto r = import(file({}), &percents);
        QCOMPARE(r.outcome, data::RegisterImportReport::Empty);
        QCOMPARE(r.status, data::RegisterImport::successText());
        QCOMPARE(percents, QList<int>({0}));
        QCOMPARE(registerNames(m_db->conn()), QStringList({u"СТАРЫЙ"_s}));
        // DROPREESTR would have left its load table behind had it been called
        QVERIFY_THROWS_EXCEPTION(db::DbError, m_db->conn().exec(QStringLiteral("SELECT * FROM REESTR_LOAD")));
    }

    // Another workstation's import waits for the running one and then gives up; it never mixes
    // its entries into the other's register.
    void secondImportElsewhereWaitsThenGivesUp() {
        auto other = m_db->openAnother();
        db::Procedures otherProcedures(*other);
        // The main connection holds an open transaction in which DROPREESTR has run, and the
        // import on the other connection must fail while it is open.
        db::Transaction running(m_db->conn());
        m_p->call(QStringLiteral("DROPREESTR"), QVariantList{});
        QElapsedTimer waited;
        waited.start();
        data::RegisterImport second(*other, otherProcedures);
        const auto r = second.run(file({entry(3, QStringLiteral("ЧУЖОЙ"), QDate(2000, 1, 1), 3)}));
        QCOMPARE(r.outcome, data::RegisterImportReport::Failed);
        // At least 5000 ms must pass, which shows the second import waited before giving up
        // instead of failing at once.
        QVERIFY(waited.elapsed() >= 5000);
        running.commit();
        // Even after the running transaction commits, the register holds only the old entry: the
        // second import wrote nothing.
        QCOMPARE(registerNames(*other), QStringList({u"СТАРЫЙ"_s}));
    }
};

QTEST_GUILESS_MAIN(TstRegisterImport)
#include "tst_registerimport.moc"
