// What the benchmarks share. A measured step runs in a process of its own (the benchmark starts
// itself again with the step's arguments), so that its peak memory is the step's alone and not
// that of making the demo registry.
#pragma once

#include "db/Connection.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

namespace bench {

// A demo registry of `persons` in the embedded engine, made once (seed 1) and kept in
// $RODMI_BENCH_DIR (default /tmp/rodmi-bench) for the next runs.
QString demoFile(int persons);

// The same demo registry in a database of its own on the server RODMI_TEST_PG names (made once
// and kept); empty when no server is named.
QString demoServer(int persons);

// A new empty database `name` on the server RODMI_TEST_PG names (an old one of that name is
// dropped); its postgresql:// address, with the password, or empty when no server is named.
QString freshServerDatabase(const QString& name);

// Opens a registry by file name or postgresql:// address, its functions in place.
std::unique_ptr<db::Connection> openRegistry(const QString& where);

// The peak resident memory of this program so far, in megabytes.
double peakMegabytes();

// The sqlite3 shell running the statement on the file, its output thrown away: the best time of
// `runs`, in milliseconds; negative when the shell is not there or fails.
double shellMilliseconds(const QString& file, const QString& statement, int runs = 3);

// psql running the statement on the server database at the postgresql:// address, its rows
// thrown away unformatted: the best time of `runs`, in milliseconds; negative when psql is not
// there or fails.
double psqlMilliseconds(const QString& where, const QString& statement, int runs = 3);

// The processor time this program has used so far, user and system, in milliseconds.
double processorMilliseconds();

// The statement with its :NAME parameters written in as literals, for the shell.
QString literalStatement(const QString& statement, const QVariantMap& params);

// Runs this program again with the arguments and reads back the "key=value" lines it prints.
QMap<QString, QString> measureInChild(const QStringList& args);
// What a child prints for its parent.
void report(const QString& key, const QVariant& value);

void line(const QString& text);

} // namespace bench
