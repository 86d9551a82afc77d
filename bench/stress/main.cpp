// Nothing lost under faults and load. A writer killed (SIGKILL) at a random point of its write
// (a person saved with the calendar, a register import, a registry copy) must leave the registry
// as before the write or as after it: the integrity check runs after every kill, and so do the
// registry's own invariants (no person without a calendar, the register whole, the journal in
// step with the rows). Two workstations (two processes) record 1,000 vaccinations each at once:
// each must be stored once under its own person, every identity read back naming its own row,
// the journal holding 2,000 inserts, and no writer ever told "database is locked".
//   bench_stress [KILLS [VACCINATIONS]]   (30 kills, 1000 vaccinations per writer by default)
// The embedded file always; the server too when RODMI_TEST_PG names one.
#include "BenchSupport.h"
#include "db/IntegrityCheck.h"
#include "db/Registry.h"
#include "db/RegistryCopy.h"
#include "db/procedures/Procedures.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRegisterEntries = 400;

// ---- The writers, each a process of its own, killed from outside ----

// Persons saved as the person editor saves one: the row and its calendar in one transaction.
void savePersons(db::Connection& c) {
    db::Procedures procedures(c);
    for (int i = 0;; ++i) {
        db::Transaction t(c);
        const QDate birth = QDate(2015, 1, 1).addDays(i % 365);
        const int id =
            c.scalar(
                 QStringLiteral("INSERT INTO PEOPLE (FIO, SEX, DATAR, PEREP, UCH_ID, ORG_ID) VALUES (:F, 1, "
                                ":D, 0, 0, 0) RETURNING ID"),
                 {{u"F"_s, QStringLiteral("СТРЕСС %1").arg(i)}, {u"D"_s, birth}})
                .toInt();
        procedures.call(QStringLiteral("CRCLD"), QVariantList{id, birth, 1});
        t.commit();
    }
}

// The register loaded as the import does: a new copy built beside the old one, then put in place.
void importRegister(db::Connection& c) {
    db::Procedures procedures(c);
    for (int round = 0;; ++round) {
        procedures.call(QStringLiteral("DROPREESTR"), QVariantList{});
        QVariantMap entry;
        for (const db::ProcParam& p : procedures.params(QStringLiteral("REESTRIMPORT")))
            entry.insert(p.name, QVariant());
        for (int i = 0; i < kRegisterEntries; ++i) {
            entry[QStringLiteral("ID")] = round * kRegisterEntries + i + 1;
            entry[QStringLiteral("FIO")] = QStringLiteral("РЕЕСТР %1 %2").arg(round).arg(i);
            entry[QStringLiteral("NUMBER")] = i;
            entry[QStringLiteral("DATE")] = QDate(1980, 1, 1).addDays(i);
            procedures.call(QStringLiteral("REESTRIMPORT"), entry);
        }
        procedures.call(QStringLiteral("CRINREESTR"), QVariantList{});
    }
}

void copyRegistry(db::Connection& from, const QString& file) {
    db::Target t;
    t.file = file;
    auto to = db::Connection::open(t, {}, true);
    db::copyRegistry(from, *to);
}

// Records `count` vaccinations for one person, each in its own transaction as the vaccination
// dataset writes one, and checks that the identity read back names the row just written.
int recordVaccinations(db::Connection& c, int person, const QString& tag, int count) {
    int wrong = 0, errors = 0;
    for (int i = 0; i < count; ++i) {
        const QString seria = QStringLiteral("%1-%2").arg(tag).arg(i);
        try {
            db::Transaction t(c);
            const int key =
                c.scalar(QStringLiteral("INSERT INTO PRI (INF_ID, ID, PRI_DATE, SERIA) VALUES (1, :ID, "
                                        ":D, :S) RETURNING PRI_IDS"),
                         {{u"ID"_s, person}, {u"D"_s, QDate(2020, 1, 1).addDays(i)}, {u"S"_s, seria}})
                    .toInt();
            QSqlQuery q =
                c.exec(QStringLiteral("SELECT ID, SERIA FROM PRI WHERE PRI_IDS = :K"), {{u"K"_s, key}});
            if (!q.next() || q.value(0).toInt() != person || q.value(1).toString() != seria)
                ++wrong;
            q.finish();
            t.commit();
        } catch (const db::DbError& e) {
            ++errors;
            std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        }
    }
    bench::report(QStringLiteral("wrong"), wrong);
    bench::report(QStringLiteral("errors"), errors);
    return errors + wrong == 0 ? 0 : 1;
}

int child(const QStringList& args) {
    const QString role = args.value(0);
    auto c = bench::openRegistry(args.value(1));
    if (role == QLatin1String("person"))
        savePersons(*c);
    else if (role == QLatin1String("import"))
        importRegister(*c);
    else if (role == QLatin1String("copy"))
        copyRegistry(*c, args.value(2));
    else if (role == QLatin1String("record"))
        return recordVaccinations(*c, args.value(2).toInt(), args.value(3), args.value(4).toInt());
    return 0;
}

// ---- The driver ----

QProcess* start(const QStringList& args) {
    auto* p = new QProcess;
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + args);
    p->waitForStarted();
    return p;
}

qint64 count(db::Connection& c, const QString& sql) {
    return c.scalar(sql).toLongLong();
}

// What must hold after any kill; empty when it does.
QStringList faults(db::Connection& c, const QString& copyFile) {
    QStringList out;
    for (const db::Problem& p : db::checkRegistry(c))
        out << QStringLiteral("%1 %2 %3: %4").arg(p.kind, p.table, p.key, p.detail);
    const qint64 bare =
        count(c, QStringLiteral("SELECT COUNT(*) FROM PEOPLE p WHERE NOT EXISTS (SELECT 1 FROM CLD "
                                "d WHERE d.ID = p.ID)"));
    if (bare > 0)
        out << QStringLiteral("persons without a calendar: %1").arg(bare);
    const qint64 entries = count(c, QStringLiteral("SELECT COUNT(*) FROM REESTR"));
    if (entries != 0 && entries != kRegisterEntries)
        out << QStringLiteral("register half loaded: %1 entries").arg(entries);
    const qint64 persons = count(c, QStringLiteral("SELECT COUNT(*) FROM PEOPLE"));
    const qint64 journalled = count(
        c, QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE TABLE_NAME = 'PEOPLE' AND CHANGE = 'insert'"));
    if (persons != journalled)
        out << QStringLiteral("persons %1, journalled inserts %2").arg(persons).arg(journalled);
    if (QFile::exists(copyFile)) {
        // A copy cut short is never taken for a registry.
        try {
            db::Target t;
            t.file = copyFile;
            auto copy = db::Connection::open(t, {});
            if (db::schemaVersion(*copy) != 0 && !db::checkRegistry(*copy).isEmpty())
                out << QStringLiteral("a broken copy passes for a registry");
        } catch (const db::DbError&) {
        }
    }
    return out;
}

struct Figures {
    int kills = 0, finished = 0, sound = 0;
    QStringList faults;
};

Figures killWriters(const QString& where, const QString& copies, int kills) {
    Figures f;
    const QStringList roles = {QStringLiteral("person"), QStringLiteral("import"), QStringLiteral("copy")};
    QRandomGenerator rng(7);
    for (int k = 0; k < kills; ++k) {
        const QString role = roles.at(k % roles.size());
        const QString copyFile = QStringLiteral("%1-%2.sqlite").arg(copies).arg(k);
        std::unique_ptr<QProcess> p(start({role, where, copyFile}));
        // Long enough to be inside the write (the process opens its connection first).
        const bool ended = p->waitForFinished(int(rng.bounded(150, 900)));
        if (ended) {
            ++f.finished;
        } else {
            p->kill(); // SIGKILL
            p->waitForFinished();
            ++f.kills;
        }
        auto c = bench::openRegistry(where);
        const QStringList found = faults(*c, copyFile);
        if (found.isEmpty())
            ++f.sound;
        else
            f.faults << QStringLiteral("%1 #%2: %3").arg(role).arg(k).arg(found.join(QStringLiteral("; ")));
    }
    return f;
}

void concurrentWriters(const QString& where, int perWriter) {
    int persons[2];
    {
        auto c = bench::openRegistry(where);
        for (int& id : persons)
            id =
                c->scalar(QStringLiteral("INSERT INTO PEOPLE (FIO, SEX, DATAR, PEREP, UCH_ID, ORG_ID) VALUES "
                                         "('ПИШУЩИЙ', 2, '2010-05-05', 0, 0, 0) RETURNING ID"))
                    .toInt();
    }
    auto journalInserts = [&where] {
        auto c = bench::openRegistry(where);
        return count(*c, QStringLiteral(
                             "SELECT COUNT(*) FROM JOURNAL WHERE TABLE_NAME = 'PRI' AND CHANGE = 'insert'"));
    };
    const qint64 before = journalInserts();
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QProcess> a(start({QStringLiteral("record"), where, QString::number(persons[0]),
                                       QStringLiteral("A"), QString::number(perWriter)}));
    std::unique_ptr<QProcess> b(start({QStringLiteral("record"), where, QString::number(persons[1]),
                                       QStringLiteral("B"), QString::number(perWriter)}));
    a->waitForFinished(-1);
    b->waitForFinished(-1);
    const double sec = timer.nsecsElapsed() / 1e9;
    const QString out = QString::fromUtf8(a->readAllStandardOutput() + b->readAllStandardOutput());

    auto c = bench::openRegistry(where);
    qint64 stored = 0, once = 0, own = 0;
    for (int w = 0; w < 2; ++w) {
        const QString tag = w == 0 ? QStringLiteral("A") : QStringLiteral("B");
        stored += count(*c, QStringLiteral("SELECT COUNT(*) FROM PRI WHERE SERIA LIKE '%1-%'").arg(tag));
        own += count(*c, QStringLiteral("SELECT COUNT(*) FROM PRI WHERE SERIA LIKE '%1-%' AND ID = %2")
                             .arg(tag)
                             .arg(persons[w]));
        once += count(
            *c, QStringLiteral("SELECT COUNT(DISTINCT SERIA) FROM PRI WHERE SERIA LIKE '%1-%'").arg(tag));
    }
    const qint64 journalled = journalInserts() - before;
    const bool held = stored == 2 * perWriter && once == stored && own == stored && journalled == stored &&
                      a->exitCode() == 0 && b->exitCode() == 0 && !out.contains(QLatin1String("errors=1"));
    bench::line(
        QStringLiteral("  two writers: %1 of %2 vaccinations stored, %3 once, %4 under their own person, "
                       "journal %5 inserts; writers report %6; %7 s; %8")
            .arg(stored)
            .arg(2 * perWriter)
            .arg(once)
            .arg(own)
            .arg(journalled)
            .arg(out.simplified())
            .arg(sec, 0, 'f', 1)
            .arg(held ? QStringLiteral("all writes held") : QStringLiteral("WRITES LOST")));
}

void run(const QString& name, const QString& where, const QString& dir, int kills, int perWriter) {
    bench::line(name + QLatin1Char(':'));
    const Figures f = killWriters(where, QDir(dir).filePath(name.left(4) + QStringLiteral("-copy")), kills);
    bench::line(
        QStringLiteral("  kills: %1 writers killed mid-write, %2 ended before the kill; registry sound "
                       "after %3 of %4")
            .arg(f.kills)
            .arg(f.finished)
            .arg(f.sound)
            .arg(kills));
    for (const QString& fault : f.faults)
        bench::line(QStringLiteral("  FAULT ") + fault);
    concurrentWriters(where, perWriter);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--child"))
        return child(args.mid(1));
    const int kills = args.value(0, QStringLiteral("30")).toInt();
    const int perWriter = args.value(1, QStringLiteral("1000")).toInt();

    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("stress.sqlite"));
    {
        db::Target t;
        t.file = file;
        auto c = db::Connection::open(t, {}, true);
        db::createRegistry(*c);
    }
    run(QStringLiteral("embedded file"), file, dir.path(), kills, perWriter);

    const QString server = bench::freshServerDatabase(QStringLiteral("rodmi_stress"));
    if (!server.isEmpty()) {
        {
            auto c = bench::openRegistry(server);
            db::createRegistry(*c);
        }
        run(QStringLiteral("server"), server, dir.path(), kills, perWriter);
    }
    return 0;
}
