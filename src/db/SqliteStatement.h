// A statement run on the embedded file's own handle, for readers that take cells straight from
// the engine's buffers instead of a QVariant per cell.
#pragma once

#include "db/Connection.h"

#include <QString>
#include <QVariantMap>

struct sqlite3;
struct sqlite3_stmt;

namespace db::sqlite {

class Statement {
public:
    // Prepares the statement on the connection's file and binds its named parameters (":NAME",
    // given without the colon) as the connection binds them. Throws DbError with the engine's text.
    Statement(Connection& c, const QString& sql, const QVariantMap& params);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // False for a text holding no statement at all: it has no columns and no rows.
    bool isEmpty() const { return m_st == nullptr; }
    // The next row: true while there is one. Throws DbError when the engine fails.
    bool step();
    sqlite3_stmt* get() const { return m_st; }

private:
    [[noreturn]] void fail() const;

    sqlite3* m_handle = nullptr;
    sqlite3_stmt* m_st = nullptr;
};

} // namespace db::sqlite
