#include "db/schema/Migrations.h"

#include "db/procedures/Forecast.h"
#include "db/schema/Ddl.h"
#include "db/schema/Journal.h"

#include <QSqlQuery>
#include <QStringList>

namespace db::schema {

namespace {

// A registry made by this program already holds what later versions add; an upgrade lays only
// what is missing, so that every step may meet a registry that has it.
bool hasTable(Connection& c, const char* table) {
    const QString sql =
        c.engine() == Engine::Sqlite
            ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND upper(name) = :N")
            : QStringLiteral("SELECT COUNT(*) FROM information_schema.tables"
                             " WHERE table_schema = current_schema() AND upper(table_name) = :N");
    return c.scalar(sql, {{QStringLiteral("N"), QString::fromUtf8(table).toUpper()}}).toInt() > 0;
}

// The embedded file refuses text longer than its column, as a server does by the column's type.
void addLengthChecks(Connection& c) {
    if (c.engine() != Engine::Sqlite)
        return;
    for (const Table& t : allTables())
        if (hasTable(c, t.name))
            c.execScript(lengthCheckStatements(t, c.engine()));
}

// Each person's forecast, kept so that the plan of a period is one indexed read.
void addForecasts(Connection& c) {
    for (const Table& t : immunizationTables())
        if (QLatin1String(t.name) == QLatin1String("PROGNOZ") && !hasTable(c, t.name))
            c.execScript(tableStatements(t, c.engine()));
    procedures::rebuildForecasts(c);
}

// The plan of a period reads every column it needs from two indexes, the persons' by site and
// name and the next doses' by the date each stops being planned; they take the place of the
// narrower indexes they extend.
void addPlanIndexes(Connection& c) {
    for (const char* old : {"IX_PROGNOZ_DUE", "IX_PROGNOZ_AGE_END_DUE", "IX_PEOPLE_UCH_ID"})
        c.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(old)));
    for (const Table& t : allTables()) {
        const QLatin1String table(t.name);
        if ((table == QLatin1String("PEOPLE") || table == QLatin1String("PROGNOZ")) && hasTable(c, t.name))
            c.execScript(indexStatements(t));
    }
}

// The journal with its triggers, unless the registry has it.
void addJournalOnce(Connection& c) {
    if (!hasTable(c, "JOURNAL"))
        addJournal(c);
}

// The server's settings for the registry's sessions (none on the embedded file).
void setDatabaseSettings(Connection& c) {
    c.execScript(databaseSettingStatements(c.engine()));
}

// The vaccination card's view F63V reads the person from his own table instead of PeopleV: the
// same rows and columns, without the look-ups of the person's other codes on every vaccination.
void rebuildVaccinationCardView(Connection& c) {
    for (const View& v : immunizationViews())
        if (QLatin1String(v.name) == QLatin1String("F63V")) {
            c.exec(QStringLiteral("DROP VIEW IF EXISTS F63V"));
            c.execScript(viewStatements(v, c.engine()));
        }
}

// Version 1 is the schema as laid by createRegistry; later changes are appended here in order.
constexpr Migration registryMigrations[] = {
    {1, "регистр создан", nullptr},
    {2, "встроенная база данных не принимает текст длиннее поля", addLengthChecks},
    {3, "журнал изменений", addJournalOnce},
    {4, "прогноз прививок каждого пациента для плана прививок", addForecasts},
    {5, "быстрое чтение плана прививок", addPlanIndexes},
    {6, "сервер не компилирует запросы регистра в машинный код", setDatabaseSettings},
    {7, "быстрое чтение прививок для отчетов (F63V)", rebuildVaccinationCardView},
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
    // Exactly one row holding a whole number from 1 on; anything else is no version this program
    // could upgrade from or work with.
    QSqlQuery q = c.exec(QStringLiteral("SELECT VERSION FROM SCHEMA_VERSION"));
    QStringList seen;
    while (q.next())
        seen << (q.value(0).isNull() ? QStringLiteral("NULL") : q.value(0).toString());
    bool whole = false;
    const int version = seen.size() == 1 ? seen.first().trimmed().toInt(&whole) : 0;
    if (!whole || version < 1)
        throw DbError(
            QStringLiteral("Версия схемы регистра испорчена (%1): с такой базой данных программа не "
                           "работает; восстановите её из резервной копии")
                .arg(seen.isEmpty() ? QStringLiteral("нет ни одной записи")
                                    : seen.join(QStringLiteral(", "))));
    return version;
}

QString newerRegistryMessage(int stored, int known) {
    return QStringLiteral(
               "Регистр создан более новой версией программы (версия схемы %1, эта программа знает "
               "только до %2): работайте с ним в новой версии программы")
        .arg(stored)
        .arg(known);
}

int migrate(Connection& c, std::span<const Migration> list) {
    Transaction t(c);
    const int from = storedVersion(c);
    if (from == 0)
        throw DbError(QStringLiteral("В базе данных нет регистра: обновлять нечего"));
    if (from > latestVersion(list))
        throw DbError(newerRegistryMessage(from, latestVersion(list)));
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
