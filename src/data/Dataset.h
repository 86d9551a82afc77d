// A dataset: the one mechanism behind every list, lookup and record of the program. It carries its
// statement text, parameters and macros, reads its rows compactly, keeps a current row and a
// pending change, and writes that change by its own statements or by statements built from its
// base table and key. Controls and models follow its signals; rules hook its events.
#pragma once

#include "data/RowStore.h"
#include "db/Connection.h"

#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <stdexcept>
#include <vector>

namespace data {

// A refused operation (a protected row, a site the database will not take): the window shows the
// fixed message and abandons the operation; nothing was written.
class Refusal : public std::runtime_error {
public:
    explicit Refusal(const QString& message);
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

enum class Kind {
    Lookup,    // read-only
    Direct,    // each post or delete written at once
    Cached,    // written in a transaction right after the post or delete, then re-read
    Procedure, // a registered procedure's result set
    Statement  // executed without a result set
};

enum class State { Inactive, Browse, Edit, Insert };

// What the last write did, as the rules after it see it.
enum class Change { None, Inserted, Updated, Deleted };

// A procedure call as the dataset makes it: name and arguments by parameter name; the rows come
// back with their column names and the procedure's return value.
struct ProcedureAnswer {
    QStringList columns;
    QList<QVariantList> rows;
    int returnValue = 0;
};
using ProcedureRunner = std::function<ProcedureAnswer(const QString& name, const QVariantMap& args)>;

// One dataset as it is declared: the data a theme file lists, or a window its own dataset. A
// Dataset is made from one in one step.
struct DatasetDecl {
    QString name;
    Kind kind = Kind::Lookup;
    QStringList sql;
    struct Param {
        QString name;
        QMetaType::Type type;
        QVariant initial;
    };
    QList<Param> params;
    QString baseTable;
    QStringList keyFields;
    bool keyIsIdentity = false;
    QStringList writable;
    QStringList insertSql, updateSql, deleteSql;
    QString procedure;
    bool readOnly = false;

    // Declarations read as data: make(name, kind, lines).param(...).base(...).writes(...)
    static DatasetDecl make(const QString& name, Kind kind, const QStringList& sql = {}) {
        DatasetDecl s;
        s.name = name;
        s.kind = kind;
        s.sql = sql;
        return s;
    }
    DatasetDecl& param(const QString& n, QMetaType::Type t, const QVariant& initial = {}) {
        params.append({n, t, initial});
        return *this;
    }
    DatasetDecl& base(const QString& table, const QStringList& keys, bool identity = false) {
        baseTable = table;
        keyFields = keys;
        keyIsIdentity = identity;
        return *this;
    }
    DatasetDecl& writes(const QStringList& ins, const QStringList& upd, const QStringList& del) {
        insertSql = ins;
        updateSql = upd;
        deleteSql = del;
        return *this;
    }
    DatasetDecl& columns(const QStringList& written) {
        writable = written;
        return *this;
    }
    DatasetDecl& call(const QString& procedureName) {
        procedure = procedureName;
        return *this;
    }
    DatasetDecl& readonly() {
        readOnly = true;
        return *this;
    }
};

class Dataset : public QObject {
    Q_OBJECT
public:
    Dataset(db::Connection& connection, const QString& name, Kind kind, QObject* parent = nullptr);
    // The dataset a declaration describes: statement, parameters, base table and key, writes,
    // procedure and read-only flag. A procedure's runner is still the caller's to give.
    Dataset(db::Connection& connection, const DatasetDecl& decl, QObject* parent = nullptr);
    ~Dataset() override;

    // ---- declaration -------------------------------------------------------------------------
    Kind kind() const { return m_kind; }
    QString name() const { return objectName(); }
    db::Connection& connection() const { return m_c; }

    const QStringList& sql() const { return m_sql; }
    void setSql(const QStringList& lines);
    // One line of the statement; a line past the end is added (empty lines fill the gap).
    QString line(int index) const;
    void setLine(int index, const QString& text);
    // The statement as it is sent: lines joined, macros replaced, the portable dialect applied.
    QString statementText() const;

    // Parameters are typed; a value set later is converted to the declared type.
    void declareParam(const QString& name, QMetaType::Type type, const QVariant& initial = {});
    void setParam(const QString& name, const QVariant& value); // any letter case
    QVariant param(const QString& name) const;
    QStringList paramNames() const;

    // Macros (&NAME): an integer by its decimal text, a date by an ISO literal, text as given.
    void setMacro(const QString& name, const QVariant& value);
    QVariant macro(const QString& name) const;

    // Writes. The key names the row's key fields; the identity, when the base table has one, is
    // read back from this connection's own insert.
    void setBaseTable(const QString& table, const QStringList& keyFields, bool keyIsIdentity = false);
    QString baseTable() const { return m_baseTable; }
    QStringList keyFields() const { return m_keyFields; }
    bool keyIsIdentity() const { return m_keyIsIdentity; }
    // The columns a built statement writes; empty means every field the base table has.
    void setWritableFields(const QStringList& fields);
    void setInsertSql(const QStringList& lines);
    void setUpdateSql(const QStringList& lines);
    void setDeleteSql(const QStringList& lines);
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly || m_kind == Kind::Lookup || m_kind == Kind::Procedure; }

    // Procedure kind: the registered procedure's name; its arguments are the declared parameters.
    void setProcedure(const QString& procedureName);
    QString procedure() const { return m_procedure; }
    void setProcedureRunner(ProcedureRunner runner) { m_runner = std::move(runner); }
    int returnValue() const { return m_returnValue; }

    // Field types by name for columns whose engine reports plain text (dates kept as ISO text).
    void setFieldType(const QString& field, QMetaType::Type type);
    // Texts kept as the engine sends them and made strings only when read (RowStore): for rows
    // read once and mostly not at all. Set before opening.
    void setTextsKeptAsRead(bool kept) { m_store.setTextsKeptAsRead(kept); }

    // ---- opening -----------------------------------------------------------------------------
    void open();
    void close();
    // Close and open again with the same parameters, standing on the first row.
    void reopen();
    bool isActive() const { return m_state != State::Inactive; }
    bool isOpen() const { return isActive(); }
    // Statement kind (or any kind): runs the text without reading rows.
    void execute();

    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    // ---- navigation --------------------------------------------------------------------------
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int currentRow() const { return m_row; } // -1 when there is none
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    void first();
    void prior();
    void next();
    void last();
    // Makes a row current (ignored while editing; a pending change must be posted or cancelled).
    void setCurrentRow(int row);
    // Exact match on one field or several ("CODE;PARENT"), values in the same order. Stands on the
    // row found and returns true; otherwise stays where it was.
    bool locate(const QString& fields, const QVariant& value);
    bool locate(const QString& fields, const QVariantList& values);
    int find(const QStringList& fields, const QVariantList& values) const;

    // ---- fields ------------------------------------------------------------------------------
    int fieldCount() const { return m_store.columnCount(); }
    QStringList fieldNames() const { return m_store.columnNames(); }
    int fieldIndex(const QString& field) const { return m_store.columnIndex(field); } // any case; -1
    bool hasField(const QString& field) const { return fieldIndex(field) >= 0; }
    QMetaType::Type fieldType(int column) const { return m_store.columnType(column); }
    QString fieldName(int column) const { return m_store.columnName(column); }

    // The current row's value (the pending change while editing); invalid when there is no row.
    QVariant value(const QString& field) const;
    QVariant value(int column) const;
    // Any row's value as stored (the row being edited shows its pending change).
    QVariant valueAt(int row, int column) const;
    // The value before the pending change (the row as read).
    QVariant oldValue(const QString& field) const;
    // Sets a value of the current row; a browsing editable dataset goes into edit first.
    void setValue(const QString& field, const QVariant& value);
    QVariant operator[](const QString& field) const { return value(field); }

    // ---- editing -----------------------------------------------------------------------------
    void insert(); // a new row in the current row's place (the current row moves down)
    void append(); // a new row at the end
    void edit();
    void post();
    void cancel();
    void remove(); // delete the current row
    bool hasPendingChange() const { return isEditing(); }
    // What the last successful write did and the key it chose to stand on.
    Change lastChange() const { return m_lastChange; }
    QVariant lastKey() const { return m_lastKey; }

    // ---- rules -------------------------------------------------------------------------------
    using Handler = std::function<void(Dataset&)>;
    // Runs inside the write's transaction, after the row statement, before the commit.
    using WriteHandler = std::function<void(Dataset&, Change, const QVariant& key)>;
    // Turns a refused write into something else (e.g. throws a Refusal); returning leaves the
    // database's own error to travel on.
    using ErrorHandler = std::function<void(Dataset&, const db::DbError&)>;
    // Chooses the fields and values a cached dataset stands on after it re-reads.
    using Positioner =
        std::function<void(Dataset&, Change, const QVariant& key, QStringList& fields, QVariantList& values)>;

    void onBeforeInsert(Handler h) { m_beforeInsert.push_back(std::move(h)); }
    void onAfterInsert(Handler h) { m_afterInsert.push_back(std::move(h)); } // new-row defaults
    void onBeforePost(Handler h) { m_beforePost.push_back(std::move(h)); }
    void onAfterPost(Handler h) { m_afterPost.push_back(std::move(h)); }
    void onBeforeDelete(Handler h) { m_beforeDelete.push_back(std::move(h)); } // may throw Refusal
    void onAfterDelete(Handler h) { m_afterDelete.push_back(std::move(h)); }
    void onInWrite(WriteHandler h) { m_inWrite.push_back(std::move(h)); }
    void onPostError(ErrorHandler h) { m_postError.push_back(std::move(h)); }
    void setPositioner(Positioner p) { m_positioner = std::move(p); }

signals:
    void currentRowChanged(int row);
    void stateChanged(data::State state);
    // Opened, closed or re-read: every row may have changed.
    void reread();
    void fieldChanged(const QString& field);
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);

private:
    struct Prepared {
        QString text;
        QVariantMap params;
    };
    Prepared prepare(const QString& text, const QVariantMap& extra = {}) const;
    QVariant convertParam(const QString& name, const QVariant& v) const;
    void readRows();
    void setState(State s);
    void moveTo(int row, bool force = false);
    void startNewRow(int at);
    QVariant writeRow(Change change); // runs the row statement, returns the key
    QVariant runInsert();
    void runUpdate();
    void runDelete();
    QString builtKeyCondition() const;
    void runKeyed(const QString& text);
    void refuseTooLongText(bool changedOnly) const;
    QVariantMap rowParams(bool withOld) const;
    QStringList baseColumns();
    void applyCached(Change change);
    void applyDirect(Change change);
    // Writes the row and runs the in-write handlers in one transaction; returns the row's key.
    QVariant writeInTransaction(Change change);
    // A post's write: on a database error the pending change is kept as the user left it and the
    // post-error handlers run before the error goes on.
    QVariant writePosted(Change change);
    void chooseStand(Change change, const QVariant& key, QStringList& names, QVariantList& values);
    void rereadAndLocate(const QStringList& names, const QVariantList& values);
    static void runAll(const std::vector<Handler>& hs, Dataset& d);

    db::Connection& m_c;
    Kind m_kind;
    QStringList m_sql;
    struct ParamDecl {
        QString name;
        QMetaType::Type type;
        QVariant value;
    };
    std::vector<ParamDecl> m_params;
    QVariantMap m_macros; // upper-case names
    QString m_baseTable;
    QStringList m_keyFields;
    bool m_keyIsIdentity = false;
    QStringList m_writable;
    QStringList m_baseColumns; // read once from the base table
    QStringList m_insertSql, m_updateSql, m_deleteSql;
    bool m_readOnly = false;
    QString m_procedure;
    ProcedureRunner m_runner;
    int m_returnValue = 0;
    QMap<QString, QMetaType::Type> m_fieldTypes; // upper-case names

    RowStore m_store;
    State m_state = State::Inactive;
    int m_row = -1;
    bool m_bof = true;
    bool m_eof = true;
    QVariantList m_buffer; // the pending change of the current row
    QVariantList m_old;    // the row as read, for :Old_ parameters
    int m_insertedAt = -1; // the row a pending insert occupies
    int m_rowBeforeInsert = -1;
    Change m_lastChange = Change::None;
    QVariant m_lastKey;

    std::vector<Handler> m_beforeInsert, m_afterInsert, m_beforePost, m_afterPost, m_beforeDelete,
        m_afterDelete;
    std::vector<WriteHandler> m_inWrite;
    std::vector<ErrorHandler> m_postError;
    Positioner m_positioner;
};

} // namespace data
