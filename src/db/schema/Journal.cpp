#include "db/schema/Journal.h"

#include "db/schema/Ddl.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace db::schema {

namespace {

struct Journalled {
    const char* table;
    const char* personColumn;
};

constexpr Journalled kJournalled[] = {
    {"PEOPLE", "ID"},      {"PRI", "ID"},       {"NEPRIV", "ID"},           {"SEROL", "ID"},
    {"GRISK", "ID"},       {"SPRRAB", nullptr}, {"CITY", nullptr},          {"STREET", nullptr},
    {"SMO", nullptr},      {"SPRRN", nullptr},  {"SPRORG", nullptr},        {"UCH", nullptr},
    {"UCH_ALL", nullptr},  {"SETUP", nullptr},  {"ORGTYPE_FLAGS", nullptr}, {"S_INF", nullptr},
    {"SPRIV", nullptr},    {"SPRGR", nullptr},  {"TVAC_PR", nullptr},       {"DRUG", nullptr},
    {"TVAC_MED", nullptr}, {"IN_SOV", nullptr}, {"SPROTV", nullptr},        {"S_SER", nullptr},
    {"S_VOZR", nullptr},   {"CODER", nullptr},
};

const char* kRefusal = "Журнал изменений не исправляется и не удаляется";

QString name(const char* s) {
    return QString::fromUtf8(s);
}

// `row`.A || ',' || `row`.B: the key as text; a missing part stays empty.
QString keyText(const Table& t, const char* row) {
    QStringList parts;
    for (const Column* c : journalKeyColumns(t))
        parts << QStringLiteral("COALESCE(CAST(%1.%2 AS VARCHAR(100)), '')")
                     .arg(QLatin1String(row), name(c->name));
    return parts.join(QStringLiteral(" || ',' || "));
}

QString person(const JournalledTable& j, const char* row) {
    return j.personColumn ? QStringLiteral("%1.%2").arg(QLatin1String(row), name(j.personColumn))
                          : QStringLiteral("NULL");
}

// One row per column: its name and its value in `rows` (OLD, NEW or both), as a derived table
// named d with the columns k and v (or k, o and n).
QString valueRows(const Table& t, Engine engine, const QStringList& rows) {
    const bool server = engine == Engine::Postgres;
    const QStringList aliases = rows.size() == 1 ? QStringList{QStringLiteral("v")}
                                                 : QStringList{QStringLiteral("o"), QStringLiteral("n")};
    QStringList arms;
    for (const Column* c : journalledColumns(t)) {
        QStringList values{QStringLiteral("'%1'").arg(name(c->name))};
        for (qsizetype i = 0; i < rows.size(); ++i)
            values << (server ? QStringLiteral("to_jsonb(%1.%2)").arg(rows.at(i), name(c->name))
                              : QStringLiteral("%1.%2 AS %3").arg(rows.at(i), name(c->name), aliases.at(i)));
        if (!server)
            values.first() += QStringLiteral(" AS k");
        arms << (server ? QStringLiteral("(%1)") : QStringLiteral("SELECT %1"))
                    .arg(values.join(QStringLiteral(", ")));
    }
    if (server)
        return QStringLiteral("(VALUES %1) AS d(k, %2)")
            .arg(arms.join(QStringLiteral(", ")), aliases.join(QStringLiteral(", ")));
    return QStringLiteral("(%1) AS d").arg(arms.join(QStringLiteral(" UNION ALL ")));
}

// The INSERT INTO JOURNAL of one kind of change.
QString journalInsert(const JournalledTable& j, Engine engine, Event event) {
    const bool server = engine == Engine::Postgres;
    const Table& t = *j.table;
    const QString now =
        server ? QStringLiteral("LOCALTIMESTAMP(0)") : QStringLiteral("datetime('now', 'localtime')");
    const QString login = server ? QStringLiteral("session_user") : QStringLiteral("rodmi_login()");
    const QString agg = server ? QStringLiteral("jsonb_object_agg") : QStringLiteral("json_group_object");
    const QString cast = server ? QStringLiteral("::text") : QString();
    const QString head =
        QStringLiteral("INSERT INTO JOURNAL (CHANGED_AT, LOGIN, TABLE_NAME, ROW_KEY, CHANGE, PERSON_ID, "
                       "OLD_VALUES, NEW_VALUES) SELECT %1, %2, '%3', ")
            .arg(now, login, name(t.name));
    switch (event) {
    case Event::Insert:
        return head + QStringLiteral(
                          "%1, 'insert', %2, NULL, COALESCE(%3(k, v)%4, '{}') FROM %5 WHERE v IS NOT NULL")
                          .arg(keyText(t, "NEW"), person(j, "NEW"), agg, cast,
                               valueRows(t, engine, {QStringLiteral("NEW")}));
    case Event::Delete:
        return head + QStringLiteral(
                          "%1, 'delete', %2, COALESCE(%3(k, v)%4, '{}'), NULL FROM %5 WHERE v IS NOT NULL")
                          .arg(keyText(t, "OLD"), person(j, "OLD"), agg, cast,
                               valueRows(t, engine, {QStringLiteral("OLD")}));
    case Event::Update: {
        // Only the columns that changed; an update that changed nothing journalled is no change.
        const QString differ = server ? QStringLiteral("o IS DISTINCT FROM n") : QStringLiteral("o IS NOT n");
        const QString personOf =
            j.personColumn ? QStringLiteral("COALESCE(%1, %2)").arg(person(j, "NEW"), person(j, "OLD"))
                           : QStringLiteral("NULL");
        return head +
               QStringLiteral("%1, 'update', %2, s.ov, s.nv FROM (SELECT %3(k, o)%4 AS ov, %3(k, n)%4 AS "
                              "nv, COUNT(*) AS c FROM %5 WHERE %6) AS s WHERE s.c > 0")
                   .arg(keyText(t, "NEW"), personOf, agg, cast,
                        valueRows(t, engine, {QStringLiteral("OLD"), QStringLiteral("NEW")}), differ);
    }
    }
    return {};
}

// The journal rows of every row of a table whose person is from `firstPerson` up to `endPerson`,
// in key order, with the very text its insert trigger would have written, built by cheaper means
// than the trigger's aggregate over one row per column.
// - Server: the trigger's jsonb prints its members ordered by the name's length, then its bytes,
//   as "name": value separated by ", ", null members left out. concat_ws skips the members whose
//   value is null; whole numbers print as themselves, every other value as its own jsonb.
// - File: the trigger's json_group_object keeps the columns' order and leaves out null members;
//   merging an object of every column into an empty one drops the null members the same way.
QString journalInserted(const JournalledTable& j, Engine engine, int firstPerson, int endPerson) {
    const Table& t = *j.table;
    const bool server = engine == Engine::Postgres;
    QStringList keys;
    for (const Column* c : journalKeyColumns(t))
        keys << u"NEW."_s + name(c->name);
    std::vector<const Column*> columns = journalledColumns(t);
    QString values;
    if (server) {
        std::stable_sort(columns.begin(), columns.end(), [](const Column* a, const Column* b) {
            const auto la = std::strlen(a->name), lb = std::strlen(b->name);
            return la != lb ? la < lb : std::strcmp(a->name, b->name) < 0;
        });
        QStringList members;
        for (const Column* c : columns) {
            const bool whole = c->type == Type::Int || c->type == Type::BigInt || c->type == Type::Bit;
            members << (whole ? u"'\"%1\": ' || NEW.%1"_s : u"'\"%1\": ' || to_jsonb(NEW.%1)::text"_s)
                           .arg(name(c->name));
        }
        // A function takes at most a hundred arguments: long rows join their members in parts,
        // an empty part being null so that it adds no separator.
        while (members.size() > 90) {
            QStringList part = members.mid(0, 90);
            members = members.mid(90);
            members.prepend(u"NULLIF(concat_ws(', ', %1), '')"_s.arg(part.join(u", "_s)));
        }
        values = u"'{' || concat_ws(', ', %1) || '}'"_s.arg(members.join(u", "_s));
    } else {
        // A function takes at most a hundred arguments: the object is merged in parts.
        QStringList pairs;
        values = u"'{}'"_s;
        auto merge = [&] {
            values = u"json_patch(%1, json_object(%2))"_s.arg(values, pairs.join(u", "_s));
            pairs.clear();
        };
        for (const Column* c : columns) {
            pairs << u"'%1', NEW.%1"_s.arg(name(c->name));
            if (pairs.size() == 50)
                merge();
        }
        if (!pairs.isEmpty())
            merge();
    }
    const QString now = server ? u"LOCALTIMESTAMP(0)"_s : u"datetime('now', 'localtime')"_s;
    const QString login = server ? u"session_user"_s : u"rodmi_login()"_s;
    return u"INSERT INTO JOURNAL (CHANGED_AT, LOGIN, TABLE_NAME, ROW_KEY, CHANGE, PERSON_ID, OLD_VALUES, "
           "NEW_VALUES) SELECT %1, %2, '%3', %4, 'insert', %5, NULL, %6 FROM %3 AS NEW WHERE %5 >= %7 AND "
           "%5 < %8 ORDER BY %9"_s.arg(now, login, name(t.name), keyText(t, "NEW"), person(j, "NEW"), values)
               .arg(firstPerson)
               .arg(endPerson)
               .arg(keys.join(u", "_s));
}

// The journalled table of that name whose rows belong to a person.
std::optional<JournalledTable> personTable(const QString& table) {
    for (const JournalledTable& j : journalledTables())
        if (j.personColumn && name(j.table->name).compare(table, Qt::CaseInsensitive) == 0)
            return j;
    return std::nullopt;
}

constexpr std::tuple<Event, const char*, const char*> kSqliteEvents[] = {
    {Event::Insert, "INS", "INSERT"}, {Event::Update, "UPD", "UPDATE"}, {Event::Delete, "DEL", "DELETE"}};

QString sqliteTrigger(const JournalledTable& j, const std::tuple<Event, const char*, const char*>& e) {
    const auto& [event, suffix, when] = e;
    return QStringLiteral("CREATE TRIGGER %1_JOURNAL_%2 AFTER %3 ON %1 FOR EACH ROW BEGIN %4; END")
        .arg(name(j.table->name), QLatin1String(suffix), QLatin1String(when),
             journalInsert(j, Engine::Sqlite, event));
}

QStringList sqliteTriggers(const JournalledTable& j) {
    QStringList out;
    for (const auto& e : kSqliteEvents)
        out << sqliteTrigger(j, e);
    return out;
}

QStringList serverTriggers(const JournalledTable& j) {
    const QString t = name(j.table->name);
    // The function runs with its owner's rights, so that a workstation's login, which may not
    // write the journal itself, still has its changes journalled; session_user stays the login.
    return {
        QStringLiteral("CREATE FUNCTION %1_JOURNAL_FN() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER "
                       "SET search_path FROM CURRENT AS $$ BEGIN IF TG_OP = 'INSERT' THEN %2; "
                       "ELSIF TG_OP = 'UPDATE' THEN %3; ELSE %4; END IF; RETURN NULL; END $$")
            .arg(t, journalInsert(j, Engine::Postgres, Event::Insert),
                 journalInsert(j, Engine::Postgres, Event::Update),
                 journalInsert(j, Engine::Postgres, Event::Delete)),
        QStringLiteral("CREATE TRIGGER %1_JOURNAL AFTER INSERT OR UPDATE OR DELETE ON %1 FOR EACH ROW "
                       "EXECUTE FUNCTION %1_JOURNAL_FN()")
            .arg(t)};
}

QStringList refusals(Engine engine) {
    const QString why = QString::fromUtf8(kRefusal);
    if (engine == Engine::Sqlite)
        return {QStringLiteral("CREATE TRIGGER JOURNAL_NO_UPDATE BEFORE UPDATE ON JOURNAL BEGIN "
                               "SELECT RAISE(ABORT, '%1'); END")
                    .arg(why),
                QStringLiteral("CREATE TRIGGER JOURNAL_NO_DELETE BEFORE DELETE ON JOURNAL BEGIN "
                               "SELECT RAISE(ABORT, '%1'); END")
                    .arg(why)};
    return {
        QStringLiteral("CREATE FUNCTION JOURNAL_REFUSE_FN() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "RAISE EXCEPTION '%1'; END $$")
            .arg(why),
        QStringLiteral("CREATE TRIGGER JOURNAL_NO_CHANGE BEFORE UPDATE OR DELETE ON JOURNAL FOR EACH ROW "
                       "EXECUTE FUNCTION JOURNAL_REFUSE_FN()"),
        QStringLiteral("CREATE TRIGGER JOURNAL_NO_TRUNCATE BEFORE TRUNCATE ON JOURNAL FOR EACH STATEMENT "
                       "EXECUTE FUNCTION JOURNAL_REFUSE_FN()"),
        // Logins given the registry's tables (before, or by default privileges) read the journal
        // but never write it; their changes reach it through the journal functions only.
        QStringLiteral("REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON JOURNAL FROM PUBLIC"),
        QStringLiteral("DO $$ DECLARE r record; BEGIN FOR r IN SELECT DISTINCT grantee FROM "
                       "information_schema.role_table_grants WHERE table_schema = current_schema() AND "
                       "table_name = 'journal' AND grantee <> current_user AND grantee <> 'PUBLIC' LOOP "
                       "EXECUTE format('REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON JOURNAL FROM %I', "
                       "r.grantee); END LOOP; END $$"),
    };
}

} // namespace

std::vector<JournalledTable> journalledTables() {
    std::vector<JournalledTable> out;
    for (const Journalled& j : kJournalled)
        if (const Table* t = findTable(QLatin1String(j.table)))
            out.push_back({t, j.personColumn});
    return out;
}

std::vector<const Column*> journalledColumns(const Table& table) {
    std::vector<const Column*> out;
    for (const Column& c : table.columns)
        if (!c.is(Computed) && !c.is(UpperCopy) && c.type != Type::Blob)
            out.push_back(&c);
    return out;
}

std::vector<const Column*> journalKeyColumns(const Table& table) {
    std::vector<const Column*> out;
    for (const Column& c : table.columns)
        if (c.is(Key))
            out.push_back(&c);
    return out.empty() ? journalledColumns(table) : out;
}

QStringList journalStatements(Engine engine) {
    QStringList out;
    for (const JournalledTable& j : journalledTables())
        out << (engine == Engine::Sqlite ? sqliteTriggers(j) : serverTriggers(j));
    out << refusals(engine);
    return out;
}

QStringList journalledByTrigger(Connection& c, const QStringList& tables) {
    const bool server = c.engine() == Engine::Postgres;
    QStringList out;
    for (const QString& t : tables) {
        if (!personTable(t))
            continue;
        const QVariant on =
            server ? c.scalar(u"SELECT 1 FROM pg_trigger WHERE tgrelid = to_regclass(:t) AND tgname = :g "
                              "AND tgenabled <> 'D'"_s,
                              {{u"t"_s, t.toLower()}, {u"g"_s, (t + u"_JOURNAL"_s).toLower()}})
                   : c.scalar(u"SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name = :g"_s,
                              {{u"g"_s, t + u"_JOURNAL_INS"_s}});
        if (on.isValid())
            out << t;
    }
    return out;
}

// The file cannot disable a trigger: its insert trigger is dropped and made again, inside the
// load's transaction all the same.
void setJournalTriggers(Connection& c, const QStringList& tables, bool enabled) {
    for (const QString& t : tables) {
        if (c.engine() == Engine::Postgres)
            c.exec(u"ALTER TABLE %1 %2 TRIGGER %1_JOURNAL"_s.arg(t, enabled ? u"ENABLE"_s : u"DISABLE"_s));
        else if (!enabled)
            c.exec(u"DROP TRIGGER %1_JOURNAL_INS"_s.arg(t));
        else if (const std::optional<JournalledTable> j = personTable(t))
            c.exec(sqliteTrigger(*j, kSqliteEvents[0]));
    }
}

QStringList journalLoadedRows(Engine engine, const QStringList& tables, int firstPerson, int endPerson) {
    QStringList out;
    for (const QString& t : tables)
        if (const std::optional<JournalledTable> j = personTable(t))
            out << journalInserted(*j, engine, firstPerson, endPerson);
    return out;
}

void addJournal(Connection& c) {
    c.execScript(tableStatements(*findTable(QStringLiteral("JOURNAL")), c.engine()));
    c.execScript(journalStatements(c.engine()));
}

} // namespace db::schema
