// Where a registry lives: the embedded file or a PostgreSQL database, read from the login
// dialog's server entry or from the database tool's argument.
#pragma once

#include <QString>

namespace db {

enum class Engine { Sqlite, Postgres };

struct Target {
    Engine engine = Engine::Sqlite;
    QString file; // embedded database file
    QString host; // server
    int port = 5432;
    QString database = QStringLiteral("rodmi");
    QString user; // from a postgresql:// address, when it names one

    // Empty or a file path: the embedded file (empty means the default file). "host[:port]":
    // the database rodmi on that server. "postgresql://user@host:port/db": that database.
    static Target parse(const QString& entry, const QString& defaultFile = {});
    QString display() const;
    bool isServer() const { return engine == Engine::Postgres; }
};

} // namespace db
