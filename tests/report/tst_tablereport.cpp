// A printed list is laid out into pages without losing or repeating rows, and its PDF reads back
// with the title, the column headers, the rows, the group rows and the footer.
#include "report/TableReport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

// Builds one group row followed by the data rows, so rows.size() is persons + 1 and even an empty
// list has one row. Card numbers start at 1000, so 120 persons end at 1119.
TableReport sampleList(int persons) {
    TableReport r;
    r.title = QStringLiteral("Список");
    r.band = QStringLiteral("Данные пациента");
    r.columns = {{QStringLiteral("Ф.И.О."), 220, Qt::AlignLeft},
                 {QStringLiteral("Дата рожд."), 90, Qt::AlignLeft},
                 {QStringLiteral("№ карты"), 70, Qt::AlignRight}};
    r.rows << TableRow::group(0, QStringLiteral("Участок : 1 (Всего: %1 чел.)").arg(persons));
    for (int i = 0; i < persons; ++i)
        r.rows << TableRow::data({QStringLiteral("ЁЛКИН ПЁТР %1").arg(i + 1), QStringLiteral("01.02.1990"),
                                  QString::number(1000 + i)});
    r.footer = QStringLiteral("Всего: %1").arg(persons);
    return r;
}

// Waits up to 30 seconds. ok needs only a finished process with exit code 0; the text is returned
// either way.
QString pdfText(const QString& path, bool* ok) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    *ok = p.waitForFinished(30000) && p.exitCode() == 0;
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TstTableReport : public QObject {
    Q_OBJECT
private slots:
    void pagesHoldEveryRowOnce_data();
    void pagesHoldEveryRowOnce();
    void columnsFillThePageWidth();
    void pdfReadsBack();
    void unwritablePathFails();
};

void TstTableReport::pagesHoldEveryRowOnce_data() {
    QTest::addColumn<int>("persons");
    QTest::newRow("empty list") << 0;
    QTest::newRow("one page") << 5;
    QTest::newRow("many pages") << 250;
}

void TstTableReport::pagesHoldEveryRowOnce() {
    QFETCH(int, persons);
    const TableReport r = sampleList(persons);
    const TableLayout l = layOut(r, QSizeF(2000, 3000), 300);
    QVERIFY(!l.pages.isEmpty());
    QVERIFY(l.pages.first().hasTitle);
    int next = 0;
    int footers = 0;
    for (const TableLayout::Page& p : l.pages) {
        // Each page must start where the previous one ended, so rows are neither skipped nor
        // repeated.
        QCOMPARE(p.firstRow, next);
        next += p.rowCount;
        footers += p.hasFooter ? 1 : 0;
        // Stacks the page's parts: the title only where the page has it, the header on every page,
        // its rows, the footer where present, and the page number line.
        const double height = (p.hasTitle ? l.titleHeight : 0) + l.headerHeight + p.rowCount * l.rowHeight +
                              (p.hasFooter ? l.footerHeight : 0) + l.pageNumberHeight;
        QVERIFY(height <= 3000);
    }
    QCOMPARE(next, int(r.rows.size()));
    // The footer appears on exactly one page, even for the empty list.
    QCOMPARE(footers, 1);
    // 250 rows need more than two pages.
    QVERIFY(persons < 100 || l.pages.size() > 2);
}

void TstTableReport::columnsFillThePageWidth() {
    for (const int width : {10, 2000}) {
        TableReport r = sampleList(1);
        r.columns[0].width = 2 * width;
        r.columns[1].width = width;
        r.columns[2].width = width;
        const TableLayout l = layOut(r, QSizeF(1000, 1400), 96);
        // Requested widths of 20:10:10 or 4000:2000:2000 are both scaled to fill the 1000 width,
        // for example 500, 250 and 250. Column 0 stays twice column 1.
        QVERIFY(qAbs(l.columnWidths.at(0) + l.columnWidths.at(1) + l.columnWidths.at(2) - 1000) < 0.5);
        QVERIFY(qAbs(l.columnWidths.at(0) - 2 * l.columnWidths.at(1)) < 0.01);
    }
}

void TstTableReport::pdfReadsBack() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("список.pdf"));
    const TableReport r = sampleList(120);
    QVERIFY(writePdf(r, path));
    bool ok = false;
    const QString text = pdfText(path, &ok);
    QVERIFY2(ok, "pdftotext failed");
    // The trailing space after ПЁТР 1 keeps it from matching names 10 to 120.
    for (const QString& expected :
         {QStringLiteral("Список"), QStringLiteral("Данные пациента"), QStringLiteral("Дата рожд."),
          QStringLiteral("ЁЛКИН ПЁТР 1 "), QStringLiteral("ЁЛКИН ПЁТР 120"), QStringLiteral("1119"),
          QStringLiteral("(Всего: 120 чел.)"), QStringLiteral("Всего: 120"), QStringLiteral("Страница 1 из")})
        QVERIFY2(text.contains(expected), qPrintable(expected));
    // The headers repeat on every page; the title stands on the first only.
    const int pages = int(text.count(QChar(0x0C)));
    // Pages are counted by form feeds; the column header appearing once per page shows that it
    // repeats.
    QVERIFY(pages >= 2);
    QCOMPARE(int(text.count(QStringLiteral("Дата рожд."))), pages);
    // The title must stand alone on a line exactly once; the anchors stop Список inside other text
    // from counting.
    QCOMPARE(int(text.count(QRegularExpression(QStringLiteral("^\\s*Список\\s*$"),
                                               QRegularExpression::MultilineOption))),
             1);
}

void TstTableReport::unwritablePathFails() {
    QTemporaryDir dir;
    // A missing directory is reported by writePdf returning false rather than by an exception.
    QVERIFY(!writePdf(sampleList(1), dir.filePath(QStringLiteral("нет/такой/папки/a.pdf"))));
}

// Fonts need a GUI application (offscreen in the tests).
QTEST_MAIN(TstTableReport)
#include "tst_tablereport.moc"
