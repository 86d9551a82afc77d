/*
 * Helpers shared by the benchmarks: building and keeping demo registries as an embedded file or on
 * a server, opening connections, and timing external shells, memory and processor use. A measured
 * step talks to its parent over stdout. measureInChild re-runs this executable and parses the
 * "key=value" lines the child prints through report() and line(). Progress and errors go to
 * stderr, so they never mix with those lines.
 */
#include "BenchSupport.h"

#include "DemoRegistry.h"
#include "db/Registry.h"
#include "db/procedures/Procedures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QUrl>
#include <cstdio>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace bench {

namespace {

// The fixed seed makes equal person counts give the same registry. Progress is written to stderr
// so it stays out of the stdout a parent parses.
void fill(db::Connection& c, int persons) {
    demo::Options o;
    o.persons = persons;
    o.seed = 1;
    o.progress = [](const QString& s) {
        std::fputs(qPrintable(s + QLatin1Char('\n')), stderr);
    };
    demo::fillRegistry(c, o);
}

// Only versions from 1 up to one below the current schema are upgraded; 0 (no registry yet) and
// newer versions are left alone.
void upgradeKept(db::Connection& c) {
    const int from = db::schemaVersion(c);
    if (from > 0 && from < db::currentSchemaVersion()) {
        line(QStringLiteral("(upgrading the kept demo registry from schema version %1)").arg(from));
        db::upgradeRegistry(c);
    }
}

} // namespace

// Flushing after each line hands it to a parent reading the pipe at once and in order.
void line(const QString& text) {
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The registry is built under a ".making" name and renamed only when complete. An interrupted
// build therefore never leaves a file that the exists() check would accept as kept.
QString demoFile(int persons) {
    const QString dir = qEnvironmentVariable("RODMI_BENCH_DIR", QStringLiteral("/tmp/rodmi-bench"));
    QDir().mkpath(dir);
    const QString file = QStringLiteral("%1/demo-%2.rdb").arg(dir).arg(persons);
    if (QFile::exists(file)) {
        // A registry kept from an older program is measured at this program's schema.
        upgradeKept(*openRegistry(file));
        return file;
    }
    const QString making = file + QStringLiteral(".making");
    // Leftovers of an interrupted build, including SQLite's -wal and -shm companions, are removed
    // first.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(making + QLatin1String(suffix));
    line(QStringLiteral("(making the demo registry of %1 persons in %2)").arg(persons).arg(file));
    {
        db::Target t;
        t.engine = db::Engine::Sqlite;
        t.file = making;
        auto c = db::Connection::open(t, {}, true);
        db::createRegistry(*c);
        // synchronous=OFF skips syncing during the load, and cache_size=-262144 asks for a 262144
        // KiB (256 MiB) page cache.
        c->execScript(
            {QStringLiteral("PRAGMA synchronous=OFF"), QStringLiteral("PRAGMA cache_size=-262144")});
        fill(*c, persons);
        // TRUNCATE folds the write-ahead log into the main file and empties it, so the renamed
        // file alone holds all the data. ANALYZE gathers planner statistics.
        c->execScript({QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), QStringLiteral("ANALYZE")});
    }
    for (const char* suffix : {"-wal", "-shm"})
        QFile::remove(making + QLatin1String(suffix));
    QFile::rename(making, file);
    return file;
}

// Creates rodmi_bench_N through the address in RODMI_TEST_PG when it is missing, then connects to
// it by swapping the URL's path. The name is fixed text plus a number, which is why it is written
// into CREATE DATABASE unquoted.
QString demoServer(int persons) {
    const QString server = qEnvironmentVariable("RODMI_TEST_PG");
    if (server.isEmpty())
        return {};
    QUrl url(server);
    const QString name = QStringLiteral("rodmi_bench_%1").arg(persons);
    {
        auto admin = openRegistry(url.toString());
        const QVariant there =
            admin->scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"), {{u"n"_s, name}});
        // scalar gives an invalid QVariant when no row matches.
        if (!there.isValid())
            admin->exec(QStringLiteral("CREATE DATABASE %1").arg(name));
    }
    url.setPath(QLatin1Char('/') + name);
    const QString where = url.toString();
    auto c = db::Connection::open(db::Target::parse(where), {url.userName(), url.password(), false});
    if (db::schemaVersion(*c) == 0) {
        line(QStringLiteral("(making the demo registry of %1 persons on the server, database %2)")
                 .arg(persons)
                 .arg(name));
        db::createRegistry(*c);
    } else {
        upgradeKept(*c);
    }
    // The load is one transaction: the registry there is either empty or whole.
    if (c->scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE")).toInt() == 0) {
        db::Procedures::installSqlFunctions(*c);
        fill(*c, persons);
        c->exec(QStringLiteral("ANALYZE"));
    }
    return where;
}

QString freshServerDatabase(const QString& name) {
    const QString server = qEnvironmentVariable("RODMI_TEST_PG");
    if (server.isEmpty())
        return {};
    {
        auto admin = openRegistry(server);
        // WITH (FORCE) makes PostgreSQL end other sessions on the database before dropping it.
        admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        admin->exec(QStringLiteral("CREATE DATABASE %1").arg(name));
    }
    QUrl url(server);
    url.setPath(QLatin1Char('/') + name);
    return url.toString();
}

std::unique_ptr<db::Connection> openRegistry(const QString& where) {
    if (where.startsWith(QLatin1String("postgres"))) {
        const QUrl url(where);
        auto c = db::Connection::open(db::Target::parse(where), {url.userName(), url.password(), false});
        return c;
    }
    db::Target t;
    t.engine = db::Engine::Sqlite;
    t.file = where;
    return db::Connection::open(t, {});
}

double peakMegabytes() {
    // The kernel's high-water mark of this program image: getrusage's ru_maxrss survives exec,
    // so a step started by a benchmark that had just made a large registry would report the
    // maker's memory as its own.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& l : status.readAll().split('\n')) {
            if (l.startsWith("VmHWM:"))
                return l.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    // Used when /proc cannot be read; on Linux ru_maxrss is also in kilobytes.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

namespace {

// The best wall time of `runs` runs of a program whose output is thrown away.
double bestRun(const QString& program, const QStringList& args, int runs) {
    // -1 marks "no run yet", and it is also returned when runs is 0.
    double best = -1;
    for (int i = 0; i < runs; ++i) {
        QProcess peer;
        // Only stdout is discarded; stderr stays readable for the failure message below.
        peer.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        peer.start(program, args);
        // A program that cannot start fails waitForFinished, so a missing shell returns -1. The
        // timed span includes process start-up.
        if (!peer.waitForFinished(600000) || peer.exitStatus() != QProcess::NormalExit ||
            peer.exitCode() != 0) {
            std::fputs(peer.readAllStandardError().constData(), stderr);
            return -1;
        }
        const double ms = t.nsecsElapsed() / 1e6;
        if (best < 0 || ms < best)
            best = ms;
    }
    return best;
}

} // namespace

double shellMilliseconds(const QString& file, const QString& statement, int runs) {
    return bestRun(u"sqlite3"_s, {file, statement}, runs);
}

double psqlMilliseconds(const QString& where, const QString& statement, int runs) {
    // Unaligned and without headers: psql's own table layout would be measured otherwise.
    return bestRun(u"psql"_s, {u"-X"_s, u"-q"_s, u"-A"_s, u"-t"_s, u"-d"_s, where, u"-c"_s, statement}, runs);
}

double processorMilliseconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // User and system time are added up. 1 s 500000 µs of user time plus 0 s 250000 µs of system
    // time gives 1750 ms.
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Strings are quoted with inner quotes doubled, so O'Brien becomes 'O''Brien'. Null becomes NULL,
// and other values are written as their toString() text. Replacement ignores case.
QString literalStatement(const QString& statement, const QVariantMap& params) {
    QStringList names = params.keys();
    // Longer names first, so that :FIO does not eat the start of :FIO_LOW.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QString out = statement;
    for (const QString& n : names) {
        const QVariant v = params.value(n);
        QString literal;
        if (v.isNull())
            literal = QStringLiteral("NULL");
        else if (v.typeId() == QMetaType::QString)
            literal = QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) +
                      QLatin1Char('\'');
        else
            literal = v.toString();
        out.replace(QLatin1Char(':') + n, literal, Qt::CaseInsensitive);
    }
    return out;
}

QMap<QString, QString> measureInChild(const QStringList& args) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), args);
    QMap<QString, QString> out;
    // The child gets one hour. A timeout or a nonzero exit gives a map holding only "error".
    if (!child.waitForFinished(3600000) || child.exitCode() != 0) {
        out.insert(QStringLiteral("error"), QStringLiteral("the measuring process failed"));
        return out;
    }
    for (const QByteArray& l : child.readAllStandardOutput().split('\n')) {
        const int eq = l.indexOf('=');
        // Lines without '=', or starting with it, are skipped. A repeated key keeps its last
        // value.
        if (eq > 0)
            out.insert(QString::fromUtf8(l.left(eq)), QString::fromUtf8(l.mid(eq + 1)));
    }
    return out;
}

// The value is written through QVariant::toString().
void report(const QString& key, const QVariant& value) {
    line(key + QLatin1Char('=') + value.toString());
}

} // namespace bench
