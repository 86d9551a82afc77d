// The one description of the registry database: every table, index and view with its columns and
// their contract types. The engines' DDL is generated from it (db/schema/Ddl.h), and the data
// layer reads a column's contract type here to convert what the engine returns.
//
// Where to find things:
//  - registry objects (persons, addresses, organizations, sites, owner settings, the insurance
//    fund register): RegistryObjects.cpp
//  - immunization objects (vaccinations, exemptions, serology, the calendar reference, vaccine
//    types, drugs): ImmunizationObjects.cpp
//  - service objects (the coder, the report catalogue, logins, schema version): ServiceObjects.cpp
//
// Tables of our own that the contract leaves to the database:
//  - CLD: a person's vaccination calendar, filled by the procedure CRCLD and read through
//    CLDPRIVV. Columns: CLD_IDS (identity, key), ID (the person, PEOPLE.ID), INF_ID (the planned
//    procedure, S_INF.INF_ID), CAL_DATE (the planned date). CLDPRIVV gives, for each row, the
//    earliest PRI_DATE of that person's vaccinations with that INF_ID, or null.
//  - DRUG: the drug register behind VACMEDV and VYBDRUG: DRUG_ID (key), DRUG_NAME, NAME, GENT_RFN,
//    INTER_IFN, INTER_RFN, TRADE_RFN, FIRM_RFN, CNTRY_RFN, CNTRY_RSN, INVALID.
//  - SETUP: the owner settings row behind SETUPV: ORG_ID, CODECITY.
//  - ORGTYPE_FLAGS: the PRSCHOOL and SCHOOL flags of the organization types (ORGTYPE_ID = the
//    entry's COD_COD in coder book 11), joined into the view ORGTYPE; a type without a row has
//    both flags 0.
//  - LOGINS: the embedded database's logins (db/Logins.h).
//  - SCHEMA_VERSION: one row, VERSION.
//  - PEOPLE.FIO_UP and REESTR.FIO_UP: the name in upper case, kept by the database on every write,
//    indexed, so that a name search can bound FIO_UP by the pattern's prefix as a range.
//
// Identity columns: an explicit value may be inserted (reference rows do); after loading them the
// registry moves every identity past the highest value (createRegistry does it). S_SER's identity
// starts at 200: the series below 200 are the protected ones of the reference data.
#pragma once

#include <QString>
#include <QVariant>
#include <span>
#include <vector>

namespace db::schema {

// Contract types. Date is the contract's datetime used for dates (DATE on a server, ISO text
// yyyy-MM-dd in the embedded file); DateTime carries a time of day too.
enum class Type { Int, BigInt, Text, Date, DateTime, Float, Bit, Memo, Blob };

enum ColumnFlag : unsigned {
    Plain = 0,
    Key = 1,       // part of the primary key
    Identity = 2,  // filled by the database on insert; read back by the writer
    Computed = 4,  // read only; the database computes it from `expr` over the same row
    UpperCopy = 8, // read only; the database keeps it equal to upper(`expr`), `expr` a column
    NotNull = 16,
};

struct Column {
    const char* name;
    Type type;
    int size = 0; // text(n)
    unsigned flags = Plain;
    const char* expr = nullptr;

    bool is(ColumnFlag f) const { return (flags & f) != 0; }
    // The program may write it (not identity, not computed, not an upper-case copy).
    bool writable() const { return !(flags & (Identity | Computed | UpperCopy)); }
};

struct Index {
    const char* columns; // comma separated, in order
    bool unique = false;
};

struct Table {
    const char* name;
    std::span<const Column> columns;
    std::span<const Index> indexes = {};
    int identityStart = 1;
};

struct View {
    const char* name;
    std::span<const Column> columns; // the columns it returns, with their contract types
    const char* select;              // portable SQL; the view is CREATE VIEW name AS select
};

enum class Event { Insert, Update, Delete };

// A write through a view, carried out on its tables. The statements see the row as NEW (insert,
// update) and OLD (update, delete); they are plain SQL that every engine reads.
struct ViewTrigger {
    const char* name;
    const char* view;
    Event event;
    std::span<const char* const> statements;
};

// Column helpers, so that the description reads as the contract tables do.
constexpr Column integer(const char* n, unsigned f = Plain) {
    return {n, Type::Int, 0, f};
}
constexpr Column bigint(const char* n) {
    return {n, Type::BigInt};
}
constexpr Column text(const char* n, int size, unsigned f = Plain) {
    return {n, Type::Text, size, f};
}
constexpr Column date(const char* n) {
    return {n, Type::Date};
}
constexpr Column datetime(const char* n) {
    return {n, Type::DateTime};
}
constexpr Column real(const char* n) {
    return {n, Type::Float};
}
constexpr Column bit(const char* n) {
    return {n, Type::Bit};
}
constexpr Column memo(const char* n) {
    return {n, Type::Memo};
}
constexpr Column blob(const char* n) {
    return {n, Type::Blob};
}
constexpr Column identity(const char* n) {
    return {n, Type::Int, 0, Key | Identity};
}
constexpr Column computed(const char* n, Type t, int size, const char* expr) {
    return {n, t, size, Computed, expr};
}
constexpr Column upperCopy(const char* n, int size, const char* of) {
    return {n, Type::Text, size, UpperCopy, of};
}

// The coder books behind the code-list views (CODER.SCOD_COD of their entries).
namespace books {
inline constexpr int Status = 2;   // Status: social status
inline constexpr int Grz = 5;      // SPRGRZ: health group
inline constexpr int Grr = 6;      // SPRGRR: risk group
inline constexpr int St = 7;       // SPRST: kind of service
inline constexpr int Dt = 8;       // SPRDT: kind of identity document
inline constexpr int Snat = 9;     // SPRSNAT: reason for taking off the register
inline constexpr int Grorg = 10;   // SPRGRORG: group inside the institution
inline constexpr int OrgType = 11; // ORGTYPE: organization type
inline constexpr int Issl = 13;    // Sprissl: kind of serology test
inline constexpr int Totv = 14;    // SPRTOTV: kind of exemption
inline constexpr int Vt = 15;      // SPRVT: virus type
inline constexpr int Ro = 16;      // SPRRO: general reaction
inline constexpr int Rm = 17;      // SPRRM: local reaction
inline constexpr int Bcg = 20;     // SPRBCG: result of a BCG test
inline constexpr int Mantu = 21;   // SPRMANTU: result of a Mantoux test
} // namespace books

// The three themes, each in its own file.
std::span<const Table> registryTables();
std::span<const View> registryViews();
std::span<const ViewTrigger> registryTriggers();
std::span<const Table> immunizationTables();
std::span<const View> immunizationViews();
std::span<const ViewTrigger> immunizationTriggers();
std::span<const Table> serviceTables();
std::span<const View> serviceViews();

// Every object in creation order (tables, then views in the order they build on one another).
std::vector<Table> allTables();
std::vector<View> allViews();
std::vector<ViewTrigger> allViewTriggers();

// Look-ups over all themes, ignoring letter case; null when there is no such object.
const Table* findTable(const QString& name);
const View* findView(const QString& name);
// A column of a table or view, ignoring letter case; null when there is none.
const Column* findColumn(const QString& object, const QString& column);

// The refusal of a text longer than its column: the same words from the embedded file's checks,
// the data layer and the copy, whichever engine is behind them.
QString tooLongMessage(const Column& column);
// The refusal when `value` does not fit `column`; empty when it fits or the column has no length.
QString lengthRefusal(const Column& column, const QVariant& value);

} // namespace db::schema
