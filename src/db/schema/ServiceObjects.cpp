// The service side of the database: the general coder behind the small code lists, the report
// catalogue, the logins of the embedded file, the schema version and the change journal.
#include "db/schema/Schema.h"

namespace db::schema {

namespace {

// One header row per book (COD_COD 0, PARENT -1) and its entries; a code is unique in its book,
// so that a code-list lookup never doubles a row.
constexpr Column coder[] = {
    identity("COD_ID"),   integer("SCOD_COD"), integer("COD_COD"),
    text("NAME_COD", 50), integer("LEVEL"),    integer("PARENT"),
};
constexpr Index coderIx[] = {{"SCOD_COD,COD_COD", true}, {"PARENT,COD_COD,LEVEL"}};

constexpr Column reports[] = {
    integer("Id", Key | NotNull),
    integer("PARENT"),
    text("Name", 50),
    memo("SQL"),
    blob("Report"),
    bit("Nodel"),
    integer("Codepr"),
};
constexpr Index reportsIx[] = {{"PARENT"}};

// Salted PBKDF2-SHA256 of the password, hex encoded; never the password itself.
constexpr Column logins[] = {
    text("NAME", 128, Key | NotNull), text("SALT", 64, NotNull), text("HASH", 64, NotNull),
    integer("ITERATIONS", NotNull),   bit("OSACCOUNT"),
};

constexpr Column schemaVersion[] = {integer("VERSION", NotNull)};

// The change journal, written by the database's own triggers (db/schema/Journal.h): when, by
// whom, which row of which table, the kind of change, the person the row belongs to, and the
// changed columns' old and new values as JSON objects.
constexpr Column journal[] = {
    identity("JOURNAL_ID"), datetime("CHANGED_AT"), text("LOGIN", 128),
    text("TABLE_NAME", 30), text("ROW_KEY", 100),   text("CHANGE", 6),
    integer("PERSON_ID"),   memo("OLD_VALUES"),     memo("NEW_VALUES"),
};
constexpr Index journalIx[] = {{"CHANGED_AT"}, {"PERSON_ID"}, {"TABLE_NAME,ROW_KEY"}};

constexpr Table tables[] = {
    {"CODER", coder, coderIx},         {"Reports", reports, reportsIx}, {"LOGINS", logins},
    {"SCHEMA_VERSION", schemaVersion}, {"JOURNAL", journal, journalIx},
};

} // namespace

std::span<const Table> serviceTables() {
    return tables;
}
std::span<const View> serviceViews() {
    return {};
}

} // namespace db::schema
