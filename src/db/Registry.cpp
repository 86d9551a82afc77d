/*
 * Lays out, upgrades and vets the registry schema, with every version taken from the migration
 * list. createRegistry builds an empty database in one transaction: it checks that no version is
 * stored, runs the DDL, installs the SQL functions on a server, loads reference rows, adds the
 * journal, resets identities and records the version. upgradeRegistry runs the migrations and then
 * reinstalls the server functions. checkSchemaVersion compares the stored version with the latest
 * migration's.
 */
#include "db/Registry.h"

#include "db/procedures/Procedures.h"
#include "db/refdata/ReferenceData.h"
#include "db/schema/Ddl.h"
#include "db/schema/Journal.h"
#include "db/schema/Migrations.h"

namespace db {

void createRegistry(Connection& c) {
    Transaction t(c);
    // Any stored version above zero means a registry is already there, so a second create is
    // refused before any DDL runs.
    if (schema::storedVersion(c) > 0)
        throw DbError(QStringLiteral("В базе данных уже есть регистр"));
    c.execScript(schema::createStatements(c.engine()));
    // A server keeps the functions its statements call in the database itself; the embedded
    // engine registers them on every connection instead.
    if (c.engine() == Engine::Postgres)
        Procedures::installSqlFunctions(c);
    refdata::load(c);
    // The journal statements run only after refdata::load, so the reference rows are laid before
    // the journal is set up.
    c.execScript(schema::journalStatements(c.engine()));
    // Reference rows keep their own keys; new rows must be numbered after them.
    c.execScript(schema::identityResetStatements(c.engine()));
    // The version recorded is latestVersion of the migrations, so checkSchemaVersion accepts a
    // newly created registry without an upgrade.
    c.exec(QStringLiteral("INSERT INTO SCHEMA_VERSION (VERSION) VALUES (:v)"),
           {{QStringLiteral("v"), currentSchemaVersion()}});
    t.commit();
}

int upgradeRegistry(Connection& c) {
    const int done = schema::migrate(c, schema::migrations());
    // The functions are reinstalled after every upgrade, even when no migration ran and done is 0.
    if (c.engine() == Engine::Postgres)
        Procedures::installSqlFunctions(c);
    return done;
}

void checkSchemaVersion(Connection& c) {
    const int stored = schema::storedVersion(c);
    const int known = currentSchemaVersion();
    // With stored 0 the database has no registry. With stored 3 and known 5 the user is asked to
    // upgrade, and with stored 6 and known 5 the program is told it is older than the registry.
    if (stored == 0)
        throw DbError(QStringLiteral("В базе данных %1 нет регистра").arg(c.target().display()),
                      errors::NoSuchDatabase);
    if (stored > known)
        throw DbError(schema::newerRegistryMessage(stored, known));
    if (stored < known)
        throw DbError(
            QStringLiteral("Регистр имеет прежнюю версию схемы %1 (программа работает с версией %2): "
                           "обновите его командой «rodmi-admin upgrade» и войдите снова")
                .arg(stored)
                .arg(known));
}

int schemaVersion(Connection& c) {
    return schema::storedVersion(c);
}

int currentSchemaVersion() {
    return schema::latestVersion(schema::migrations());
}

} // namespace db
