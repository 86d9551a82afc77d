// Backups of a registry and their restoring: a consistent copy of a registry in use written to a
// new file and checked once written, and a backup put back into an empty database, or in place
// of a registry that is kept beside it.
#pragma once

#include "db/Connection.h"

#include <functional>

namespace db {

// Percent done, 0 to 100.
using BackupProgress = std::function<void(int percent)>;

// Writes a copy of the registry on `from` to the new file `file` (refused when it exists): the
// engine's online backup for the embedded file, read from one snapshot while other workstations
// go on writing; a server's registry is copied into a new embedded file. The file appears only
// once whole, and is then checked: the engine's own check, and every table's rows counted against
// the snapshot. Throws DbError; a failed backup leaves no file.
void backupRegistry(Connection& from, const QString& file, const BackupProgress& progress = {});

// Checks a backup file: a registry the engine finds sound. Throws DbError saying what is wrong.
void verifyBackup(const QString& file);

// Puts the backup `file` into the embedded file `target`. A target holding a registry (or any
// table) is refused unless `replace`, and then kept beside it, renamed; the name it was kept under
// is returned (empty when there was nothing to keep). Throws DbError; on failure the target is as
// it was.
QString restoreToFile(const QString& file, const QString& target, bool replace,
                      const BackupProgress& progress = {});

// Puts the backup `file` into the server database `to` (a registry copy). A database holding
// anything is refused unless `replace`; then its registry is first backed up into a file in the
// folder `keepIn` (its name returned), its objects dropped, the backup copied in, and the logins
// that had the registry's tables given the new ones. Throws DbError.
QString restoreToServer(const QString& file, Connection& to, bool replace = false, const QString& keepIn = {},
                        const BackupProgress& progress = {});

} // namespace db
