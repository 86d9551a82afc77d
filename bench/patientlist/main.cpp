// The patient list's speed: a name-prefix search over a million persons from the search to the
// filled list model, beside the sqlite3 shell running the same statement on the same file;
// policy and card-number searches; "Обновить" with no condition over 100,000 persons (fill time,
// peak memory) and grouping those rows by site. With RODMI_TEST_PG set, the name search and the
// refresh run on the server too.
//   bench_patientlist [SEARCH_PERSONS [REFRESH_PERSONS]]   (1000000 and 100000 by default)
//
// The list window is measured through what it runs: the registry's search (registry/PeopleSearch,
// registry/PatientList) on the shared quVk, the list model over it and the grouping model.
#include "BenchSupport.h"
#include "data/Dataset.h"
#include "data/RunValues.h"
#include "data/TdmS.h"
#include "forms/DatasetModel.h"
#include "forms/GroupModel.h"
#include "registry/PatientList.h"
#include "registry/PeopleSearch.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What a list view asks of a newly filled model: the row count and the rows on the screen.
int touchModel(const forms::DatasetModel& model) {
    // Returns the row count and reads every column of at most the first 40 rows. The timing
    // therefore includes the model's data calls for the visible rows, not only the fill.
    const int rows = model.rowCount();
    for (int r = 0; r < std::min(rows, 40); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            model.data(model.index(r, c));
    return rows;
}

// Anything other than "policy" or "card", the empty string included, searches by name.
registry::SearchKind kindOf(const QString& k) {
    if (k == QLatin1String("policy"))
        return registry::SearchKind::Policy;
    if (k == QLatin1String("card"))
        return registry::SearchKind::Card;
    return registry::SearchKind::Name;
}

// Child: one search typed into the list, best of three.
int search(const QString& where, const QString& kind, const QString& text) {
    auto c = bench::openRegistry(where);
    data::RunValues run = data::RunValues::atStart(QDate::currentDate());
    data::TdmS tdm(*c, run);
    data::Dataset& quVk = tdm.quVk();
    registry::openEmptyList(quVk);
    forms::DatasetModel model(quVk);
    // The text is checked once, outside the timing. A search that does not reach Run reports an
    // "error" key and still exits with 0, and the parent prints that message.
    const registry::ListSearch s = registry::listSearch(text, kindOf(kind));
    if (s.outcome != registry::ListSearch::Run) {
        bench::report(QStringLiteral("error"), QStringLiteral("the search did not run: ") + s.message);
        return 0;
    }
    double best = -1;
    int rows = 0;
    for (int i = 0; i < 3; ++i) {
        // The list is emptied before each of the three runs, so every run fills from nothing; the
        // fastest is kept.
        registry::openEmptyList(quVk);
        QElapsedTimer t;
        t.start();
        registry::runSearch(quVk, s);
        rows = touchModel(model);
        const double ms = t.nsecsElapsed() / 1e6;
        if (best < 0 || ms < best)
            best = ms;
    }
    bench::report(QStringLiteral("ms"), best);
    bench::report(QStringLiteral("rows"), rows);
    // The statement goes out with the search parameters written in as literals, so the shell can
    // run it as it stands.
    bench::report(QStringLiteral("statement"),
                  bench::literalStatement(quVk.statementText().simplified(), s.params));
    return 0;
}

// Child: "Обновить" with no condition, then the rows grouped by site.
int refresh(const QString& where) {
    auto c = bench::openRegistry(where);
    data::RunValues run = data::RunValues::atStart(QDate::currentDate());
    data::TdmS tdm(*c, run);
    data::Dataset& quVk = tdm.quVk();
    registry::openEmptyList(quVk);
    forms::DatasetModel model(quVk);
    forms::GroupModel groups(model);
    QElapsedTimer t;
    // Processor time is sampled around the same span as the fill, so cpu_ms against ms shows how
    // much of the fill is spent waiting.
    const double cpuBefore = bench::processorMilliseconds();
    t.start();
    // The only condition line is the order, so every person is listed; open() then fills the
    // dataset the model watches.
    registry::setListCondition(quVk, {QString::fromUtf8(registry::orderLine)}, {});
    quVk.open();
    const int rows = touchModel(model);
    const double fill = t.nsecsElapsed() / 1e6;
    const double cpu = bench::processorMilliseconds() - cpuBefore;
    // The site column is found by its field name. The timer restarts so the grouping is measured
    // apart from the fill, and rowCount afterwards gives the number of groups.
    const int site = model.columnOf(QStringLiteral("UCH_NAME"));
    t.restart();
    groups.setGroupColumns({site});
    const int groupRows = groups.rowCount();
    const double grouping = t.nsecsElapsed() / 1e6;
    bench::report(QStringLiteral("ms"), fill);
    bench::report(QStringLiteral("rows"), rows);
    bench::report(QStringLiteral("group_ms"), grouping);
    bench::report(QStringLiteral("groups"), groupRows);
    bench::report(QStringLiteral("peak_mb"), bench::peakMegabytes());
    bench::report(u"cpu_ms"_s, cpu);
    bench::report(u"statement"_s, quVk.statementText().simplified());
    return 0;
}

// A shell time of 0 or less means the shell failed or is absent; otherwise, for example, 45.0 ms
// against 30.0 ms gives ratio 1.50.
QString ratio(double ms, double shell) {
    return shell > 0
               ? QStringLiteral("shell %1 ms, ratio %2").arg(shell, 0, 'f', 1).arg(ms / shell, 0, 'f', 2)
               : QStringLiteral("shell not available");
}

void searches(const QString& where, const QString& file, int persons, db::Connection& c) {
    // Takes the person with ID persons/2 (500000 of a million) and reads that row's NUMBER and
    // NKART as the policy and card search texts.
    const int someone = persons / 2;
    const QString policy =
        c.scalar(QStringLiteral("SELECT NUMBER FROM PEOPLE WHERE ID = :i"), {{u"i"_s, someone}}).toString();
    const QString card =
        c.scalar(QStringLiteral("SELECT NKART FROM PEOPLE WHERE ID = :i"), {{u"i"_s, someone}}).toString();
    struct Case {
        const char* what;
        QString kind, text;
    };
    const Case cases[] = {
        {"surname prefix «Иванов»", u"name"_s, QStringLiteral("Иванов")},
        {"surname prefix «Смир»", u"name"_s, QStringLiteral("Смир")},
        {"surname and name «Кузнецова Е»", u"name"_s, QStringLiteral("Кузнецова Е")},
        {"rare surname «Шульц»", u"name"_s, QStringLiteral("Шульц")},
        {"policy number", u"policy"_s, policy},
        {"card number", u"card"_s, card},
    };
    for (const Case& k : cases) {
        // Each case runs in its own child process. An error prints one line and the next case
        // still runs.
        const auto m = bench::measureInChild({QStringLiteral("--search"), where, k.kind, k.text});
        if (m.contains(QStringLiteral("error"))) {
            bench::line(QStringLiteral("  %1: %2").arg(QString::fromUtf8(k.what), m.value(u"error"_s)));
            continue;
        }
        const double ms = m.value(u"ms"_s).toDouble();
        // An empty file means no shell comparison; the server run passes an empty string here.
        const QString peer =
            file.isEmpty()
                ? QString()
                : QStringLiteral("; ") + ratio(ms, bench::shellMilliseconds(file, m.value(u"statement"_s)));
        bench::line(QStringLiteral("  %1: %2 rows in %3 ms%4")
                        .arg(QString::fromUtf8(k.what), m.value(u"rows"_s))
                        .arg(ms, 0, 'f', 1)
                        .arg(peer));
    }
}

// The peer running the list's statement: the sqlite3 shell on the file, psql on the server.
QString peerRatio(const QString& where, double ms, const QString& statement) {
    // A target starting with "postgres" is compared with psql, anything else with the sqlite3
    // shell on the file.
    const bool server = where.startsWith(QLatin1String("postgres"));
    const double peer =
        server ? bench::psqlMilliseconds(where, statement) : bench::shellMilliseconds(where, statement);
    const QString name = server ? u"psql"_s : u"shell"_s;
    // For example, 1800 ms against a peer's 1200 ms prints ratio 1.50; a peer result of 0 or less
    // prints "not available".
    return peer > 0 ? u"%1 %2 ms, ratio %3"_s.arg(name).arg(peer, 0, 'f', 0).arg(ms / peer, 0, 'f', 2)
                    : name + u" not available"_s;
}

void refreshLine(const QString& where) {
    // The refresh child's figures are used as measured, with no warming run first.
    const auto m = bench::measureInChild({QStringLiteral("--refresh"), where});
    if (m.contains(QStringLiteral("error"))) {
        bench::line(QStringLiteral("  refresh: ") + m.value(u"error"_s));
        return;
    }
    const double ms = m.value(u"ms"_s).toDouble();
    bench::line(u"  \"Обновить\", no condition: %1 rows in %2 ms (processor %3 ms), peak memory %4 MB; %5 "
                "(goal under 2 s, 400 MB and within 2x of the peer)"_s.arg(m.value(u"rows"_s))
                    .arg(ms, 0, 'f', 0)
                    .arg(m.value(u"cpu_ms"_s).toDouble(), 0, 'f', 0)
                    .arg(m.value(u"peak_mb"_s).toDouble(), 0, 'f', 0)
                    .arg(peerRatio(where, ms, m.value(u"statement"_s))));
    bench::line(QStringLiteral("  grouped by site: %1 groups in %2 ms (goal under 300 ms)")
                    .arg(m.value(u"groups"_s))
                    .arg(m.value(u"group_ms"_s).toDouble(), 0, 'f', 0));
}

} // namespace

int main(int argc, char** argv) {
    // The models need a GUI application but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // When no runtime directory is set, a per-user one is made under the temp directory with
    // owner-only permissions. The user id in the name keeps users' directories apart.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir::tempPath() + QStringLiteral("/rodmi-bench-runtime-%1").arg(getuid());
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    }
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.value(0) == QLatin1String("--search"))
            return search(args.value(1), args.value(2), args.value(3));
        if (args.value(0) == QLatin1String("--refresh"))
            return refresh(args.value(1));

        // Searches use the large registry and the refresh uses the smaller one; both are demo
        // files of the given sizes.
        const int searchPersons = args.value(0, QStringLiteral("1000000")).toInt();
        const int refreshPersons = args.value(1, QStringLiteral("100000")).toInt();
        const QString big = bench::demoFile(searchPersons);
        const QString small = bench::demoFile(refreshPersons);
        bench::line(QStringLiteral("patient list, embedded file, searches over %1 persons "
                                   "(goal for a surname prefix: under 100 ms and within 1.5x of the shell):")
                        .arg(searchPersons));
        {
            // Scoped so this connection to the large file is closed before the refresh children
            // start.
            auto c = bench::openRegistry(big);
            // The same file serves as both the search target and the file the shell compares
            // against.
            searches(big, big, searchPersons, *c);
        }
        bench::line(QStringLiteral("patient list, embedded file, %1 persons:").arg(refreshPersons));
        refreshLine(small);

        // The server registry is built with refreshPersons, so server searches also run over that
        // smaller count.
        const QString server = bench::demoServer(refreshPersons);
        if (!server.isEmpty()) {
            bench::line(QStringLiteral("patient list, PostgreSQL server, %1 persons:").arg(refreshPersons));
            auto c = bench::openRegistry(server);
            // No file is given, so server searches print no peer comparison; the refresh below
            // still compares with psql.
            searches(server, QString(), refreshPersons, *c);
            refreshLine(server);
        } else {
            bench::line(QStringLiteral("(RODMI_TEST_PG not set: no server figures)"));
        }
    } catch (const db::DbError& e) {
        bench::line(e.text());
        return 1;
    }
    return 0;
}
