// The functions that statements call, registered on every embedded connection: retdatr and
// RETHOUSES as scalar functions, RETNEXTPRIV as a table of one row ("select * from
// RETNEXTPRIV(inf_id, id, date)").
#include "db/SqliteValues.h"
#include "db/procedures/Calendar.h"
#include "db/procedures/DateMath.h"
#include "db/procedures/Houses.h"
#include "db/procedures/SqlFunctions.h"

#include <sqlite3.h>

namespace db::procedures {

namespace {

using sqlite::argText;
using sqlite::resultError;
using sqlite::resultText;

// A statement on the connection the function runs on, finalized when it goes.
class Statement {
public:
    // The prepare's result code is kept for ok(); on failure SQLite leaves the statement null, and
    // finalizing a null statement does nothing, so the destructor needs no test.
    Statement(sqlite3* db, const char* sql) { m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return m_rc == SQLITE_OK; }
    sqlite3_stmt* get() const { return m_stmt; }
    bool step() { return sqlite3_step(m_stmt) == SQLITE_ROW; }
    // Maps the column's storage class to a QVariant: integers as qint64, reals as double, and text
    // or anything else as UTF-8 text, fetched before its byte count as SQLite asks.
    QVariant value(int i) const {
        switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
            return qint64(sqlite3_column_int64(m_stmt, i));
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_stmt, i);
        default: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
            return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, i));
        }
        }
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_ERROR;
};

// Registered with four arguments, so argv always holds four; a null in any of them makes the
// result null rather than an error.
void fnRetdatr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    for (int i = 0; i < 4; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    }
    // A DbError from retdatr becomes the statement's error carrying its text; a date comes back as
    // ISO text.
    try {
        const QDate d = retdatr(argText(argv[0]), argText(argv[1]), argText(argv[2]), argText(argv[3]));
        resultText(ctx, d.toString(Qt::ISODate));
    } catch (const DbError& e) {
        resultError(ctx, e.text());
    }
}

// Runs on the connection of the statement that calls it and binds both arguments with their SQL
// types unchanged; houses follow the query's row order, and no match hands formatHouseList an
// empty list.
void fnRethouses(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Statement q(sqlite3_context_db_handle(ctx),
                "SELECT DOM FROM UCH_ALL WHERE UCH_ID = ? AND STREET_CODE = ?");
    if (!q.ok())
        return resultError(ctx, QString::fromUtf8(sqlite3_errmsg(sqlite3_context_db_handle(ctx))));
    sqlite3_bind_value(q.get(), 1, argv[0]);
    sqlite3_bind_value(q.get(), 2, argv[1]);
    QStringList houses;
    while (q.step())
        houses << q.value(0).toString();
    resultText(ctx, formatHouseList(houses));
}

// RETNEXTPRIV(inf_id, id, date) as an eponymous table: its arguments are hidden columns.
struct NextTable {
    sqlite3_vtab base{};
    sqlite3* db = nullptr;
};

struct NextCursor {
    sqlite3_vtab_cursor base{};
    NextDose answer;
    bool done = true;
};

enum NextColumn { ColI, ColD, ColInfId, ColId, ColDate };

// With no xCreate the module is eponymous only: RETNEXTPRIV exists as a table on each connection
// it is registered on, without CREATE VIRTUAL TABLE.
int nextConnect(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** out, char**) {
    const int rc =
        sqlite3_declare_vtab(db, "CREATE TABLE x(I INTEGER, D TEXT, INF_ID HIDDEN, ID HIDDEN, DATE HIDDEN)");
    if (rc != SQLITE_OK)
        return rc;
    auto* t = new NextTable;
    t->db = db;
    *out = &t->base;
    return SQLITE_OK;
}

int nextDisconnect(sqlite3_vtab* v) {
    delete reinterpret_cast<NextTable*>(v);
    return SQLITE_OK;
}

// Turns equality constraints on the hidden columns into filter arguments: INF_ID becomes argv[0],
// ID argv[1], DATE argv[2]. For RETNEXTPRIV(x, y, z) the constraints fall on columns 2, 3 and 4,
// giving argvIndex 1, 2 and 3 and bits 1 | 2 | 4 = 7.
int nextBestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
    int seen = 0;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.iColumn < ColInfId || c.op != SQLITE_INDEX_CONSTRAINT_EQ)
            continue;
        // Returning SQLITE_CONSTRAINT tells the planner this plan cannot be used, so it looks for
        // an order in which the argument's value is known.
        if (!c.usable)
            return SQLITE_CONSTRAINT;
        info->aConstraintUsage[i].argvIndex = c.iColumn - ColInfId + 1;
        // omit keeps SQLite from re-checking the equality on each row, a check that would fail
        // because the hidden columns read as null.
        info->aConstraintUsage[i].omit = 1;
        seen |= 1 << (c.iColumn - ColInfId);
    }
    if (seen != 7)
        return SQLITE_CONSTRAINT; // all three arguments are required
    info->estimatedCost = 1;
    info->estimatedRows = 1;
    return SQLITE_OK;
}

int nextOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
    auto* c = new NextCursor;
    *out = &c->base;
    return SQLITE_OK;
}

int nextClose(sqlite3_vtab_cursor* cur) {
    delete reinterpret_cast<NextCursor*>(cur);
    return SQLITE_OK;
}

// Each filter computes the single answer anew: it reads the whole calendar and the person's birth
// date on the table's connection, then nextAfter works out the answer from them.
int nextFilter(sqlite3_vtab_cursor* cur, int, const char*, int argc, sqlite3_value** argv) {
    auto* c = reinterpret_cast<NextCursor*>(cur);
    auto* table = reinterpret_cast<NextTable*>(cur->pVtab);
    c->done = false;
    c->answer = {};
    if (argc != 3)
        return SQLITE_ERROR;
    const int infId = sqlite3_value_int(argv[0]);
    const int personId = sqlite3_value_int(argv[1]);
    const QDate date = parseDate(argText(argv[2]));

    QList<CalendarProc> procs;
    {
        const QByteArray sql = calendarSelect().toUtf8();
        Statement q(table->db, sql.constData());
        if (!q.ok())
            return SQLITE_ERROR;
        while (q.step()) {
            QVariantList row;
            for (int i = 0; i < 23; ++i)
                row << q.value(i);
            procs << calendarProcFromRow(row);
        }
    }
    // Stays an invalid date when no PEOPLE row is found, and nextAfter receives it so.
    QDate birth;
    {
        Statement q(table->db, "SELECT DATAR FROM PEOPLE WHERE ID = ?");
        if (!q.ok())
            return SQLITE_ERROR;
        sqlite3_bind_int(q.get(), 1, personId);
        if (q.step())
            birth = toDate(q.value(0));
    }
    c->answer = nextAfter(CalendarReference(procs), infId, date, birth);
    return SQLITE_OK;
}

int nextNext(sqlite3_vtab_cursor* cur) {
    reinterpret_cast<NextCursor*>(cur)->done = true;
    return SQLITE_OK;
}

int nextEof(sqlite3_vtab_cursor* cur) {
    return reinterpret_cast<NextCursor*>(cur)->done ? 1 : 0;
}

int nextColumn(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int col) {
    const NextDose& a = reinterpret_cast<NextCursor*>(cur)->answer;
    if (col == ColI)
        sqlite3_result_int(ctx, a.infId);
    else if (col == ColD && a.infId != 0 && a.date.isValid())
        resultText(ctx, a.date.toString(Qt::ISODate));
    else
        sqlite3_result_null(ctx);
    return SQLITE_OK;
}

int nextRowid(sqlite3_vtab_cursor*, sqlite3_int64* rowid) {
    *rowid = 1;
    return SQLITE_OK;
}

sqlite3_module nextModule() {
    sqlite3_module m{};
    m.iVersion = 0;
    m.xCreate = nullptr; // eponymous only
    m.xConnect = nextConnect;
    m.xBestIndex = nextBestIndex;
    m.xDisconnect = nextDisconnect;
    m.xDestroy = nextDisconnect;
    m.xOpen = nextOpen;
    m.xClose = nextClose;
    m.xFilter = nextFilter;
    m.xNext = nextNext;
    m.xEof = nextEof;
    m.xColumn = nextColumn;
    m.xRowid = nextRowid;
    return m;
}

} // namespace

void registerSqliteFunctions(sqlite3* h) {
    // retdatr depends only on its arguments, so it is marked deterministic, which lets SQLite
    // reuse a result for equal arguments and allows it in index expressions.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(h, "retdatr", 4, flags, nullptr, fnRetdatr, nullptr, nullptr, nullptr);
    // Reads the houses table, so it is not deterministic.
    sqlite3_create_function_v2(h, "RETHOUSES", 2, SQLITE_UTF8, nullptr, fnRethouses, nullptr, nullptr,
                               nullptr);
    // The module description must outlive the connection: the connection owns a copy.
    auto* module = new sqlite3_module(nextModule());
    // The same pointer serves as client data and as the destructor's argument; SQLite calls the
    // lambda when the connection closes or the module is replaced.
    sqlite3_create_module_v2(h, "RETNEXTPRIV", module, module,
                             [](void* p) { delete static_cast<sqlite3_module*>(p); });
}

} // namespace db::procedures
