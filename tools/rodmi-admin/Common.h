// What the verbs share: where the database is, opening it, the password, and the output.
#pragma once

#include "db/Connection.h"
#include "db/procedures/Procedures.h"

#include <QStringList>
#include <memory>

namespace admin {

// The DB argument: a postgresql:// address names a server database; anything else is a file. An
// empty argument is a usage error, and so is a bare server-like name for a file to be made.
db::Target targetOf(const QString& arg, bool makesFile = false);

// A new embedded file written under a temporary name beside its own and put in place at the end,
// so that a run that stops leaves no half-made file the next try would refuse as existing. The
// temporary files go when the object does, unless putInPlace succeeded.
class NewFile {
public:
    explicit NewFile(const QString& path);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    const QString& temporary() const { return m_temporary; }
    // Gives the finished file (its connection closed) its name; refuses an existing one.
    void putInPlace();

private:
    QString m_path;
    QString m_temporary;
    bool m_done = false;
};

// Removes an embedded database file with its journal files.
void removeDatabaseFiles(const QString& path);

// The login for a server database: the user the address names, the password from PGPASSWORD or
// else a line of standard input. Empty for the embedded file, which needs none to be opened.
db::Credentials credentialsFor(const db::Target& target);

// Opens the database the argument names; a missing embedded file is created (owner-only) when
// createFile is set. A server's password comes from PGPASSWORD or else a line of standard input.
// Throws DbError.
std::unique_ptr<db::Connection> openDatabase(const db::Target& target, bool createFile = false);

// Opens an existing registry of this program's schema version with its functions available; any
// other version is refused (db::checkSchemaVersion). Throws DbError.
std::unique_ptr<db::Connection> openRegistry(const db::Target& target);

// The password read from standard input, twice, without echo when it is a terminal.
QString readNewPassword();

// Standard output and error, in UTF-8.
void out(const QString& text);
void err(const QString& line); // adds the line end

// A procedure's or a statement's result as CSV with a header row.
void printResult(const db::ProcResult& result);

// "--name value" options after the positional arguments; a missing value is a usage error.
QString optionValue(QStringList& args, const QString& name);

// The positional arguments left once the options are taken: exactly `count` of them (at least
// `count` when `orMore`), and no unknown "--" option among them; otherwise a usage error.
void expectPositional(const QStringList& args, int count, bool orMore = false);

} // namespace admin
