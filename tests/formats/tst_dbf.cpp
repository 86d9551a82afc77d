// The register's DBF files as the reader sees them: cp866 text, exact 64-bit numbers, dates,
// deleted records, any file name, and the files it must refuse. The test's writer is proved by
// an independent reader (Debian's python3-dbfread).
#include "DbfWriter.h"
#include "formats/DbfReader.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Each spec gives a name, a type letter, a width and, for OFFICE, two decimals. Width 19 is enough
// for any 64-bit value: 9223372036854775807 has 19 digits.
const QList<DbfFieldSpec> kFields{
    {"FIO", 'C', 30}, {"NUMBER", 'N', 19}, {"DATE", 'D', 8}, {"OFFICE", 'N', 8, 2}, {"PENS", 'L', 1}};

// The second row has an extra leading "*" before its five values. The tests expect that row to
// read back as deleted, with "УДАЛЕННЫЙ" in its first field. The third row leaves every field
// after the name null.
const QList<QVariantList> kRows{
    {QStringLiteral("ЁЛКИН ПЁТР ИЛЬИЧ"), Q_INT64_C(9007199254740993), QDate(1950, 1, 2), 12.5, true},
    {QStringLiteral("*"), QStringLiteral("УДАЛЕННЫЙ"), 5, QDate(2000, 2, 29), 0.0, false},
    {QStringLiteral("smith john"), QVariant(), QVariant(), QVariant(), QVariant()},
};

} // namespace

class TstDbf : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Each test writes into the one temporary directory shared by the whole class, so a reused
    // name overwrites the earlier file. A failed write calls qFatal, which stops the whole run
    // instead of just this test.
    QString write(const QString& name, const QList<DbfFieldSpec>& fields = kFields,
                  const QList<QVariantList>& rows = kRows) {
        const QString path = m_dir.filePath(name);
        if (!DbfWriter::save(path, fields, rows))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void valuesReadByType() {
        formats::DbfReader r(write(QStringLiteral("REESTR.DBF")));
        QCOMPARE(r.recordCount(), 3);
        QCOMPARE(r.fields().size(), 5);
        // The lower-case name still finds NUMBER at index 1, so the field lookup here ignores
        // case.
        QCOMPARE(r.fieldIndex(QStringLiteral("number")), 1);
        QCOMPARE(r.fields()[3].decimals, 2);

        QVERIFY(r.read(0));
        QCOMPARE(r.value(0).toString(), QStringLiteral("ЁЛКИН ПЁТР ИЛЬИЧ"));
        QCOMPARE(r.value(1).typeId(), QMetaType::LongLong); // more digits than a double keeps
        // 9007199254740993 is 2^53 + 1. A double would round it to 9007199254740992, so only a
        // 64-bit integer keeps it exact.
        QCOMPARE(r.value(1).toLongLong(), Q_INT64_C(9007199254740993));
        QCOMPARE(r.value(2).toDate(), QDate(1950, 1, 2));
        QCOMPARE(r.value(3).toDouble(), 12.5);
        QCOMPARE(r.value(4).toBool(), true);

        QVERIFY(!r.read(1)); // deleted, yet its values are there
        QCOMPARE(r.value(0).toString(), QStringLiteral("УДАЛЕННЫЙ"));

        QVERIFY(r.read(2));
        QCOMPARE(r.value(0).toString(), QStringLiteral("smith john"));
        // The field's name is the failure message, so a failure shows which null field came back
        // filled.
        for (int f = 1; f < 5; ++f)
            QVERIFY2(r.value(f).isNull(), qPrintable(r.fields()[f].name));
        // An index past recordCount throws instead of returning false, as a deleted record does.
        QVERIFY_THROWS_EXCEPTION(formats::DbfError, r.read(3));
    }

    void writerProvedByAnIndependentReader() {
        if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
            QSKIP("Debian's python3 with dbfread is not installed");
        QProcess p;
        // With load=True, dbfread prints the count of live records and the count of deleted ones.
        // It then prints each record's values joined by '|', live records first and deleted ones
        // last.
        p.start(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral(
                 "import sys,dbfread\n"
                 "t=dbfread.DBF(sys.argv[1],encoding='cp866',load=True)\n"
                 "print(len(t.records),len(t.deleted))\n"
                 "for r in list(t.records)+list(t.deleted): print('|'.join(str(v) for v in r.values()))\n"),
             write(QStringLiteral("proof.dbf"))});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        // "2 1" means two live records and one deleted. The deleted "УДАЛЕННЫЙ" record comes last
        // because the script prints deleted records after the live ones. Python's str gives None
        // for the nulls and ISO text for the dates.
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 QStringList({u"2 1"_s, u"ЁЛКИН ПЁТР ИЛЬИЧ|9007199254740993|1950-01-02|12.5|True"_s,
                              u"smith john|None|None|None|None"_s, u"УДАЛЕННЫЙ|5|2000-02-29|0.0|False"_s}));
    }

    // shapelib itself opens only names ending in .dbf or .DBF.
    void anyFileNameOpens_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("mixed case") << QStringLiteral("reestr.Dbf");
        QTest::newRow("no extension") << QStringLiteral("REESTR");
        QTest::newRow("other extension") << QStringLiteral("reestr.txt");
        QTest::newRow("dots and Cyrillic") << QStringLiteral("реестр.2024.01.dbf");
    }
    void anyFileNameOpens() {
        QFETCH(QString, name);
        formats::DbfReader r(write(name));
        QVERIFY(r.read(0));
        QCOMPARE(r.value(0).toString(), QStringLiteral("ЁЛКИН ПЁТР ИЛЬИЧ"));
    }

    void unreadableFilesRefused_data() {
        QTest::addColumn<int>("cut");                // bytes taken off the end
        QTest::addColumn<QByteArray>("replacement"); // the whole file instead, when not empty
        QTest::addColumn<QString>("why");
        QTest::newRow("truncated record") << 20 << QByteArray() << QStringLiteral("короче");
        // In the standard layout (a 32-byte header, 32 bytes per field and a terminator), the
        // header is 193 bytes. Three 67-byte records and the end mark bring the file to 395 bytes.
        // Cutting 301 leaves 94 bytes, which ends inside the header.
        QTest::newRow("truncated header") << 300 << QByteArray() << QStringLiteral("DBF");
        QTest::newRow("not a table") << 0 << QByteArray("Фамилия;Имя\nИванов;Иван\n")
                                     << QStringLiteral("DBF");
        // An empty replacement still takes the else branch, so the file is left with zero bytes.
        QTest::newRow("empty file") << 0 << QByteArray("") << QStringLiteral("DBF");
    }
    void unreadableFilesRefused() {
        QFETCH(int, cut);
        QFETCH(QByteArray, replacement);
        QFETCH(QString, why);
        const QString path = write(QStringLiteral("bad.dbf"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        if (cut > 0)
            QVERIFY(f.resize(f.size() - 1 - cut)); // the end-of-file mark and `cut` bytes more
        else {
            QVERIFY(f.resize(0));
            f.write(replacement);
        }
        f.close();
        // The constructor itself must refuse the file. Its message must contain the expected word,
        // and on failure the actual message is printed.
        try {
            formats::DbfReader r(path);
            QFAIL("opened");
        } catch (const formats::DbfError& e) {
            QVERIFY2(e.message().contains(why), qPrintable(e.message()));
        }
        // A file that does not exist is refused the same way.
        QVERIFY_THROWS_EXCEPTION(formats::DbfError,
                                 formats::DbfReader(m_dir.filePath(QStringLiteral("none.dbf"))));
    }

    void valuesNotOfTheirTypeRefused_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("letters in a number") << 1 << QByteArray("12x");
        QTest::newRow("a fraction in a whole number") << 1 << QByteArray("12.5");
        QTest::newRow("overflow stars") << 1 << QByteArray("*******");
        // Twenty digits exceed 9223372036854775807, so the NUMBER width is raised to 20 below to
        // make room for the text.
        QTest::newRow("beyond 64 bits") << 1 << QByteArray("99999999999999999999");
        // Month 13 and day 45 do not exist.
        QTest::newRow("no such day") << 2 << QByteArray("20231345");
        QTest::newRow("letters in a fraction") << 3 << QByteArray("1.2.3");
    }
    void valuesNotOfTheirTypeRefused() {
        QFETCH(int, field);
        QFETCH(QByteArray, text);
        QList<DbfFieldSpec> fields = kFields;
        fields[1].width = 20;
        QVariantList row{QStringLiteral("Х"), 1, QDate(2000, 1, 1), 1.0, true};
        row[field] = text;
        formats::DbfReader r(write(QStringLiteral("values.dbf"), fields, {row}));
        // The record itself reads as live; only the bad field must throw.
        QVERIFY(r.read(0));
        try {
            r.value(field);
            QFAIL("read");
        } catch (const formats::DbfError& e) {
            QVERIFY2(e.message().contains(r.fields()[field].name), qPrintable(e.message()));
        }
        // A refused field leaves the record readable: the other fields still come back.
        QCOMPARE(r.value(0).toString(), QStringLiteral("Х"));
    }
};

QTEST_GUILESS_MAIN(TstDbf)
#include "tst_dbf.moc"
