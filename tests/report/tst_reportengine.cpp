// The report engine without a database: the form file, expressions, the layout of groups and
// pages, and the files it writes read back by independent readers.
#include "report/Export.h"
#include "report/Expression.h"
#include "report/FormXml.h"
#include "report/Layout.h"
#include "report/Render.h"
#include "report/ReportError.h"

#include <QDate>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

// Builds a text object at horizontal offset x with width w. Its top is 0 because the object's rect
// is placed relative to its band, as tallBands shows by moving tops inside one band. The height
// defaults to one 6-high line, like the bands below.
ReportObject text(double x, double w, const QString& t, double h = 6) {
    ReportObject o;
    o.rect = QRectF(x, 0, w, h);
    o.text = t;
    return o;
}

// Assembles a band of the given type and height. Only the group header passes a condition here:
// the expression whose value splits the rows into groups. Every other band gets an empty one.
Band band(BandType type, double height, QList<ReportObject> objects, const QString& condition = {}) {
    Band b;
    b.type = type;
    b.height = height;
    b.condition = condition;
    b.objects = std::move(objects);
    return b;
}

// Vaccinations grouped by infection, with a count and a sum of doses per group and in all.
Form groupedForm() {
    Form f;
    f.title = QStringLiteral("Прививки по инфекциям");
    // Tests below reach into this list by index. Band 0 is the report title; band 3 is the master
    // data, with the name at object 1 and the dose at object 2. Reordering the bands or their
    // objects breaks those tests.
    f.bands = {
        band(BandType::ReportTitle, 10, {text(0, 190, QStringLiteral("Прививки с [Начало] по [Конец]"))}),
        band(BandType::PageHeader, 6,
             {text(0, 100, QStringLiteral("Ф.И.О.")), text(100, 40, QStringLiteral("Доза"))}),
        band(BandType::GroupHeader, 6, {text(0, 190, QStringLiteral("Инфекция: [frDS.\"NAMEINF\"]"))},
             QStringLiteral("frDS.\"NAMEINF\"")),
        band(BandType::MasterData, 6,
             {text(0, 10, QStringLiteral("[LINE]")), text(10, 90, QStringLiteral("[frDS.\"FIO\"]")),
              text(100, 40, QStringLiteral("[frDS.DOZA]"))}),
        band(BandType::GroupFooter, 6,
             {text(0, 100, QStringLiteral("Итого [frDS.NAMEINF]: [COUNT()]")),
              text(100, 40, QStringLiteral("[SUM(frDS.DOZA)]"))}),
        band(BandType::Summary, 6, {text(0, 100, QStringLiteral("Всего: [COUNT()] доз [SUM(frDS.DOZA)]"))}),
        band(BandType::PageFooter, 6, {text(0, 190, QStringLiteral("Страница [PAGE] из [TOTALPAGES]"))}),
    };
    // Gives the dose field one decimal, so each 0.5 dose prints as 0,5 with the decimal comma the
    // checks expect. The sums in the footers carry no format of their own.
    f.bands[3].objects[2].format = QStringLiteral("0.0");
    return f;
}

// Adds rows group by group in the order given, numbering names across all groups from 1, each with
// a dose of 0.5. With {A,3},{B,95}, the names run 1 to 3 under A and 4 to 98 under B.
MemoryTable vaccinations(const QList<std::pair<QString, int>>& groups) {
    MemoryTable t({QStringLiteral("NAMEINF"), QStringLiteral("FIO"), QStringLiteral("DOZA")});
    int n = 0;
    for (const auto& [inf, count] : groups)
        for (int i = 0; i < count; ++i)
            t.addRow({inf, QStringLiteral("ЁЛКИН ПЁТР %1").arg(++n), 0.5});
    return t;
}

// Registers the table under the frDS name that the form's expressions use. Also sets the two dates
// that the title's [Начало] and [Конец] fill in, which print as 01.03.2007 and 31.03.2007.
ReportInputs inputs(const DataTable& t) {
    ReportInputs in;
    in.addTable(QStringLiteral("frDS"), t);
    in.setVariable(QStringLiteral("Начало"), QDate(2007, 3, 1));
    in.setVariable(QStringLiteral("Конец"), QDate(2007, 3, 31));
    return in;
}

// Starts the program and waits up to 60 seconds. ok holds only for a normal exit with code 0; a
// program that never starts also leaves it false. Standard error is logged on failure, but
// standard output is returned either way, so callers must check ok first.
QString run(const QString& program, const QStringList& args, bool* ok) {
    QProcess p;
    p.start(program, args);
    *ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!*ok)
        qWarning() << p.readAllStandardError();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Fixed context for the expression tests. The dataset name is ignored and only FIO, in any letter
// case, is a field, giving Иванов. Only Дата is a variable, giving 1 March 2007. Aggregates give
// an invalid value, and the found flag tells the evaluator whether a name exists at all.
struct ExprContext : EvalContext {
    QVariant field(const QString&, const QString& name, bool& found) const override {
        found = name.compare(QLatin1String("FIO"), Qt::CaseInsensitive) == 0;
        return found ? QVariant(QStringLiteral("Иванов")) : QVariant();
    }
    QVariant variable(const QString& name, bool& found) const override {
        found = name == QStringLiteral("Дата");
        return found ? QVariant(QDate(2007, 3, 1)) : QVariant();
    }
    QVariant aggregate(Aggregate, const ExprNode*) const override { return {}; }
};

} // namespace

class TstReportEngine : public QObject {
    Q_OBJECT
private slots:
    // Sets landscape, a dataset whose query holds &, < and quotes, a font, alignment, frame flags,
    // a fill and a text with edge spaces, a line break, quotes and brackets. Escaping and
    // whitespace must all survive the XML. Comparing the second serialisation byte for byte also
    // requires the writing to be deterministic.
    void formReadsBackIntoTheSameBytes() {
        Form f = groupedForm();
        f.landscape = true;
        f.datasets = {{QStringLiteral("Люди"), QStringLiteral("select * from PeopleV where ID < 5 & 'a<b'")}};
        f.bands[0].objects[0].font = {QStringLiteral("DejaVu Serif"), 14, true, false, true};
        f.bands[0].objects[0].align = Qt::AlignHCenter | Qt::AlignVCenter;
        f.bands[0].objects[0].frame = FrameLeft | FrameBottom;
        f.bands[0].objects[0].fill = QColor(QStringLiteral("#ffeedd"));
        f.bands[0].objects[0].text = QStringLiteral("  две строки\nи «кавычки» \"[Дата]\"  ");
        const QByteArray bytes = formToXml(f);
        const Form back = formFromXml(bytes);
        QVERIFY(back == f);
        QCOMPARE(formToXml(back), bytes);
    }

    // A form cut short is reported with the same message as garbage or a foreign root element. The
    // known root with version 7 gets its own message about a newer version.
    void unreadableFormsAreRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("garbage") << QByteArray("\x01\x02 not a form") << QStringLiteral("не является формой");
        QTest::newRow("other root") << QByteArray("<?xml version=\"1.0\"?><report version=\"1\"/>")
                                    << QStringLiteral("не является формой");
        QTest::newRow("newer") << QByteArray("<?xml version=\"1.0\"?><torvelinReport version=\"7\"/>")
                               << QStringLiteral("более новой версией");
        QTest::newRow("cut short") << formToXml(groupedForm()).left(300)
                                   << QStringLiteral("не является формой");
    }
    // Only a fragment of the message is matched, so the wording around it may change. The real
    // message is printed when the fragment is missing.
    void unreadableFormsAreRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        try {
            formFromXml(bytes);
            QFAIL("the form was read");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    void expressions_data() {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("shown");
        // Precedence: 2 * 3 and 4 / 2 bind first, so 1 + 6 - 2 gives 5.
        QTest::newRow("arithmetic") << "1 + 2 * 3 - 4 / 2"
                                    << "5";
        // FIO comes from the context as Иванов and is upper-cased. COPY takes 3 characters from
        // position 2, counting from 1, so абвгд gives бвг.
        QTest::newRow("text") << "'Ф: ' + UPPER(FIO) + ' ' + COPY('абвгд', 2, 3)"
                              << "Ф: ИВАНОВ бвг";
        // The condition is true whichever way AND and OR bind, and a plain 0 is accepted as a
        // logical operand.
        QTest::newRow("compare and logic") << "IF((2 > 1) AND NOT (1 = 2) OR 0, 'да', 'нет')"
                                           << "да";
        QTest::newRow("date format") << "FORMAT(Дата, 'MM.yyyy')"
                                     << "03.2007";
        // Subtracting a number from a date moves it by days: 1 March 2007 less one is 28 February,
        // since 2007 is not a leap year. A bare date prints as dd.MM.yyyy.
        QTest::newRow("date arithmetic") << "Дата - 1"
                                         << "28.02.2007";
        // A space in the pattern groups thousands, and the fraction is rounded to two places with
        // a decimal comma, so 1234567.891 becomes 1 234 567,89.
        QTest::newRow("number format") << "FORMAT(1234567.891, '# ##0.00')"
                                       << "1 234 567,89";
        // The percent sign multiplies by 100 first, so 0.955 becomes 95.5, printed with one
        // decimal as 95,5%.
        QTest::newRow("percent") << "FORMAT(0.955, '0.0%')"
                                 << "95,5%";
        // Division by zero yields an empty result instead of an exception.
        QTest::newRow("division by zero") << "1 / 0"
                                          << "";
        // YEAR of the context date is 2007, and MONTH reads the ISO text 2007-05-06 as 5, so the
        // sum is 2012.
        QTest::newRow("year") << "YEAR(Дата) + MONTH('2007-05-06')"
                              << "2012";
        // Counts full years from 2 March 2000 to 1 March 2007. The birthday is still a day away,
        // so the result is 6, not 7.
        QTest::newRow("age") << "YEARSOLD('2000-03-02', Дата)"
                             << "6";
    }
    void expressions() {
        QFETCH(QString, expr);
        QFETCH(QString, shown);
        // An empty format leaves formatValue to its default display for each value type.
        QCOMPARE(formatValue(Expression::parse(expr).evaluate(ExprContext{}), QString()), shown);
    }

    // A dangling operator, an unknown function, an unclosed string and an unclosed bracket must
    // each fail at parse time. The message must quote the expression.
    void wrongExpressionsAreNamed() {
        for (const QString& bad : {QStringLiteral("1 +"), QStringLiteral("FOO(1)"), QStringLiteral("'open"),
                                   QStringLiteral("(1")}) {
            try {
                Expression::parse(bad);
                QFAIL(qPrintable(bad));
            } catch (const ReportError& e) {
                QVERIFY2(e.message().contains(bad), qPrintable(e.message()));
            }
        }
        Form f = groupedForm();
        // A field the table lacks is refused when the report is built against the data.
        f.bands[3].objects[1].text = QStringLiteral("[frDS.\"NOSUCH\"]");
        const MemoryTable t = vaccinations({{QStringLiteral("Корь"), 1}});
        QVERIFY_THROWS_EXCEPTION(ReportError, buildReport(f, inputs(t)));
    }

    // Every row once, in order, across pages; the groups' totals and the page count right.
    void groupsTotalsAndPages() {
        // 3 + 95 + 1 = 99 rows, named 1 to 99. At 6 units a row, the 95-row group alone is 570
        // high, more than the 297-high page.
        const MemoryTable t = vaccinations({{QStringLiteral("Гепатит B"), 3},
                                            {QStringLiteral("Корь"), 95},
                                            {QStringLiteral("Полиомиелит"), 1}});
        const PreparedReport r = buildReport(groupedForm(), inputs(t));
        const QStringList all = r.texts();
        QVERIFY(r.pageCount() >= 3);
        for (int i = 1; i <= 99; ++i)
            QCOMPARE(all.count(QStringLiteral("ЁЛКИН ПЁТР %1").arg(i)), 1);
        // Rows 40 and 41 both lie inside the 95-row group, so this checks that rows keep their
        // order within a group.
        QVERIFY(all.indexOf(QStringLiteral("ЁЛКИН ПЁТР 40")) < all.indexOf(QStringLiteral("ЁЛКИН ПЁТР 41")));
        QVERIFY(all.contains(QStringLiteral("Итого Гепатит B: 3")));
        QVERIFY(all.contains(QStringLiteral("Итого Корь: 95")));
        // The middle group's dose sum is 95 × 0.5 = 47.5, standing alone in the footer's second
        // object. The grand total is 99 × 0.5 = 49.5.
        QVERIFY(all.contains(QStringLiteral("47,5")));
        QVERIFY(all.contains(QStringLiteral("Итого Полиомиелит: 1")));
        QVERIFY(all.contains(QStringLiteral("Всего: 99 доз 49,5")));
        QVERIFY(all.contains(QStringLiteral("0,5")));
        QVERIFY(all.contains(QStringLiteral("Прививки с 01.03.2007 по 31.03.2007")));
        // The page header repeats on every page, so its column title appears exactly once per
        // page.
        QCOMPARE(all.count(QStringLiteral("Ф.И.О.")), r.pageCount());
        for (int p = 1; p <= r.pageCount(); ++p)
            QVERIFY(all.contains(QStringLiteral("Страница %1 из %2").arg(p).arg(r.pageCount())));
        // No band runs past the page footer's top.
        const double limit = 297 - 10 - 6 + 0.01;
        for (const PreparedPage& p : r.pages)
            for (const PlacedItem& i : p.items)
                if (i.bandType != BandType::PageFooter)
                    QVERIFY(i.rect.bottom() <= limit);
    }

    // The first pages alone are the whole report's first pages, but for the number of pages they
    // cannot know yet; a report no longer than asked comes whole.
    void firstPagesAlone_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("whole");
        // 3 + 95 rows run over several pages, so asking for one or two stops early. 3 + 5 rows fit
        // on one page, so asking for one or three yields the complete report.
        QTest::newRow("first of many") << 95 << 1 << false;
        QTest::newRow("two of many") << 95 << 2 << false;
        QTest::newRow("all it has") << 5 << 1 << true;
        QTest::newRow("more than it has") << 5 << 3 << true;
    }
    void firstPagesAlone() {
        QFETCH(int, rows);
        QFETCH(int, asked);
        QFETCH(bool, whole);
        const MemoryTable t =
            vaccinations({{QStringLiteral("Гепатит B"), 3}, {QStringLiteral("Корь"), rows}});
        const PreparedReport all = buildReport(groupedForm(), inputs(t));
        // Built separately from the full report; matching the two shows that stopping early does
        // not change the layout of the pages produced.
        const PreparedReport first = buildFirstPages(groupedForm(), inputs(t), asked);
        QCOMPARE(first.complete, whole);
        // An incomplete report has exactly the pages asked for; a complete one has as many pages
        // as the full build.
        QCOMPARE(first.pageCount(), whole ? all.pageCount() : asked);
        for (int p = 0; p < first.pageCount(); ++p) {
            const auto& expected = all.pages[size_t(p)].items;
            const auto& got = first.pages[size_t(p)].items;
            QCOMPARE(got.size(), expected.size());
            for (size_t i = 0; i < got.size(); ++i) {
                QCOMPARE(got[i].rect, expected[i].rect);
                const QString footer = QStringLiteral("Страница %1 из ").arg(p + 1);
                // Only the page footer differs when the report stops early. Its total is unknown
                // then, so it reads the page number, then из followed by an ellipsis instead of
                // the count.
                QCOMPARE(got[i].text, whole || !expected[i].text.startsWith(footer)
                                          ? expected[i].text
                                          : footer + QStringLiteral("…"));
            }
        }
    }

    void emptyDataset() {
        const MemoryTable t = vaccinations({});
        // With no rows, both the count and the sum print as 0. No group footer appears, and one
        // page still carries the title, summary and page footer.
        const PreparedReport r = buildReport(groupedForm(), inputs(t));
        QCOMPARE(r.pageCount(), 1);
        const QStringList all = r.texts();
        QVERIFY(all.contains(QStringLiteral("Всего: 0 доз 0")));
        // The texts are joined so that Итого is caught even inside a longer string, which an exact
        // list match would miss.
        QVERIFY(!all.join(QLatin1Char(' ')).contains(QStringLiteral("Итого")));
        QVERIFY(all.contains(QStringLiteral("Страница 1 из 1")));
    }

    // A stretching band moves whole to the next page; a band taller than a page is cut, each
    // object printed once.
    void tallBands() {
        Form f = groupedForm();
        // Lets the name field grow with its text, so master-data rows differ in height.
        f.bands[3].objects[1].stretch = true;
        MemoryTable t({QStringLiteral("NAMEINF"), QStringLiteral("FIO"), QStringLiteral("DOZA")});
        for (int i = 0; i < 30; ++i)
            t.addRow(
                {QStringLiteral("Корь"), QStringLiteral("ДЛИННОЕ ИМЯ %1 ").arg(i).repeated(i % 7 + 1), 1});
        const PreparedReport r = buildReport(f, inputs(t));
        for (const PreparedPage& p : r.pages)
            for (const PlacedItem& i : p.items)
                if (i.bandType == BandType::MasterData)
                    QVERIFY(i.rect.bottom() <= 297 - 16 + 0.01);

        Form tall;
        // A 600-high summary band holding ten 6-high objects, one every 60 units. It has no
        // header, footer or other band around it, and is built below without data.
        Band b = band(BandType::Summary, 600, {});
        for (int i = 0; i < 10; ++i) {
            ReportObject o = text(0, 50, QStringLiteral("кусок %1").arg(i));
            o.rect.moveTop(i * 60);
            b.objects.append(o);
        }
        tall.bands = {b};
        const PreparedReport rt = buildReport(tall, ReportInputs{});
        // The bounds checked below give a printable height of 287 - 10 = 277. Since 600 exceeds
        // two such heights, the band runs onto a third page.
        QCOMPARE(rt.pageCount(), 3);
        const QStringList all = rt.texts();
        for (int i = 0; i < 10; ++i)
            QCOMPARE(all.count(QStringLiteral("кусок %1").arg(i)), 1);
        for (const PreparedPage& p : rt.pages)
            for (const PlacedItem& i : p.items)
                QVERIFY(i.rect.top() >= 10 && i.rect.bottom() <= 287 + 0.01);
    }

    void chartAndCrossTab() {
        Form f;
        ReportObject chart;
        chart.kind = ObjectKind::Chart;
        chart.rect = QRectF(0, 0, 150, 60);
        // The chart's text is the label expression and expr2 is the value expression; the cross
        // table below uses the same pair.
        chart.text = QStringLiteral("frDS.NAMEINF");
        chart.expr2 = QStringLiteral("frDS.DOZA");
        ReportObject cross;
        cross.kind = ObjectKind::CrossTab;
        cross.rect = QRectF(0, 62, 150, 6);
        cross.text = QStringLiteral("frDS.NAMEINF");
        cross.expr2 = QStringLiteral("frDS.DOZA * 2");
        f.bands = {band(BandType::Summary, 70, {chart, cross})};
        const MemoryTable t = vaccinations({{QStringLiteral("Корь"), 4}, {QStringLiteral("Гепатит B"), 2}});
        const PreparedReport r = buildReport(f, inputs(t));
        const PlacedItem* c = nullptr;
        for (const PlacedItem& i : r.pages[0].items)
            if (i.chart)
                c = &i;
        QVERIFY(c);
        // Labels keep the order in which values first appear in the data, Корь before Гепатит B.
        // Each value is that label's dose sum: 4 × 0.5 = 2 and 2 × 0.5 = 1.
        QCOMPARE(c->chart->labels, QStringList({QStringLiteral("Корь"), QStringLiteral("Гепатит B")}));
        QCOMPARE(c->chart->values, QList<double>({2.0, 1.0}));
        const QList<ExportRow> rows = reportRows(r);
        QCOMPARE(rows.size(), 4); // header, two infections, totals
        // The cross table lists Гепатит B first although the data start with Корь. Its value is 2
        // × 0.5 × 2 = 2.
        QCOMPARE(rows[1][0].text, QStringLiteral("Гепатит B"));
        QCOMPARE(rows[1][1].text, QStringLiteral("2"));
        // The total over all six rows is 6 × 0.5 × 2 = 6.
        QCOMPARE(rows[3][2].text, QStringLiteral("6"));
    }

    void pdfReadsBack() {
        const MemoryTable t = vaccinations({{QStringLiteral("Корь"), 120}});
        const PreparedReport r = buildReport(groupedForm(), inputs(t));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("отчет.pdf"));
        exportReport(r, path, QStringLiteral("Прививки"));
        bool ok = false;
        const QString pdf =
            run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}, &ok);
        QVERIFY(ok);
        QCOMPARE(pdf.count(QLatin1Char('\f')), r.pageCount());
        QVERIFY(pdf.contains(QStringLiteral("ЁЛКИН ПЁТР 120")));
        QVERIFY(pdf.contains(QStringLiteral("Итого Корь: 120")));
        // On the last page, both numbers equal the page count.
        QVERIFY(pdf.contains(QStringLiteral("Страница %1 из %1").arg(r.pageCount())));
        // A path under a missing directory must raise ReportError.
        QVERIFY_THROWS_EXCEPTION(ReportError, exportReport(r, dir.filePath(QStringLiteral("нет/отчет.pdf"))));
    }

    // The spreadsheets, CSV and HTML read back by readers that are not ours.
    void exportsReadBack() {
        MemoryTable t({QStringLiteral("NAME"), QStringLiteral("N")});
        // A semicolon and quotes inside text exercise CSV quoting; the null qlonglong below
        // exercises an empty cell.
        t.addRow({QStringLiteral("Корь; краснуха"), 3});
        t.addRow({QStringLiteral("Гепатит \"B\""), 2.5});
        t.addRow({QStringLiteral("Паротит"), QVariant(QMetaType::fromType<qlonglong>())}); // empty, not 0
        QTemporaryDir dir;
        bool ok = false;
        const QString xls = dir.filePath(QStringLiteral("a.xls")),
                      xlsx = dir.filePath(QStringLiteral("a.xlsx"));
        exportTable(t, ExportFormat::Xls, xls);
        exportTable(t, ExportFormat::Xlsx, xlsx);
        // xlrd returns every number as a float, so 3 reads back as 3.0. The empty cell prints as
        // an empty string after the separator.
        const QString readXls =
            run(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys,xlrd\ns=xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                                "for r in range(s.nrows): print('|'.join(str(v) for v in s.row_values(r)))"),
                 xls},
                &ok);
        QVERIFY(ok);
        QCOMPARE(readXls, QStringLiteral("NAME|N\nКорь; краснуха|3.0\nГепатит \"B\"|2.5\nПаротит|\n"));
        // The workbook's sheet and shared strings, read with the standard library alone.
        const QString readXlsx =
            run(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral(
                     "import sys,zipfile,xml.etree.ElementTree as E\nz=zipfile.ZipFile(sys.argv[1])\n"
                     "ns={'m':'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}\n"
                     "ss=[''.join(t.text or '' for t in si.iter('{%s}t'%ns['m'])) for si in "
                     "E.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si',ns)]\n"
                     "for row in E.fromstring(z.read('xl/worksheets/sheet1.xml')).iter('{%s}row'%ns['m']):\n"
                     " out=[]\n for c in row.findall('m:c',ns):\n  v=c.find('m:v',ns).text\n"
                     "  out.append(ss[int(v)] if c.get('t')=='s' else v)\n print('|'.join(out))"),
                 xlsx},
                &ok);
        QVERIFY(ok);
        // In the xlsx, the null value leaves no cell in its row, since the script would fail on a
        // cell without a value; so the row prints as just Паротит. The integer 3 is stored as 3.
        QCOMPARE(readXlsx, QStringLiteral("NAME|N\nКорь; краснуха|3\nГепатит \"B\"|2.5\nПаротит\n"));

        const QString csv = dir.filePath(QStringLiteral("a.csv"));
        exportTable(t, ExportFormat::Csv, csv);
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Fields are separated by semicolons and lines end in CRLF. A field holding the separator
        // or a quote is quoted, with inner quotes doubled, and 2.5 is written as 2,5. There is no
        // byte-order mark, which fromUtf8 would keep and the comparison would reject.
        QCOMPARE(
            QString::fromUtf8(f.readAll()),
            QStringLiteral("NAME;N\r\n\"Корь; краснуха\";3\r\n\"Гепатит \"\"B\"\"\";2,5\r\nПаротит;\r\n"));

        // A table with columns but no rows is refused, and no file may be left behind.
        MemoryTable none({QStringLiteral("NAME")});
        const QString empty = dir.filePath(QStringLiteral("empty.csv"));
        try {
            exportTable(none, ExportFormat::Csv, empty);
            QFAIL("an empty result was written");
        } catch (const ReportError& e) {
            QVERIFY(e.message().contains(QStringLiteral("не вернул ни одной строки")));
        }
        QVERIFY(!QFile::exists(empty));
        // Unwritable destinations raise ReportError for the zipped format and the text format
        // alike.
        QVERIFY_THROWS_EXCEPTION(
            ReportError, exportTable(t, ExportFormat::Xlsx, dir.filePath(QStringLiteral("нет/a.xlsx"))));
        QVERIFY_THROWS_EXCEPTION(
            ReportError, exportTable(t, ExportFormat::Csv, dir.filePath(QStringLiteral("нет/a.csv"))));
    }
};

QTEST_MAIN(TstReportEngine)
#include "tst_reportengine.moc"
