// The register import over a register file of 1,000,000 entries (cp866 names, some records
// deleted), made by this benchmark the same every time: the program's own import into a new
// embedded registry, time and peak memory, beside GDAL's ogr2ogr loading the same file into an
// SQLite file in the same run; then the register searches on the new register. Goal: at least
// twice as fast as ogr2ogr, under 200 MB.
//   bench_registerimport [RECORDS]
#include "BenchSupport.h"
#include "DbfWriter.h"
#include "data/RegisterImport.h"
#include "db/Registry.h"
#include "db/procedures/Procedures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// Uses RODMI_BENCH_DIR, or /tmp/rodmi-bench when it is unset, and creates it if missing. The
// register file, the ogr2ogr output and the import database all live there.
QString benchDir() {
    const QString d = qEnvironmentVariable("RODMI_BENCH_DIR", QStringLiteral("/tmp/rodmi-bench"));
    QDir().mkpath(d);
    return d;
}

const char* const kFamilies[] = {"СМИРНОВ",  "ИВАНОВ",   "КУЗНЕЦОВ", "ПОПОВ",   "ВАСИЛЬЕВ", "ПЕТРОВ",
                                 "СОКОЛОВ",  "МИХАЙЛОВ", "НОВИКОВ",  "ФЕДОРОВ", "МОРОЗОВ",  "ВОЛКОВ",
                                 "АЛЕКСЕЕВ", "ЛЕБЕДЕВ",  "СЕМЕНОВ",  "ЕГОРОВ",  "ПАВЛОВ",   "КОЗЛОВ",
                                 "СТЕПАНОВ", "НИКОЛАЕВ", "ОРЛОВ",    "АНДРЕЕВ", "МАКАРОВ",  "НИКИТИН",
                                 "ЗАХАРОВ",  "ЗАЙЦЕВ",   "СОЛОВЬЕВ", "БОРИСОВ", "ЯКОВЛЕВ",  "ГРИГОРЬЕВ"};
const char* const kNames[] = {"АЛЕКСАНДР", "СЕРГЕЙ", "ДМИТРИЙ", "АНДРЕЙ", "АЛЕКСЕЙ", "МАКСИМ",
                              "ЕВГЕНИЙ",   "ИВАН",   "МИХАИЛ",  "АРТЕМ",  "НИКОЛАЙ", "ЮРИЙ"};
const char* const kFathers[] = {"АЛЕКСАНДРОВИЧ", "СЕРГЕЕВИЧ", "ДМИТРИЕВИЧ", "АНДРЕЕВИЧ",
                                "ИВАНОВИЧ",      "ПЕТРОВИЧ",  "НИКОЛАЕВИЧ", "ЮРЬЕВИЧ"};
const char* const kStreets[] = {"УЛ. ЛЕНИНА", "УЛ. МИРА", "ПР. ПОБЕДЫ", "УЛ. САДОВАЯ", "УЛ. ЁЛОЧНАЯ"};

// Picks one entry uniformly from index 0 to N-1, using the shared generator so the sequence
// follows the seed.
template <std::size_t N> QString pick(const char* const (&list)[N], QRandomGenerator& g) {
    return QString::fromUtf8(list[g.bounded(int(N))]);
}

// The register file, made once and kept: the same entries for the same count.
QString registerFile(int records) {
    // The file name carries the record count. An existing file of that count is reused as it
    // stands, without being rebuilt or checked.
    const QString path = QStringLiteral("%1/reestr-%2.dbf").arg(benchDir()).arg(records);
    if (QFile::exists(path))
        return path;
    // Written under a .part name and renamed only after finish. An interrupted run therefore never
    // leaves a file under the final name for the exists check to reuse.
    QFile f(path + QStringLiteral(".part"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw db::DbError(QStringLiteral("cannot write %1").arg(f.fileName()));
    // The fixed seed gives the same draw sequence every time, so the same count always yields the
    // same entries.
    QRandomGenerator g(20240115);
    DbfWriter w(f, DbfWriter::registerFields(), records);
    for (int i = 0; i < records; ++i) {
        const QString family = pick(kFamilies, g), name = pick(kNames, g), father = pick(kFathers, g);
        const int house = 1 + g.bounded(120), room = 1 + g.bounded(300);
        w.add({QStringLiteral("ЧБ"),
               qint64(1000000 + i) * 7 % 2000000000,
               family,
               name,
               father,
               QDate(1930, 1, 1).addDays(g.bounded(30000)),
               1 + g.bounded(2),
               g.bounded(9),
               1 + g.bounded(50),
               454000 + g.bounded(100),
               QStringLiteral("%1 %2-%3").arg(pick(kStreets, g)).arg(house).arg(room),
               QStringLiteral("740000010000123"),
               house,
               QVariant(),
               room,
               QVariant(),
               2000000 + g.bounded(999999),
               75,
               QStringLiteral("АБ"),
               100000 + g.bounded(899999),
               1 + g.bounded(20),
               QStringLiteral("123-456-789 01"),
               i + 1,
               QStringLiteral("Н"),
               0,
               QStringLiteral("001"),
               QStringLiteral("%1 %2 %3").arg(family, name, father),
               1 + g.bounded(5000),
               QStringLiteral("74000000000"),
               QStringLiteral("74001000000"),
               QStringLiteral("74000001000"),
               i + 1},
              i % 97 == 13);
    }
    // finish is called before closing, and the rename comes after the close, so the final name
    // appears only on a complete file.
    w.finish();
    f.close();
    QFile::rename(f.fileName(), path);
    return path;
}

int importStep(const QString& file, const QString& dbFile) {
    // Any earlier import database is removed, so each run imports into a new, empty registry.
    QFile::remove(dbFile);
    db::Target t;
    t.engine = db::Engine::Sqlite;
    t.file = dbFile;
    auto c = db::Connection::open(t, {}, true);
    db::createRegistry(*c);
    db::Procedures p(*c);
    data::RegisterImport im(*c, p);
    QElapsedTimer timer;
    double loadedAt = 0;
    // load_ms is taken when the status text switches to the indexing text, which splits sending
    // the entries from indexing them. It stays 0 if that status never arrives.
    im.onStatus = [&](const QString& s) {
        if (s == data::RegisterImport::indexingText())
            loadedAt = timer.nsecsElapsed() / 1e6;
    };
    timer.start();
    const auto r = im.run(file);
    bench::report(QStringLiteral("load_ms"), loadedAt);
    bench::report(QStringLiteral("ms"), timer.nsecsElapsed() / 1e6);
    bench::report(QStringLiteral("peak_mb"), bench::peakMegabytes());
    bench::report(QStringLiteral("loaded"), r.loaded);
    bench::report(QStringLiteral("deleted"), r.deleted);
    bench::report(QStringLiteral("status"), r.status);
    // The searches card input and the patient list run on the new register.
    auto best = [&](const QVariantList& args) {
        double ms = 1e9;
        for (int run = 0; run < 5; ++run) {
            timer.restart();
            p.call(QStringLiteral("VYBREESTR"), args);
            ms = qMin(ms, timer.nsecsElapsed() / 1e6);
        }
        return ms;
    };
    bench::report(QStringLiteral("name_ms"),
                  best({QStringLiteral("СМИРНОВ% АЛЕКСАНДР% АЛЕКСАНДРОВИЧ%"), -11111}));
    // 7000007 is the number written for record i = 1 by registerFile.
    bench::report(QStringLiteral("number_ms"), best({QStringLiteral("111"), 7000007}));
    // The figures are reported even when the import is not ok; only the exit code shows the
    // failure.
    return r.ok() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.value(0) == QLatin1String("--import"))
            return importStep(args.value(1), args.value(2));
        const int records = args.value(0, QStringLiteral("1000000")).toInt();
        QElapsedTimer made;
        made.start();
        const QString file = registerFile(records);
        bench::line(QStringLiteral("register file %1 (%2 MB), ready in %3 s")
                        .arg(file)
                        .arg(QFileInfo(file).size() / 1048576)
                        .arg(made.elapsed() / 1000.0, 0, 'f', 1));

        // The peer: ogr2ogr loading the same file into an SQLite file, names decoded from cp866 too.
        const QString ogrOut = benchDir() + QStringLiteral("/ogr-reestr.sqlite");
        // The old output is removed so ogr2ogr creates a new SQLite file rather than meeting an
        // existing one.
        QFile::remove(ogrOut);
        QProcess ogr;
        QElapsedTimer timer;
        timer.start();
        // SHAPE_ENCODING CP866 makes GDAL decode the names as the import does. -gt 100000 commits
        // every 100000 features, so ogr2ogr is not measured one transaction per row.
        ogr.start(QStringLiteral("ogr2ogr"),
                  {QStringLiteral("--config"), QStringLiteral("SHAPE_ENCODING"), QStringLiteral("CP866"),
                   QStringLiteral("-gt"), QStringLiteral("100000"), QStringLiteral("-f"),
                   QStringLiteral("SQLite"), ogrOut, file});
        // Waits up to an hour; a timeout or a nonzero exit code both count as failure.
        const bool ogrOk = ogr.waitForFinished(3600000) && ogr.exitCode() == 0;
        const double ogrMs = timer.nsecsElapsed() / 1e6;
        // Read before the import child starts, so the largest resident size among waited-for
        // children is ogr2ogr's. Linux reports ru_maxrss in KiB, so dividing by 1024 gives MB.
        rusage children{};
        getrusage(RUSAGE_CHILDREN, &children);
        const double ogrMb = children.ru_maxrss / 1024.0;

        const auto m = bench::measureInChild(
            {QStringLiteral("--import"), file, benchDir() + QStringLiteral("/import-reestr.rdb")});
        if (m.contains(QStringLiteral("error"))) {
            bench::line(m.value(QStringLiteral("error")));
            return 1;
        }
        const double ms = m.value(QStringLiteral("ms")).toDouble();
        bench::line(QStringLiteral("register import, %1 records (%2 loaded, %3 deleted): %4")
                        .arg(records)
                        .arg(m.value(u"loaded"_s), m.value(u"deleted"_s), m.value(u"status"_s)));
        bench::line(
            QStringLiteral("  our import: %1 s (entries sent in %3 s, then indexed), peak memory %2 MB "
                           "(goal under 200 MB)")
                .arg(ms / 1000, 0, 'f', 2)
                .arg(m.value(u"peak_mb"_s).toDouble(), 0, 'f', 0)
                .arg(m.value(u"load_ms"_s).toDouble() / 1000, 0, 'f', 2));
        if (ogrOk)
            bench::line(
                QStringLiteral("  ogr2ogr into SQLite: %1 s, peak memory %2 MB; ratio %3x faster (goal 2x)")
                    .arg(ogrMs / 1000, 0, 'f', 2)
                    .arg(ogrMb, 0, 'f', 0)
                    .arg(ogrMs / ms, 0, 'f', 2));
        else
            bench::line(QStringLiteral("  ogr2ogr: not available or failed: %1")
                            .arg(QString::fromUtf8(ogr.readAllStandardError()).left(300)));
        bench::line(QStringLiteral("  register searches on the new register: name %1 ms, policy number %2 ms")
                        .arg(m.value(u"name_ms"_s).toDouble(), 0, 'f', 2)
                        .arg(m.value(u"number_ms"_s).toDouble(), 0, 'f', 2));
    } catch (const db::DbError& e) {
        bench::line(e.text());
        return 1;
    }
    return 0;
}
