#include "db/IntegrityCheck.h"

#include "db/schema/Schema.h"

#include <QSqlQuery>

namespace db {

namespace {

// A row of `table` whose `column` (when set) names no row of `parent`.
struct Orphan {
    const char* kind;
    const char* table;
    const char* key;
    const char* column;
    const char* parent;
    const char* parentKey;
    const char* what; // the detail, %1 the missing value
};

// Each entry becomes one query; a null in the column is not a fault, only a value with no parent
// row.
constexpr Orphan kOrphans[] = {
    {"no_person", "PRI", "PRI_IDS", "ID", "PEOPLE", "ID", "прививка пациента %1, которого нет в регистре"},
    {"no_person", "NEPRIV", "IDS", "ID", "PEOPLE", "ID", "медотвод пациента %1, которого нет в регистре"},
    {"no_person", "SEROL", "SEROL_IDS", "ID", "PEOPLE", "ID",
     "серологическое исследование пациента %1, которого нет в регистре"},
    {"no_person", "CLD", "CLD_IDS", "ID", "PEOPLE", "ID",
     "строка календаря пациента %1, которого нет в регистре"},
    {"no_person", "GRISK", "ID", "ID", "PEOPLE", "ID", "группа риска пациента %1, которого нет в регистре"},
    {"no_site", "PEOPLE", "ID", "UCH_ID", "UCH", "UCH_ID", "участок %1 не существует"},
    {"no_organization", "PEOPLE", "ID", "ORG_ID", "SPRORG", "ORG_ID", "организация %1 не существует"},
    {"no_work_place", "PEOPLE", "ID", "RAB_ID", "SPRRAB", "SPRRAB_ID", "место работы %1 не существует"},
    {"no_nosology", "CLD", "CLD_IDS", "INF_ID", "S_INF", "INF_ID", "прививки %1 нет в справочнике"},
};

QList<Problem> engineCheck(Connection& c) {
    QList<Problem> out;
    if (c.engine() == Engine::Sqlite) {
        QSqlQuery q = c.exec(QStringLiteral("PRAGMA integrity_check"));
        while (q.next())
            if (q.value(0).toString() != QLatin1String("ok"))
                out << Problem{QStringLiteral("engine"), {}, {}, q.value(0).toString()};
        return out;
    }
    // The server checks its pages as it reads them: every table is read whole once.
    for (const schema::Table& t : schema::allTables()) {
        const QString name = QString::fromUtf8(t.name);
        try {
            // A DbError on one table is recorded as that table's problem, and the remaining tables
            // are still read.
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT * FROM %1) AS t").arg(name));
        } catch (const DbError& e) {
            out << Problem{QStringLiteral("engine"), name, {}, e.text()};
        }
    }
    return out;
}

} // namespace

QList<Problem> checkRegistry(Connection& c) {
    QList<Problem> out = engineCheck(c);
    for (const Orphan& o : kOrphans) {
        // Identifiers come only from the constant table and are put into the SQL text; %2, the
        // column, appears three times. For the first entry: select PRI_IDS and ID from PRI where
        // ID is set and no PEOPLE.ID equals it, ordered by PRI_IDS.
        QSqlQuery q =
            c.exec(QStringLiteral("SELECT t.%1, t.%2 FROM %3 t WHERE t.%2 IS NOT NULL AND NOT EXISTS "
                                  "(SELECT 1 FROM %4 p WHERE p.%5 = t.%2) ORDER BY t.%1")
                       .arg(QLatin1String(o.key), QLatin1String(o.column), QLatin1String(o.table),
                            QLatin1String(o.parent), QLatin1String(o.parentKey)));
        while (q.next())
            out << Problem{QLatin1String(o.kind), QLatin1String(o.table), q.value(0).toString(),
                           QString::fromUtf8(o.what).arg(q.value(1).toString())};
    }
    return out;
}

} // namespace db
