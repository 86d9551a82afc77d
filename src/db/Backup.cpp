/*
 * Writes and restores registry backups as SQLite files. An embedded registry is copied page by
 * page with the engine's online backup inside one read transaction on its live handle. A server
 * registry is copied table by table into a fresh file. Both go through writeWhole, which fills a
 * ".part" file and renames it into place. verifyBackup checks every result for integrity and a
 * positive schema version, and page copies also compare each table's row count with the source's.
 * Restores move an existing registry aside first: restoreToFile renames it back on failure, and
 * restoreToServer backs it up, drops it and re-grants the new tables.
 */
#include "db/Backup.h"

#include "db/Registry.h"
#include "db/RegistryCopy.h"
#include "db/ServerLogins.h"
#include "db/SqliteEngine.h"
#include "db/procedures/Tables.h"
#include "db/schema/Journal.h"
#include "db/schema/Schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlQuery>
#include <sqlite3.h>

namespace db {

namespace {

constexpr int kPagesPerStep = 256;
constexpr const char* kSuffixes[] = {"-wal", "-shm", "-journal"};

void removeWithCompanions(const QString& path) {
    QFile::remove(path);
    for (const char* s : kSuffixes)
        QFile::remove(path + QLatin1String(s));
}

// Owns an engine handle opened outside Qt, for the file being written or read whole.
class RawFile {
public:
    // A failed open may still leave a handle, which is closed before the throw; sqlite3_close
    // accepts a null handle. Every opened handle waits up to 10000 ms on a busy file.
    RawFile(const QString& path, int flags) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_h, flags, nullptr) != SQLITE_OK) {
            const QString why = m_h ? QString::fromUtf8(sqlite3_errmsg(m_h)) : QString();
            sqlite3_close(m_h);
            m_h = nullptr;
            throw DbError(QStringLiteral("Не удалось открыть файл «%1»: %2").arg(path, why));
        }
        sqlite3_busy_timeout(m_h, 10000);
    }
    ~RawFile() { sqlite3_close(m_h); }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;
    sqlite3* handle() const { return m_h; }

private:
    sqlite3* m_h = nullptr;
};

// The engine's message is copied before it is freed, falling back to the handle's last error when
// sqlite3_exec gave none.
void execRaw(sqlite3* h, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString why = QString::fromUtf8(message ? message : sqlite3_errmsg(h));
        sqlite3_free(message);
        throw DbError(why);
    }
}

// Copies every page of `from` into `to` with the engine's online backup, a step at a time; a
// source busy with another writer's commit is waited for.
void copyPages(sqlite3* from, sqlite3* to, const BackupProgress& progress) {
    // Steps go on while the engine answers OK, BUSY or LOCKED, sleeping 50 ms after a busy or
    // locked step. They stop at DONE or at any other code, which becomes the error.
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (!b)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(to)));
    int rc = SQLITE_OK;
    while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        rc = sqlite3_backup_step(b, kPagesPerStep);
        if (progress) {
            const int total = sqlite3_backup_pagecount(b);
            // Percent is 100 less the remaining share, widened to qint64 before multiplying: 744
            // of 1000 pages left gives 100 - 74 = 26; an empty page count reports 100.
            progress(total > 0 ? int(100 - qint64(sqlite3_backup_remaining(b)) * 100 / total) : 100);
        }
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(50);
    }
    // Finished before the result is checked, so the backup handle is released on failure too.
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        throw DbError(
            QStringLiteral("Резервная копия не записана: %1").arg(QString::fromUtf8(sqlite3_errstr(rc))));
}

QString temporaryBeside(const QString& file) {
    return file + QStringLiteral(".part");
}

// A new file readable by its owner only, as the registry itself is.
void createPrivate(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw DbError(QStringLiteral("Не удалось создать файл «%1»: %2").arg(path, f.errorString()));
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Writes `path` whole through `write` into a temporary file beside it, renamed at the end, so
// that a file under the name is never half written.
template <typename Write> void writeWhole(const QString& path, Write&& write) {
    // A leftover .part and its companions from an earlier failure are removed first, since
    // createPrivate refuses an existing file.
    const QString part = temporaryBeside(path);
    removeWithCompanions(part);
    try {
        createPrivate(part);
        write(part);
        // A companion still beside the .part means part of the copy lies outside the main file,
        // which a rename would leave behind.
        for (const char* s : kSuffixes)
            if (QFileInfo::exists(part + QLatin1String(s)))
                throw DbError(QStringLiteral("Резервная копия не закрыта полностью"));
        // QFile::rename does not replace an existing file, so a file appearing under the name
        // meanwhile makes this fail rather than be overwritten.
        if (!QFile::rename(part, path))
            throw DbError(QStringLiteral("Не удалось записать файл «%1»").arg(path));
    } catch (...) {
        removeWithCompanions(part);
        throw;
    }
}

QMap<QString, qint64> rowCounts(sqlite3* h) {
    QMap<QString, qint64> out;
    for (const schema::Table& t : schema::allTables()) {
        const QString table = QString::fromUtf8(t.name);
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(table).toUtf8();
        if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(h)));
        // A table whose count returns no row is recorded as -1; one that cannot be prepared
        // throws.
        out.insert(table, sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1);
        sqlite3_finalize(st);
    }
    return out;
}

// Only the expected tables are checked, and a table missing from got counts as -1. One with 120
// rows expected and 119 found is listed as its name followed by (120 и 119).
void compareCounts(const QMap<QString, qint64>& expected, const QMap<QString, qint64>& got) {
    QStringList differ;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        if (got.value(it.key(), -1) != it.value())
            differ
                << QStringLiteral("%1 (%2 и %3)").arg(it.key()).arg(it.value()).arg(got.value(it.key(), -1));
    if (!differ.isEmpty())
        throw DbError(QStringLiteral("Резервная копия не совпала с регистром: %1")
                          .arg(differ.join(QStringLiteral(", "))));
}

// `fresh`: the file was just made empty and private for this copy, and becomes a database here.
std::unique_ptr<Connection> openFile(const QString& file, bool fresh = false) {
    Target t;
    t.engine = Engine::Sqlite;
    t.file = file;
    return Connection::open(t, {}, fresh);
}

// Everything a registry lays on a server: its tables (their views and triggers go with them), the
// functions of the views' and the journal's triggers, and a register load left half done.
QStringList dropRegistryStatements() {
    // Every statement uses IF EXISTS and CASCADE, so a database holding only part of a registry is
    // cleared without error and dependent objects go with their tables.
    QStringList out;
    for (const schema::Table& t : schema::allTables())
        out << QStringLiteral("DROP TABLE IF EXISTS %1 CASCADE").arg(QString::fromUtf8(t.name));
    out << QStringLiteral("DROP TABLE IF EXISTS %1 CASCADE")
               .arg(QLatin1String(procedures::tables::RegisterLoad));
    for (const schema::ViewTrigger& t : schema::allViewTriggers())
        out << QStringLiteral("DROP FUNCTION IF EXISTS %1_FN() CASCADE").arg(QString::fromUtf8(t.name));
    for (const schema::JournalledTable& j : schema::journalledTables())
        out << QStringLiteral("DROP FUNCTION IF EXISTS %1_JOURNAL_FN() CASCADE")
                   .arg(QString::fromUtf8(j.table->name));
    out << QStringLiteral("DROP FUNCTION IF EXISTS JOURNAL_REFUSE_FN() CASCADE");
    return out;
}

} // namespace

void verifyBackup(const QString& file) {
    if (!QFileInfo::exists(file))
        throw DbError(QStringLiteral("Файл «%1» не найден").arg(file), errors::NoSuchDatabase);
    RawFile f(file, SQLITE_OPEN_READONLY);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(f.handle(), "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("«%1» не является файлом регистра: %2")
                          .arg(file, QString::fromUtf8(sqlite3_errmsg(f.handle()))));
    QStringList faults;
    // Every integrity line other than ok is collected, so a sound file yields none.
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (line != QLatin1String("ok"))
            faults << line;
    }
    sqlite3_finalize(st);
    if (!faults.isEmpty())
        throw DbError(QStringLiteral("Файл «%1» повреждён: %2").arg(file, faults.join(QStringLiteral("; "))));
    // Without a SCHEMA_VERSION table the prepare fails, and an empty table gives a NULL maximum
    // that reads as 0; both are reported as no registry.
    if (sqlite3_prepare_v2(f.handle(), "SELECT MAX(VERSION) FROM SCHEMA_VERSION", -1, &st, nullptr) !=
        SQLITE_OK)
        throw DbError(QStringLiteral("В файле «%1» нет регистра").arg(file));
    const int version = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    if (version <= 0)
        throw DbError(QStringLiteral("В файле «%1» нет регистра").arg(file));
}

void backupRegistry(Connection& from, const QString& file, const BackupProgress& progress) {
    if (QFileInfo::exists(file))
        throw DbError(
            QStringLiteral("Файл «%1» уже существует: резервная копия пишется в новый файл").arg(file));
    if (schemaVersion(from) == 0)
        throw DbError(QStringLiteral("В базе данных нет регистра"));
    if (from.engine() == Engine::Postgres) {
        // The server registry goes table by table into a fresh file: with 40 tables, the tenth one
        // copied reports 10 * 100 / 40 = 25 percent.
        writeWhole(file, [&](const QString& part) {
            auto to = openFile(part, true);
            const int tables = int(schema::allTables().size());
            int done = 0;
            copyRegistry(from, *to, [&](const CopiedTable&) {
                if (progress)
                    progress(++done * 100 / tables);
            });
            // Checkpointing and leaving write-ahead mode folds everything into the main file, so
            // writeWhole finds no -wal companion to refuse.
            to->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            to->exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        });
        verifyBackup(file);
        return;
    }
    sqlite3* source = sqlite::handle(from.database());
    if (!source)
        throw DbError(QStringLiteral("Встроенная база данных недоступна"));
    // The snapshot is taken with its own BEGIN on this handle, which SQLite does not allow inside
    // a transaction the connection already holds.
    if (from.transactionDepth() > 0)
        throw DbError(QStringLiteral("Резервная копия делается вне начатой записи"));
    // One read transaction holds the snapshot the pages and the row counts come from; writers of
    // other workstations go on meanwhile, into the write-ahead log.
    QMap<QString, qint64> expected;
    execRaw(source, "BEGIN DEFERRED");
    try {
        expected = rowCounts(source);
        // COMMIT ends the read transaction only once the file is written; on any failure ROLLBACK
        // ends it instead, its own result ignored, and the error goes on.
        writeWhole(file, [&](const QString& part) {
            RawFile to(part, SQLITE_OPEN_READWRITE);
            copyPages(source, to.handle(), progress);
            // Leaving write-ahead mode on the copy leaves no -wal companion for writeWhole to
            // refuse.
            execRaw(to.handle(), "PRAGMA journal_mode=DELETE");
        });
        execRaw(source, "COMMIT");
    } catch (...) {
        sqlite3_exec(source, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    try {
        // The written file is checked only after the source's transaction has ended; failing the
        // integrity check or the row counts removes it.
        verifyBackup(file);
        RawFile written(file, SQLITE_OPEN_READONLY);
        compareCounts(expected, rowCounts(written.handle()));
    } catch (...) {
        removeWithCompanions(file);
        throw;
    }
}

QString restoreToFile(const QString& file, const QString& target, bool replace,
                      const BackupProgress& progress) {
    verifyBackup(file);
    // Backup and target are compared by absolute path, so a backup is never restored onto itself.
    if (QFileInfo(file).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        throw DbError(QStringLiteral("Резервная копия и регистр — один и тот же файл"));
    QString kept;
    if (QFileInfo::exists(target)) {
        bool empty = false;
        {
            // Opened in its own scope, so the connection is closed before the file is renamed or
            // removed.
            auto existing = openFile(target);
            empty = isEmptyDatabase(*existing);
            if (!empty && !replace)
                throw DbError(QStringLiteral("В файле «%1» уже есть регистр: он заменяется только по явному "
                                             "указанию (--replace), и тогда сохраняется рядом")
                                  .arg(target));
            // Everything the registry holds goes into its main file before it is moved aside.
            existing->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        if (!empty) {
            // A registry is kept under the target's name with .replaced- and the time as
            // yyyyMMdd-hhmmss appended; an empty target is only removed with its companions.
            kept = target + QStringLiteral(".replaced-") +
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
            if (!QFile::rename(target, kept))
                throw DbError(QStringLiteral("Не удалось сохранить заменяемый регистр как «%1»").arg(kept));
        }
        removeWithCompanions(target);
    }
    QMap<QString, qint64> expected;
    try {
        writeWhole(target, [&](const QString& part) {
            // The expected counts come from the backup itself, opened read-only for the page copy.
            RawFile from(file, SQLITE_OPEN_READONLY);
            expected = rowCounts(from.handle());
            RawFile to(part, SQLITE_OPEN_READWRITE);
            copyPages(from.handle(), to.handle(), progress);
        });
        verifyBackup(target);
        RawFile written(target, SQLITE_OPEN_READONLY);
        compareCounts(expected, rowCounts(written.handle()));
    } catch (...) {
        // On failure the half-placed target is removed and the kept registry is renamed back, so
        // the target is as it was.
        removeWithCompanions(target);
        if (!kept.isEmpty())
            QFile::rename(kept, target);
        throw;
    }
    return kept;
}

QString restoreToServer(const QString& file, Connection& to, bool replace, const QString& keepIn,
                        const BackupProgress& progress) {
    verifyBackup(file);
    QString kept;
    QStringList logins;
    // An empty server database gets the copy directly, with nothing kept and no grants to renew.
    if (!isEmptyDatabase(to)) {
        if (!replace)
            throw DbError(
                QStringLiteral("База данных %1 не пуста: регистр восстанавливается только в пустую базу или "
                               "в замену прежнего по явному указанию (--replace)")
                    .arg(to.target().database));
        // The old registry is first saved as <database>-replaced-<time>.rdb in keepIn, written
        // through backupRegistry.
        kept = QDir(keepIn).filePath(QStringLiteral("%1-replaced-%2.rdb")
                                         .arg(to.target().database, QDateTime::currentDateTime().toString(
                                                                        QStringLiteral("yyyyMMdd-hhmmss"))));
        backupRegistry(to, kept);
        // Roles other than the current user and PUBLIC that hold grants on the people table, and
        // that serverlogins takes for role names, are remembered so they can be granted the new
        // tables.
        QSqlQuery q =
            to.exec(QStringLiteral("SELECT DISTINCT grantee FROM information_schema.role_table_grants WHERE "
                                   "table_schema = current_schema() AND table_name = 'people' AND grantee "
                                   "<> current_user AND grantee <> 'PUBLIC'"));
        while (q.next())
            if (serverlogins::isRoleName(q.value(0).toString()))
                logins << q.value(0).toString();
        // The query is finished before the drops, which run in one transaction committed after the
        // last statement.
        q.finish();
        Transaction t(to);
        to.execScript(dropRegistryStatements());
        t.commit();
    }
    auto from = openFile(file);
    const int tables = int(schema::allTables().size());
    int done = 0;
    copyRegistry(*from, to, [&](const CopiedTable&) {
        if (progress)
            progress(++done * 100 / tables);
    });
    // Grants are renewed for each remembered role only after the whole copy has been made.
    for (const QString& login : logins)
        serverlogins::grantRegistry(to, login);
    return kept;
}

} // namespace db
