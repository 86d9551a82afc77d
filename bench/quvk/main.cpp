// The patient list's dataset over a registry of 100,000 persons with no condition: the time to
// open it and walk every row reading every field, and the peak memory, beside the sqlite3 shell
// running the same statement on the same file. Goal: within 2x of the shell and under 300 MB.
//   bench_quvk [PERSONS]
#include "BenchSupport.h"
#include "data/Dataset.h"
#include "data/RunValues.h"
#include "data/TdmS.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace {

// The list statement without a condition: its first two lines and the order.
QStringList plainList(const data::Dataset& quVk) {
    return {quVk.sql().value(0), quVk.sql().value(1), QStringLiteral("ORDER BY FIO")};
}

int walk(const QString& file) {
    auto c = bench::openRegistry(file);
    data::RunValues run = data::RunValues::atStart(QDate::currentDate());
    data::TdmS tdm(*c, run);
    data::Dataset& quVk = tdm.quVk();
    quVk.setSql(plainList(quVk));
    QElapsedTimer t;
    t.start();
    quVk.open();
    const double opened = t.nsecsElapsed() / 1e6;
    qint64 cells = 0;
    const int fields = quVk.fieldCount();
    for (quVk.first(); !quVk.eof(); quVk.next()) {
        for (int f = 0; f < fields; ++f)
            cells += quVk.value(f).isNull() ? 0 : 1;
    }
    bench::report(QStringLiteral("ms"), t.nsecsElapsed() / 1e6);
    bench::report(QStringLiteral("open_ms"), opened);
    bench::report(QStringLiteral("rows"), quVk.recordCount());
    bench::report(QStringLiteral("cells"), cells);
    bench::report(QStringLiteral("peak_mb"), bench::peakMegabytes());
    bench::report(QStringLiteral("statement"), quVk.statementText().simplified());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.value(0) == QLatin1String("--walk"))
            return walk(args.value(1));
        const int persons = args.value(0, QStringLiteral("100000")).toInt();
        const QString file = bench::demoFile(persons);
        // The first reading warms the file's pages, as the shell's first run would.
        bench::measureInChild({QStringLiteral("--walk"), file});
        const auto m = bench::measureInChild({QStringLiteral("--walk"), file});
        if (m.contains(QStringLiteral("error"))) {
            bench::line(m.value(QStringLiteral("error")));
            return 1;
        }
        const double ms = m.value(QStringLiteral("ms")).toDouble();
        const double shell = bench::shellMilliseconds(file, m.value(QStringLiteral("statement")));
        bench::line(QStringLiteral("quVk, no condition, %1 persons (%2 rows read):")
                        .arg(persons)
                        .arg(m.value(u"rows"_s)));
        bench::line(
            QStringLiteral(
                "  open and walk every row: %1 ms (open %2 ms), peak memory %3 MB (goal under 300 MB)")
                .arg(ms, 0, 'f', 0)
                .arg(m.value(u"open_ms"_s).toDouble(), 0, 'f', 0)
                .arg(m.value(u"peak_mb"_s).toDouble(), 0, 'f', 0));
        if (shell > 0)
            bench::line(QStringLiteral("  sqlite3 shell, same statement: %1 ms; ratio %2 (goal within 2x)")
                            .arg(shell, 0, 'f', 0)
                            .arg(ms / shell, 0, 'f', 2));
        else
            bench::line(QStringLiteral("  sqlite3 shell: not available or failed"));
    } catch (const db::DbError& e) {
        bench::line(e.text());
        return 1;
    }
    return 0;
}
