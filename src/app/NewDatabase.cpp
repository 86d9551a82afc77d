/*
 * Makes a new embedded registry from the login entries. The server entry becomes a target, which
 * must be a local file that does not exist yet; its folder is made, and then the registry and the
 * typed user (as first login) are written through one opened connection.
 */
#include "app/NewDatabase.h"

#include "db/Logins.h"
#include "db/Registry.h"
#include "db/Target.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace app {

void makeNewDatabase(const data::LoginEntries& entries, const QString& defaultFile) {
    const db::Target target = db::Target::parse(entries.server, defaultFile);
    if (target.isServer())
        throw db::DbError(
            QStringLiteral("Новую базу данных можно создать только в файле на этом компьютере."));
    if (QFileInfo::exists(target.file))
        throw db::DbError(QStringLiteral("Файл «%1» уже существует.").arg(target.file));
    if (!QDir().mkpath(QFileInfo(target.file).absolutePath()))
        throw db::DbError(
            QStringLiteral("Не удалось создать папку «%1».").arg(QFileInfo(target.file).absolutePath()));
    try {
        auto c = db::Connection::open(target, {entries.user, entries.password, false}, true);
        db::createRegistry(*c);
        db::logins::add(*c, entries.user, entries.password);
    } catch (...) {
        // Removes the main file and the side files named by these suffixes, so that the existence
        // check above does not refuse a later attempt.
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(target.file + QLatin1String(suffix));
        throw;
    }
}

} // namespace app
