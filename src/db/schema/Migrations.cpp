#include "db/schema/Migrations.h"

#include "db/procedures/Forecast.h"
#include "db/schema/Ddl.h"

#include <QStringList>

namespace db::schema {

namespace {

void addForecasts(Connection& c) {
    for (const Table& t : immunizationTables())
        if (QLatin1String(t.name) == QLatin1String("PROGNOZ"))
            c.execScript(tableStatements(t, c.engine()));
    procedures::rebuildForecasts(c);
}

// Version 1 is the schema as laid by createRegistry; later changes are appended here in order.
constexpr Migration registryMigrations[] = {
    {1, "регистр создан", nullptr},
    {2, "прогноз прививок каждого пациента для плана прививок", addForecasts},
};

bool hasVersionTable(Connection& c) {
    // A failed SELECT would abort a server transaction, so the catalogue is asked instead.
    const QString sql =
        c.engine() == Engine::Sqlite
            ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"
                             " AND upper(name) = 'SCHEMA_VERSION'")
            : QStringLiteral("SELECT COUNT(*) FROM information_schema.tables"
                             " WHERE table_schema = current_schema() AND table_name = 'schema_version'");
    return c.scalar(sql).toInt() > 0;
}

} // namespace

std::span<const Migration> migrations() {
    return registryMigrations;
}

int latestVersion(std::span<const Migration> list) {
    return list.empty() ? 1 : list.back().version;
}

int storedVersion(Connection& c) {
    if (!hasVersionTable(c))
        return 0;
    return c.scalar(QStringLiteral("SELECT MAX(VERSION) FROM SCHEMA_VERSION")).toInt();
}

int migrate(Connection& c, std::span<const Migration> list) {
    Transaction t(c);
    const int from = storedVersion(c);
    if (from == 0)
        throw DbError(QStringLiteral("В базе данных нет регистра: обновлять нечего"));
    if (from > latestVersion(list))
        throw DbError(QStringLiteral("Регистр создан более новой версией программы (версия схемы %1, "
                                     "программа знает до %2)")
                          .arg(from)
                          .arg(latestVersion(list)));
    int run = 0;
    for (const Migration& m : list) {
        if (m.version <= from)
            continue;
        if (m.apply)
            m.apply(c);
        ++run;
    }
    if (run > 0)
        c.exec(QStringLiteral("UPDATE SCHEMA_VERSION SET VERSION = :v"),
               {{QStringLiteral("v"), latestVersion(list)}});
    t.commit();
    return run;
}

} // namespace db::schema
