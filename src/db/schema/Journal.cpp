#include "db/schema/Journal.h"

#include "db/schema/Ddl.h"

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

// The journal rows of every row of a table whose person is :FIRST or later, in key order. The
// values are the object the server trigger aggregates, its null members left out, built by one
// call per row instead of a subquery: the same jsonb, so the same text.
QString journalInserted(const JournalledTable& j) {
    const Table& t = *j.table;
    QStringList keys, objects, pairs;
    for (const Column* c : journalKeyColumns(t))
        keys << u"NEW."_s + name(c->name);
    for (const Column* c : journalledColumns(t)) {
        pairs << u"'%1', NEW.%1"_s.arg(name(c->name));
        // A function takes at most a hundred arguments.
        if (pairs.size() == 50) {
            objects << u"jsonb_build_object(%1)"_s.arg(pairs.join(u", "_s));
            pairs.clear();
        }
    }
    if (!pairs.isEmpty() || objects.isEmpty())
        objects << u"jsonb_build_object(%1)"_s.arg(pairs.join(u", "_s));
    return u"INSERT INTO JOURNAL (CHANGED_AT, LOGIN, TABLE_NAME, ROW_KEY, CHANGE, PERSON_ID, OLD_VALUES, "
           "NEW_VALUES) SELECT LOCALTIMESTAMP(0), session_user, '%1', %2, 'insert', %3, NULL, "
           "jsonb_strip_nulls(%4)::text FROM %1 AS NEW WHERE %3 >= :FIRST ORDER BY %5"_s.arg(
               name(t.name), keyText(t, "NEW"), person(j, "NEW"), objects.join(u" || "_s),
               keys.join(u", "_s));
}

// The journalled table of that name whose rows belong to a person.
std::optional<JournalledTable> personTable(const QString& table) {
    for (const JournalledTable& j : journalledTables())
        if (j.personColumn && name(j.table->name).compare(table, Qt::CaseInsensitive) == 0)
            return j;
    return std::nullopt;
}

QStringList sqliteTriggers(const JournalledTable& j) {
    const QString t = name(j.table->name);
    QStringList out;
    for (auto [event, suffix, when] :
         {std::tuple{Event::Insert, "INS", "INSERT"}, std::tuple{Event::Update, "UPD", "UPDATE"},
          std::tuple{Event::Delete, "DEL", "DELETE"}})
        out << QStringLiteral("CREATE TRIGGER %1_JOURNAL_%2 AFTER %3 ON %1 FOR EACH ROW BEGIN %4; END")
                   .arg(t, QLatin1String(suffix), QLatin1String(when),
                        journalInsert(j, Engine::Sqlite, event));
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
    if (c.engine() != Engine::Postgres)
        return {};
    QStringList out;
    for (const QString& t : tables) {
        if (!personTable(t))
            continue;
        const QVariant on =
            c.scalar(u"SELECT 1 FROM pg_trigger WHERE tgrelid = to_regclass(:t) AND tgname = :g "
                     "AND tgenabled <> 'D'"_s,
                     {{u"t"_s, t.toLower()}, {u"g"_s, (t + u"_JOURNAL"_s).toLower()}});
        if (on.isValid())
            out << t;
    }
    return out;
}

void setJournalTriggers(Connection& c, const QStringList& tables, bool enabled) {
    for (const QString& t : tables)
        c.exec(u"ALTER TABLE %1 %2 TRIGGER %1_JOURNAL"_s.arg(t, enabled ? u"ENABLE"_s : u"DISABLE"_s));
}

void journalLoadedRows(Connection& c, const QStringList& tables, int firstPerson) {
    for (const QString& t : tables)
        if (const std::optional<JournalledTable> j = personTable(t))
            c.exec(journalInserted(*j), {{u"FIRST"_s, firstPerson}});
}

void addJournal(Connection& c) {
    c.execScript(tableStatements(*findTable(QStringLiteral("JOURNAL")), c.engine()));
    c.execScript(journalStatements(c.engine()));
}

} // namespace db::schema
