// How fast the demo registry is made: persons per second for a new embedded registry (and for a
// server registry when RODMI_TEST_PG names one), with the same load the demo verb runs.
//   bench_demo [PERSONS] [FILE]   (100000 persons by default; FILE is kept, a temporary one is not)
#include "BenchSupport.h"
#include "DemoRegistry.h"
#include "db/Connection.h"
#include "db/Registry.h"
#include "db/procedures/Procedures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Writes to stdout and flushes at once, so each result line keeps its place among the progress
// lines that go to stderr, even when both streams are redirected.
void line(const QString& s) {
    std::fputs(qPrintable(s + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Fills the registry behind c with the demo load and returns persons per second. The fixed seed
// and fixed date make every run build the same registry, so figures from different runs and
// engines compare.
double measure(db::Connection& c, int persons) {
    demo::Options o;
    o.persons = persons;
    o.seed = 1;
    o.today = QDate(2026, 12, 1);
    o.progress = [](const QString& s) {
        std::fputs(qPrintable(s + QLatin1Char('\n')), stderr);
    };
    // Only for the embedded engine: syncing to disk is turned off and the page cache raised, so
    // the figure measures the filling rather than the disk. A negative cache_size is read by
    // SQLite as KiB, here 256 MiB.
    if (c.engine() == db::Engine::Sqlite)
        c.execScript({QStringLiteral("PRAGMA synchronous=OFF"), QStringLiteral("PRAGMA cache_size=-262144")});
    QElapsedTimer t;
    t.start();
    const demo::Summary s = demo::fillRegistry(c, o);
    const double sec = t.nsecsElapsed() / 1e9;
    line(QStringLiteral("  %1 persons, %2 calendar rows, %3 vaccinations, %4 register entries in %5 s")
             .arg(s.persons)
             .arg(s.calendarRows)
             .arg(s.vaccinations)
             .arg(s.registerEntries)
             .arg(sec, 0, 'f', 2));
    // Rate from the persons actually made; for example, 100000 persons in 25.00 s gives 4000
    // persons/s.
    return s.persons / sec;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int persons = args.value(0, QStringLiteral("100000")).toInt();
    QTemporaryDir dir;
    const QString file = args.size() > 1 ? args.at(1) : dir.filePath(QStringLiteral("demo.rdb"));
    // Removed first so createRegistry starts on a new file; a FILE given on the command line is
    // overwritten too.
    QFile::remove(file);
    try {
        db::Target t;
        t.engine = db::Engine::Sqlite;
        t.file = file;
        auto c = db::Connection::open(t, {}, true);
        db::createRegistry(*c);
        line(QStringLiteral("demo registry, embedded file, %1 persons:").arg(persons));
        const double rate = measure(*c, persons);
        // The million-person estimate is 1e6 / rate / 60; at 4000 persons/s that is 250 s, printed
        // as 4 min.
        line(QStringLiteral(
                 "  embedded: %1 persons/s, a million persons in about %2 min (goal: minutes, not hours)")
                 .arg(rate, 0, 'f', 0)
                 .arg(1e6 / rate / 60, 0, 'f', 0));
        // An empty name means no server database is available, and the server part is skipped.
        const QString pg = bench::freshServerDatabase(QStringLiteral("rodmi_bench_demo"));
        if (!pg.isEmpty()) {
            auto s = bench::openRegistry(pg);
            db::createRegistry(*s);
            // On the server the SQL functions are installed after the tables and before the
            // filling starts.
            db::Procedures::installSqlFunctions(*s);
            line(QStringLiteral("demo registry, PostgreSQL server, %1 persons:").arg(persons));
            const double onServer = measure(*s, persons);
            line(QStringLiteral("  server: %1 persons/s, a million persons in about %2 min")
                     .arg(onServer, 0, 'f', 0)
                     .arg(1e6 / onServer / 60, 0, 'f', 0));
        }
    } catch (const db::DbError& e) {
        std::fputs(qPrintable(e.text() + QLatin1Char('\n')), stderr);
        return 1;
    }
    return 0;
}
