// A report grouped by infection over 100,000 vaccinations of a demo registry, with a count and a
// sum of doses for each infection and in all and "page N of M" on every page: the time until its
// first page is painted (what the preview shows first, before it lays out the rest), the time to
// write the whole PDF, and the peak memory of each. Goals: first page under 1 s, whole PDF under
// 10 s, under 500 MB.
//   bench_report [PERSONS] [ROWS]
#include "BenchSupport.h"
#include "report/Layout.h"
#include "report/Render.h"
#include "report/ReportQuery.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// Builds one framed 8-point text cell that never wraps: it sits at offset x with width w and
// height 5 at the top of its band. format is passed on as given, for example the date pattern
// "dd.MM.yyyy" or "0.0" used below.
report::ReportObject text(double x, double w, const QString& t, const QString& format = {}) {
    report::ReportObject o;
    o.rect = QRectF(x, 0, w, 5);
    o.text = t;
    o.font.size = 8;
    o.format = format;
    o.frame = report::FrameAll;
    o.wordWrap = false;
    return o;
}

// The objects list is moved into the band rather than copied. An empty condition is kept as given.
report::Band band(report::BandType type, double height, QList<report::ReportObject> objects,
                  const QString& condition = {}) {
    report::Band b;
    b.type = type;
    b.height = height;
    b.condition = condition;
    b.objects = std::move(objects);
    return b;
}

// Header and data cells share offsets and widths, so each column lines up: 0+12, 12+60, 72+20,
// 92+20, 112+50, 162+12 and 174+16 end at 190, the width of the full-row cells. The group footer's
// sum cell starts at 162, under the dose column. The group header's condition names NAMEINF, the
// field the query below sorts by first.
report::Form groupedForm() {
    using report::BandType;
    report::Form f;
    f.bands = {
        band(BandType::ReportTitle, 10, {text(0, 190, QStringLiteral("Прививки с [Начало] по [Конец]"))}),
        band(BandType::PageHeader, 5,
             {text(0, 12, QStringLiteral("№")), text(12, 60, QStringLiteral("Ф.И.О.")),
              text(72, 20, QStringLiteral("Дата")), text(92, 20, QStringLiteral("Вид")),
              text(112, 50, QStringLiteral("Препарат")), text(162, 12, QStringLiteral("Доза")),
              text(174, 16, QStringLiteral("Серия"))}),
        band(BandType::GroupHeader, 6, {text(0, 190, QStringLiteral("Инфекция: [frDS.NAMEINF]"))},
             QStringLiteral("frDS.NAMEINF")),
        band(BandType::MasterData, 5,
             {text(0, 12, QStringLiteral("[LINE]")), text(12, 60, QStringLiteral("[frDS.FIO]")),
              text(72, 20, QStringLiteral("[frDS.PRI_DATE]"), QStringLiteral("dd.MM.yyyy")),
              text(92, 20, QStringLiteral("[frDS.NAME]")), text(112, 50, QStringLiteral("[frDS.GRNAME]")),
              text(162, 12, QStringLiteral("[frDS.DOZA]")), text(174, 16, QStringLiteral("[frDS.SERIA]"))}),
        band(BandType::GroupFooter, 6,
             {text(0, 162, QStringLiteral("Итого по инфекции [frDS.NAMEINF]: [COUNT()]")),
              text(162, 28, QStringLiteral("[SUM(frDS.DOZA)]"), QStringLiteral("0.0"))}),
        band(BandType::Summary, 6,
             {text(0, 190, QStringLiteral("Всего прививок: [COUNT()], доз [SUM(frDS.DOZA)]"))}),
        band(BandType::PageFooter, 5, {text(0, 190, QStringLiteral("Страница [PAGE] из [TOTALPAGES]"))}),
    };
    return f;
}

// Runs inside the child process. whole selects the full layout followed by writePdf, otherwise a
// one-page layout followed by painting page 0. The timer starts before the query, so ms covers the
// query, the layout and the output. A DbError is not caught here but in main.
int measure(const QString& file, int rows, bool whole) {
    auto c = bench::openRegistry(file);
    const report::Form form = groupedForm();
    QElapsedTimer t;
    t.start();
    // std::clock counts processor time used by this process, which is why it can differ from the
    // wall-clock timer.
    const std::clock_t cpuStart = std::clock();
    // Sorting by NAMEINF first keeps each infection's rows together for the group bands. A rows
    // value of 0, from a missing or non-numeric argument, yields LIMIT 0.
    const QString sql =
        QStringLiteral("select * from F63V ORDER BY NAMEINF, ID, PRI_DATE LIMIT %1").arg(rows);
    report::ReportData data(
        *c, sql, form,
        {QStringLiteral("bench"), QDate(2000, 1, 1), QDate(2030, 12, 31), QDate::currentDate()});
    // Nanoseconds divided by 1e6 give milliseconds. This covers constructing ReportData, so the
    // query is included.
    const double queried = t.nsecsElapsed() / 1e6;
    // The preview lays out the first page, paints it, and only then the rest.
    const report::PreparedReport r =
        whole ? report::buildReport(form, data.inputs()) : report::buildFirstPages(form, data.inputs(), 1);
    // This reading is cumulative; layout_ms is derived as laidOut − queried.
    const double laidOut = t.nsecsElapsed() / 1e6;
    if (whole) {
        // QTemporaryDir deletes itself at the end of this block, so the PDF's size is read inside
        // it.
        QTemporaryDir dir;
        report::writePdf(r, dir.filePath(QStringLiteral("bench.pdf")));
        bench::report(QStringLiteral("pdf_bytes"),
                      QFileInfo(dir.filePath(QStringLiteral("bench.pdf"))).size());
    } else {
        const QImage first = report::pageImage(r, 0, 96);
        bench::report(QStringLiteral("image"), first.width());
    }
    bench::report(QStringLiteral("ms"), t.nsecsElapsed() / 1e6);
    // The machine may be shared: the processor time shows what the work itself costs.
    bench::report(QStringLiteral("cpu_ms"), double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC);
    bench::report(QStringLiteral("query_ms"), queried);
    bench::report(QStringLiteral("layout_ms"), laidOut - queried);
    // The rows actually fetched, which may be fewer than the LIMIT.
    bench::report(QStringLiteral("rows"), data.frDS().rowCount());
    bench::report(QStringLiteral("pages"), r.pageCount());
    bench::report(QStringLiteral("peak_mb"), bench::peakMegabytes());
    return 0;
}

} // namespace

// The same program acts as parent and child. With --first or --pdf it is the measuring child;
// otherwise it is the parent, with persons defaulting to 5000 and rows to 100000.
int main(int argc, char** argv) {
    // Offscreen lets the benchmark run without a display; a platform the user has already set is
    // left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.value(0) == QLatin1String("--first") || args.value(0) == QLatin1String("--pdf"))
            return measure(args.value(1), args.value(2).toInt(), args.value(0) == QLatin1String("--pdf"));
        const int persons = args.value(0, QStringLiteral("5000")).toInt();
        const QString rows = args.value(1, QStringLiteral("100000"));
        const QString file = bench::demoFile(persons);
        bench::measureInChild({QStringLiteral("--first"), file, rows}); // warms the file's pages
        const auto first = bench::measureInChild({QStringLiteral("--first"), file, rows});
        const auto pdf = bench::measureInChild({QStringLiteral("--pdf"), file, rows});
        // A failed child yields a map holding only "error", so it is checked before any value is
        // read.
        for (const auto& m : {first, pdf})
            if (m.contains(QStringLiteral("error"))) {
                bench::line(m.value(QStringLiteral("error")));
                return 1;
            }
        // Rows come from the first-page child, pages from the PDF child that lays out the whole
        // report.
        bench::line(
            QStringLiteral("Report grouped by infection, %1 vaccination rows of %2 persons, %3 pages:")
                .arg(first.value(u"rows"_s), QString::number(persons), pdf.value(u"pages"_s)));
        // QString::arg fills the lowest-numbered placeholder first, so the five calls bind in
        // order %1 ms, %2 query, %3 layout, %4 peak, %5 processor.
        bench::line(
            QStringLiteral("  first page painted: %1 ms, processor %5 ms (query %2 ms, its layout %3 ms), "
                           "peak %4 MB (goal under 1 s)")
                .arg(first.value(u"ms"_s).toDouble(), 0, 'f', 0)
                .arg(first.value(u"query_ms"_s).toDouble(), 0, 'f', 0)
                .arg(first.value(u"layout_ms"_s).toDouble(), 0, 'f', 0)
                .arg(first.value(u"peak_mb"_s).toDouble(), 0, 'f', 0)
                .arg(first.value(u"cpu_ms"_s).toDouble(), 0, 'f', 0));
        // The placeholders bind %1 ms, %2 file size, %3 peak, %4 processor, %5 layout. Bytes are
        // divided by 1e6 with one decimal, so 2,345,678 bytes prints as 2.3.
        bench::line(QStringLiteral("  whole PDF written: %1 ms, processor %4 ms (layout %5 ms), %2 MB file, "
                                   "peak %3 MB (goals under 10 s, under 500 MB)")
                        .arg(pdf.value(u"ms"_s).toDouble(), 0, 'f', 0)
                        .arg(pdf.value(u"pdf_bytes"_s).toDouble() / 1e6, 0, 'f', 1)
                        .arg(pdf.value(u"peak_mb"_s).toDouble(), 0, 'f', 0)
                        .arg(pdf.value(u"cpu_ms"_s).toDouble(), 0, 'f', 0)
                        .arg(pdf.value(u"layout_ms"_s).toDouble(), 0, 'f', 0));
    } catch (const db::DbError& e) {
        // The child mode also lands here: it prints the error and exits with 1, which its parent
        // reports as a failed measuring process.
        bench::line(e.text());
        return 1;
    }
    return 0;
}
