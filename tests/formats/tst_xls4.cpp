// The Excel 4.0 worksheet read back by an independent reader (Debian's python3-xlrd).
#include "formats/Xls4Writer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TstXls4 : public QObject {
    Q_OBJECT

    static QString readBack(const QString& path) {
        // The script prints xlrd's BIFF version, the row and column counts, then each row's values
        // joined by '|'. A non-zero exit returns the Python error text instead, so a failed
        // comparison shows why.
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys,xlrd\n"
                                "b=xlrd.open_workbook(sys.argv[1])\n"
                                "s=b.sheet_by_index(0)\n"
                                "print(b.biff_version, s.nrows, s.ncols)\n"
                                "for r in range(s.nrows):\n"
                                "  print('|'.join(str(v) for v in s.row_values(r)))\n"),
                 path});
        p.waitForFinished(30000);
        if (p.exitCode() != 0)
            return QStringLiteral("ERROR: ") + QString::fromUtf8(p.readAllStandardError());
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private slots:
    // A skip in initTestCase skips every test of the class, including the one that never runs
    // Python.
    void initTestCase() {
        if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
            QSKIP("Debian's python3 with xlrd is not installed");
    }

    void cyrillicTextAndNumbersReadBack() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ExpGrid.xls"));
        formats::Xls4Writer w;
        w.setColumnWidth(0, 30);
        w.addText(0, 0, QStringLiteral("Ф.И.О. пациента"));
        w.addText(0, 1, QStringLiteral("№ полиса"));
        w.addText(1, 0, QStringLiteral("ЁЛКИН ИВАН ПЕТРОВИЧ"));
        w.addNumber(1, 1, 123456);
        w.addText(2, 0, QStringLiteral("Участок 5 (Всего: 2 чел.)"));
        w.addText(3, 1, QStringLiteral("日本")); // outside 1251
        QVERIFY(w.save(path));
        // lines.value returns an empty string for a missing line, so short output fails a
        // comparison instead of crashing.
        const QStringList lines = readBack(path).split(QLatin1Char('\n'));
        // xlrd reports BIFF4 as 40. The highest cell, at row 3 and column 1, gives 4 rows and 2
        // columns.
        QCOMPARE(lines.value(0), QStringLiteral("40 4 2"));
        QCOMPARE(lines.value(1), QStringLiteral("Ф.И.О. пациента|№ полиса"));
        // xlrd returns every number as a float, hence the ".0".
        QCOMPARE(lines.value(2), QStringLiteral("ЁЛКИН ИВАН ПЕТРОВИЧ|123456.0"));
        QCOMPARE(lines.value(3), QStringLiteral("Участок 5 (Всего: 2 чел.)|"));
        // Each of the two characters that code page 1251 cannot hold comes back as '?'.
        QCOMPARE(lines.value(4), QStringLiteral("|??"));
    }

    void unwritableFileIsReportedInRussian() {
        formats::Xls4Writer w;
        w.addText(0, 0, QStringLiteral("x"));
        QString error;
        // A missing directory makes save return false and put the message into error.
        QVERIFY(!w.save(QStringLiteral("/nonexistent-dir/ExpGrid.xls"), &error));
        QVERIFY(error.startsWith(QStringLiteral("Не удалось записать файл")));
    }
};

QTEST_GUILESS_MAIN(TstXls4)
#include "tst_xls4.moc"
