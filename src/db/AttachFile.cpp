/*
 * Takes a registry supplied as one SQLite file into use. The destination is inspected first,
 * whether it is a server database or an embedded file. The source is then opened read-only,
 * checked for integrity and schema version, and copied with VACUUM INTO into a temporary stage,
 * which is upgraded when older. A server receives the stage through copyRegistry. An embedded
 * destination gets a file copy of the stage, which is reopened and checked against the stage's row
 * counts, and removed with its companions on any mismatch.
 */
#include "db/AttachFile.h"

#include "db/Registry.h"
#include "db/RegistryCopy.h"
#include "db/SqliteEngine.h"
#include "db/procedures/SqlFunctions.h"
#include "db/schema/Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

namespace db {

QString attachHint() {
    return QStringLiteral("Укажите путь к файлу базы данных");
}
QString attachNoPathMessage() {
    return QStringLiteral("Укажите путь к файлу базы данных!!!");
}
QString alreadyAttachedMessage() {
    return QStringLiteral("База уже подключена!");
}
QString attachedMessage() {
    return QStringLiteral(
        "База подключена успешно! Необходимо перезапустить программу, чтобы изменения вступили в "
        "силу.");
}

namespace {

// A registry file opened for reading only: checking or copying it never changes it.
class ReadOnlyFile {
public:
    // Each instance registers its own Qt connection under a fresh UUID name, so several files can
    // be open at once without their names clashing.
    explicit ReadOnlyFile(const QString& path) : m_name(QUuid::createUuid().toString()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // Opened read-only, waiting up to 10000 ms for locks held by other writers; a file that
        // does not open is reported as not a registry.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open())
            throw notARegistry(path);
        // Indexes and checks may call the registry's own functions.
        if (sqlite3* h = sqlite::handle(db)) {
            sqlite::registerTextFunctions(h);
            procedures::registerSqliteFunctions(h);
        }
    }
    // The inner scope drops the QSqlDatabase handle before removeDatabase, so the connection is no
    // longer in use when Qt removes it.
    ~ReadOnlyFile() {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Each map key is bound with a leading colon, so {"target", stage} fills :target; a failed
    // prepare or exec throws DbError carrying the SQL.
    QSqlQuery run(const QString& sql, const QVariantMap& params = {}) {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (!q.prepare(sql))
            throw DbError::fromSql(q.lastError(), sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
        if (!q.exec())
            throw DbError::fromSql(q.lastError(), sql);
        return q;
    }

    static DbError notARegistry(const QString& path) {
        return DbError(QStringLiteral("Файл «%1» не является базой данных регистра").arg(path));
    }

private:
    QString m_name;
};

// The whole file checked page by page: a damaged file is not taken.
void checkIntegrity(QSqlQuery&& q, const QString& path) {
    // integrity_check answers a single row "ok" for a sound file and one row per problem
    // otherwise; anything but exactly that one row is refused, quoting at most the first three
    // problems.
    QStringList problems;
    while (q.next())
        problems << q.value(0).toString();
    if (problems != QStringList{QStringLiteral("ok")})
        throw DbError(QStringLiteral("Файл «%1» поврежден: %2")
                          .arg(path, problems.mid(0, 3).join(QStringLiteral("; "))));
}

// The source: a readable registry whose schema this program knows; returns its version.
int checkSource(ReadOnlyFile& source, const QString& path) {
    // The SCHEMA_VERSION table is looked for in any letter case; without it, or without a positive
    // version in it, the file is not a registry.
    int version = 0;
    try {
        checkIntegrity(source.run(QStringLiteral("PRAGMA integrity_check")), path);
        QSqlQuery t = source.run(QStringLiteral(
            "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND upper(name) = 'SCHEMA_VERSION'"));
        if (t.next() && t.value(0).toInt() > 0) {
            QSqlQuery v = source.run(QStringLiteral("SELECT MAX(VERSION) FROM SCHEMA_VERSION"));
            if (v.next())
                version = v.value(0).toInt();
        }
    } catch (const DbError& e) {
        // A damage report from checkIntegrity passes through unchanged, recognised by the word its
        // text shares with this check; any other DbError becomes the not-a-registry refusal.
        if (e.text().contains(QStringLiteral("поврежден")))
            throw;
        throw ReadOnlyFile::notARegistry(path);
    }
    if (version <= 0)
        throw ReadOnlyFile::notARegistry(path);
    if (version > currentSchemaVersion())
        throw DbError(
            QStringLiteral("Регистр в файле «%1» создан более новой версией программы (версия схемы %2, "
                           "программа знает до %3)")
                .arg(path)
                .arg(version)
                .arg(currentSchemaVersion()));
    return version;
}

// Whether an existing embedded file holds a registry.
bool holdsRegistry(const QString& path) {
    // Any failure to open or query counts as no registry; only the presence of the SCHEMA_VERSION
    // table is looked at, not its rows.
    try {
        ReadOnlyFile f(path);
        QSqlQuery t = f.run(QStringLiteral(
            "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND upper(name) = 'SCHEMA_VERSION'"));
        return t.next() && t.value(0).toInt() > 0;
    } catch (const DbError&) {
        return false;
    }
}

// Keyed by table name over the schema's tables, so two maps compare equal only when every table
// holds the same number of rows.
QMap<QString, qint64> rowCounts(Connection& c) {
    QMap<QString, qint64> counts;
    for (const schema::Table& table : schema::allTables()) {
        const QString name = QString::fromUtf8(table.name);
        counts.insert(name, c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(name)).toLongLong());
    }
    return counts;
}

void removeEmbedded(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

AttachResult attachRegistryFile(const QString& file, const Target& destination,
                                const Credentials& credentials,
                                const std::function<void(const QString&)>& progress) {
    const auto say = [&progress](const QString& what) {
        if (progress)
            progress(what);
    };
    const QString path = file.trimmed();
    if (path.isEmpty() || path == attachHint())
        throw DbError(attachNoPathMessage());
    const QFileInfo source(path);
    if (!source.isFile())
        throw DbError(QStringLiteral("Файл «%1» не найден").arg(path));

    // What is in place decides first: a registry there is never replaced.
    std::unique_ptr<Connection> server;
    if (destination.isServer()) {
        say(QStringLiteral("Соединение с сервером %1").arg(destination.display()));
        server = Connection::open(destination, credentials);
        // A server database that already holds a registry is left as it is; one holding anything
        // else is refused.
        if (schemaVersion(*server) > 0)
            return AttachResult::AlreadyAttached;
        if (!isEmptyDatabase(*server))
            throw DbError(
                QStringLiteral("База данных %1 на сервере %2 не пуста: регистр загружается только в пустую "
                               "базу")
                    .arg(destination.database, destination.display()));
    } else {
        if (destination.file.isEmpty())
            throw DbError(QStringLiteral("Не указан файл базы данных"));
        const QFileInfo place(destination.file);
        if (place.exists()) {
            // The source itself, or any file holding a registry, counts as already attached; an
            // existing file of any other kind is refused, and only a missing file goes on.
            if (place.canonicalFilePath() == source.canonicalFilePath() || holdsRegistry(destination.file))
                return AttachResult::AlreadyAttached;
            throw DbError(
                QStringLiteral("Файл «%1» уже существует и не является регистром: он не перезаписывается")
                    .arg(destination.file));
        }
    }

    // The file is checked and copied as one consistent whole into a private staging copy, where
    // an older schema is brought up to date; the chosen file itself is only read.
    say(QStringLiteral("Проверка файла %1").arg(path));
    // The directory and the stage in it are removed when this function returns; staged is declared
    // after it, so its connection closes first.
    QTemporaryDir stageDir;
    if (!stageDir.isValid())
        throw DbError(QStringLiteral("Не удалось создать временную папку: %1").arg(stageDir.errorString()));
    const QString stage = stageDir.filePath(QStringLiteral("registry.sqlite"));
    {
        ReadOnlyFile from(path);
        checkSource(from, path);
        from.run(QStringLiteral("VACUUM INTO :target"), {{QStringLiteral("target"), stage}});
    }
    Target stageTarget;
    stageTarget.file = stage;
    auto staged = Connection::open(stageTarget, {});
    // Only an older stage is upgraded, because a newer one was already refused by checkSource.
    if (schemaVersion(*staged) < currentSchemaVersion()) {
        say(QStringLiteral("Обновление регистра до версии схемы %1").arg(currentSchemaVersion()));
        upgradeRegistry(*staged);
    }

    if (server) {
        say(QStringLiteral("Загрузка регистра на сервер %1").arg(destination.display()));
        copyRegistry(*staged, *server, [&say](const CopiedTable& t) {
            say(QStringLiteral("%1: %2").arg(t.table).arg(t.rows));
        });
        return AttachResult::Attached;
    }

    // An embedded registry with no LOGINS row is refused, because no one could sign in to it.
    if (staged->scalar(QStringLiteral("SELECT COUNT(*) FROM LOGINS")).toLongLong() == 0)
        throw DbError(
            QStringLiteral("В регистре из файла «%1» нет ни одного пользователя встроенной базы: войти в "
                           "него будет нельзя")
                .arg(path));
    // Row counts are taken from the stage before its connection is closed, so the copy is made
    // from a file no longer held open and is later checked against them.
    const QMap<QString, qint64> expected = rowCounts(*staged);
    staged.reset();
    say(QStringLiteral("Копирование в %1").arg(destination.file));
    // QFile::copy does not overwrite an existing file, so a destination created meanwhile makes
    // the copy fail instead of being replaced.
    if (!QFile::copy(stage, destination.file))
        throw DbError(QStringLiteral("Не удалось скопировать регистр в «%1»").arg(destination.file));
    QFile::setPermissions(destination.file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    try {
        // The placed file is reopened as the destination and must pass the integrity check, carry
        // the current schema version and match the stage's row counts; on any failure it is
        // removed with its companions before the error goes on.
        auto placed = Connection::open(destination, {});
        checkIntegrity(placed->exec(QStringLiteral("PRAGMA integrity_check")), destination.file);
        if (schemaVersion(*placed) != currentSchemaVersion() || rowCounts(*placed) != expected)
            throw DbError(
                QStringLiteral("Копия регистра в «%1» не совпала с исходным файлом").arg(destination.file));
    } catch (...) {
        removeEmbedded(destination.file);
        throw;
    }
    return AttachResult::Attached;
}

} // namespace db
