// A person's forecast and the vaccination plan of a month over demo registries: the forecast of
// one person on a registry of a million persons (goal under 20 ms), the plan of the coming month
// over the same registry (goal under 3 s) beside the sqlite3 shell running the same reads, and
// the plan over 100,000 persons on the server beside psql.
//   bench_forecast [PERSONS [SERVER_PERSONS]]
#include "BenchSupport.h"
#include "db/Registry.h"
#include "db/procedures/Plan.h"
#include "db/procedures/Procedures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The coming month, as the plan window offers it at the start of a month.
std::pair<QDate, QDate> comingMonth() {
    // Takes the month after today and returns its first day and the day before the first of the
    // month after it. A run on any day of a 30-day month's predecessor therefore gives the 1st
    // through the 30th of that month.
    const QDate first = QDate::currentDate().addMonths(1);
    const QDate from(first.year(), first.month(), 1);
    return {from, from.addMonths(1).addDays(-1)};
}

// Child run: calls RETPROGNOZ for 200 person ids spread evenly from 1 to MAX(ID) and times each
// call alone. It reports the median, the 95th percentile and the maximum in ms, plus the total
// lines returned.
int forecasts(const QString& where) {
    auto c = bench::openRegistry(where);
    db::Procedures p(*c);
    const int maxId = c->scalar(QStringLiteral("SELECT MAX(ID) FROM PEOPLE")).toInt();
    constexpr int N = 200;
    QList<double> ms;
    int lines = 0;
    for (int k = 0; k < N; ++k) {
        // Gives k = 0 → 1 and k = 199 → maxId. With maxId 1000000 and k = 100: 999999 * 100 / 199
        // = 502512, so id 502513. qint64 keeps the product in 64 bits.
        const int id = 1 + int(qint64(maxId - 1) * k / (N - 1));
        QElapsedTimer t;
        t.start();
        lines +=
            int(p.call(QStringLiteral("RETPROGNOZ"), QVariantList{id, QDate::currentDate()}).rows.size());
        ms << t.nsecsElapsed() / 1e6;
    }
    // Sorted ascending, so index N/2 = 100 is the median and N*95/100 = 190 is the 95th
    // percentile.
    std::sort(ms.begin(), ms.end());
    bench::report(QStringLiteral("median_ms"), ms.at(N / 2));
    bench::report(QStringLiteral("p95_ms"), ms.at(N * 95 / 100));
    bench::report(QStringLiteral("max_ms"), ms.last());
    bench::report(QStringLiteral("lines"), lines);
    return 0;
}

// Child run: one PLANPRIV call over the coming month with the last three arguments null. It
// reports time, rows and peak memory, then the plan statement with D1 and D2 written in as ISO
// dates for the shells.
int plan(const QString& where) {
    auto c = bench::openRegistry(where);
    db::Procedures p(*c);
    const auto [from, to] = comingMonth();
    QElapsedTimer t;
    t.start();
    const db::ProcResult r =
        p.call(QStringLiteral("PLANPRIV"), QVariantList{from, to, QVariant(), QVariant(), QVariant()});
    // Only the procedure call is timed; the statement text built below is not.
    bench::report(QStringLiteral("ms"), t.nsecsElapsed() / 1e6);
    bench::report(QStringLiteral("rows"), r.rows.size());
    bench::report(QStringLiteral("peak_mb"), bench::peakMegabytes());
    db::procedures::PlanFilter f;
    f.from = from;
    f.to = to;
    // The shells get the dates written in as text.
    bench::report(QStringLiteral("statement"),
                  bench::literalStatement(db::procedures::planStatements(f).join(QStringLiteral("; ")),
                                          {{QStringLiteral("D1"), from.toString(Qt::ISODate)},
                                           {QStringLiteral("D2"), to.toString(Qt::ISODate)}})
                      .simplified());
    return 0;
}

// Runs the statement through psql three times and returns the fastest wall time in ms, process
// start included. -X skips the user's psqlrc and the output goes to the null device. Any run that
// times out after 10 min, crashes or exits nonzero makes the result -1.
double psqlMilliseconds(const QString& where, const QString& statement) {
    double best = -1;
    for (int i = 0; i < 3; ++i) {
        QProcess psql;
        psql.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        psql.start(QStringLiteral("psql"),
                   {QStringLiteral("-X"), QStringLiteral("-q"), where, QStringLiteral("-c"), statement});
        if (!psql.waitForFinished(600000) || psql.exitStatus() != QProcess::NormalExit ||
            psql.exitCode() != 0)
            return -1;
        const double ms = t.nsecsElapsed() / 1e6;
        // best is -1 until the first run, so the first time is always kept.
        if (best < 0 || ms < best)
            best = ms;
    }
    return best;
}

// A registry made by an older program is brought up to date first, as the program would.
void upToDate(const QString& where) {
    auto c = bench::openRegistry(where);
    // Nothing is done when the stored schema version is already at or past the current one.
    if (db::schemaVersion(*c) >= db::currentSchemaVersion())
        return;
    bench::line(QStringLiteral("(upgrading %1 to the current schema)").arg(where));
    QElapsedTimer t;
    t.start();
    // The upgrade runs before any timing, so the measured children work on the current schema and
    // the upgrade's cost is printed on its own line.
    db::upgradeRegistry(*c);
    bench::line(QStringLiteral("  upgrade, with every person's next doses: %1 s")
                    .arg(t.elapsed() / 1000.0, 0, 'f', 1));
}

// Runs the plan child twice and keeps only the second, warmed run, then times the same statement
// in the peer. Returns false only when the child reported an error; a missing or failed peer just
// prints a line.
bool planLines(const QString& where, const QString& what, double goalMs) {
    bench::measureInChild({QStringLiteral("--plan"), where}); // warms the pages, as the shell's first run
    const auto m = bench::measureInChild({QStringLiteral("--plan"), where});
    if (m.contains(QStringLiteral("error"))) {
        bench::line(m.value(QStringLiteral("error")));
        return false;
    }
    const double ms = m.value(QStringLiteral("ms")).toDouble();
    const auto [from, to] = comingMonth();
    bench::line(QStringLiteral("Plan of %1 to %2 over %3: %4 rows in %5 ms, peak memory %6 MB%7")
                    .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate), what, m.value(u"rows"_s))
                    .arg(ms, 0, 'f', 0)
                    .arg(m.value(u"peak_mb"_s).toDouble(), 0, 'f', 0)
                    .arg(goalMs > 0 ? QStringLiteral(" (goal under %1 ms)").arg(goalMs) : QString()));
    // A target starting with "postgres" is treated as a server and measured against psql, anything
    // else against the sqlite3 shell on the file.
    const bool server = where.startsWith(QLatin1String("postgres"));
    const double peer = server ? psqlMilliseconds(where, m.value(u"statement"_s))
                               : bench::shellMilliseconds(where, m.value(u"statement"_s));
    const QString peerName = server ? QStringLiteral("psql") : QStringLiteral("sqlite3 shell");
    // A ratio above 1 means slower than the peer; for example, 1200 ms against 800 ms prints 1.50.
    if (peer > 0)
        bench::line(QStringLiteral("  %1, same statement: %2 ms; ratio %3")
                        .arg(peerName)
                        .arg(peer, 0, 'f', 0)
                        .arg(ms / peer, 0, 'f', 2));
    else
        bench::line(QStringLiteral("  %1: not available or failed").arg(peerName));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        // --forecasts and --plan are the arguments this main hands to bench::measureInChild below.
        // They run a single measurement, report it and return before the parent's own run.
        if (args.value(0) == QLatin1String("--forecasts"))
            return forecasts(args.value(1));
        if (args.value(0) == QLatin1String("--plan"))
            return plan(args.value(1));
        const int persons = args.value(0, QStringLiteral("1000000")).toInt();
        const int serverPersons = args.value(1, QStringLiteral("100000")).toInt();
        const QString file = bench::demoFile(persons);
        upToDate(file);

        // A child that reported "error" ends the run with exit code 1 after printing the message.
        const auto f = bench::measureInChild({QStringLiteral("--forecasts"), file});
        if (f.contains(QStringLiteral("error"))) {
            bench::line(f.value(QStringLiteral("error")));
            return 1;
        }
        bench::line(
            QStringLiteral("Forecast of one person over %1 persons (200 persons, %2 lines): median %3 ms, "
                           "95% %4 ms, max %5 ms (goal under 20 ms)")
                .arg(persons)
                .arg(f.value(u"lines"_s))
                .arg(f.value(u"median_ms"_s).toDouble(), 0, 'f', 2)
                .arg(f.value(u"p95_ms"_s).toDouble(), 0, 'f', 2)
                .arg(f.value(u"max_ms"_s).toDouble(), 0, 'f', 2));
        if (!planLines(file, QStringLiteral("%1 persons, embedded").arg(persons), 3000))
            return 1;

        // An empty name means no server; that ends the run with 0 after the embedded figures.
        const QString server = bench::demoServer(serverPersons);
        if (server.isEmpty()) {
            bench::line(QStringLiteral("(no server: RODMI_TEST_PG is not set)"));
            return 0;
        }
        upToDate(server);
        if (!planLines(server, QStringLiteral("%1 persons, server").arg(serverPersons), 0))
            return 1;
    } catch (const db::DbError& e) {
        bench::line(e.text());
        return 1;
    }
    return 0;
}
