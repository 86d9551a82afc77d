/*
 * Holds the result of a statement or stored procedure as rows in a store, with a current row, an
 * edit buffer and the old values of the row being edited. Reading joins the SQL lines, substitutes
 * macros and binds declared parameters. Editing copies a row into the buffer; post then writes it
 * in a transaction, either with declared SQL or with statements built from the base table and its
 * key fields. After a write, a direct dataset updates its store row in place, while a cached one
 * reads everything again and stands on a chosen row. Handler lists run before and after insert,
 * post and delete, and inside the write transaction.
 */
#include "data/Dataset.h"

#include "data/Dialect.h"
#include "data/EmbeddedRows.h"
#include "data/FieldValues.h"
#include "db/schema/Schema.h"
#include "data/ServerRows.h"

#include <QDate>
#include <QDateTime>
#include <QSqlRecord>

namespace data {

// The QString is kept as well as the std::string that runtime_error needs, so the Cyrillic text
// reaches the user without going through a byte conversion and back.
Refusal::Refusal(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

namespace {
QString badValueMessage(const QString& field, const QVariant& v) {
    return QStringLiteral("Значение «%1» не подходит для поля %2").arg(v.toString(), field);
}
} // namespace

Dataset::Dataset(db::Connection& connection, const QString& name, Kind kind, QObject* parent)
    : QObject(parent), m_c(connection), m_kind(kind) {
    setObjectName(name);
}

Dataset::Dataset(db::Connection& connection, const DatasetDecl& decl, QObject* parent)
    : Dataset(connection, decl.name, decl.kind, parent) {
    // Parameters are declared after the SQL is set, and setBaseTable clears any column list read
    // earlier.
    setSql(decl.sql);
    for (const DatasetDecl::Param& p : decl.params)
        declareParam(p.name, p.type, p.initial);
    if (!decl.baseTable.isEmpty())
        setBaseTable(decl.baseTable, decl.keyFields, decl.keyIsIdentity);
    setWritableFields(decl.writable);
    setInsertSql(decl.insertSql);
    setUpdateSql(decl.updateSql);
    setDeleteSql(decl.deleteSql);
    setReadOnly(decl.readOnly);
    if (!decl.procedure.isEmpty())
        setProcedure(decl.procedure);
}

Dataset::~Dataset() = default;

// ---- declaration ---------------------------------------------------------------------------------

void Dataset::setSql(const QStringList& lines) {
    m_sql = lines;
}

QString Dataset::line(int index) const {
    return m_sql.value(index);
}

// Missing lines are padded with empty strings. For example, with 2 lines, setLine(4, t) appends
// three empty lines and writes t at index 4. A negative index is ignored.
void Dataset::setLine(int index, const QString& text) {
    if (index < 0)
        return;
    while (m_sql.size() <= index)
        m_sql.append(QString());
    m_sql[index] = text;
}

QString Dataset::statementText() const {
    const QString joined = m_sql.join(QLatin1Char('\n'));
    // Macro names are matched in upper case. A date becomes a quoted yyyy-MM-dd literal, a
    // date-time loses its time part, integers become bare numbers, and anything else is inserted
    // unquoted through toString. An unknown macro returns false and is left to replaceMacros.
    const QString replaced = dialect::replaceMacros(joined, [this](const QString& name, QString& text) {
        const auto it = m_macros.constFind(name.toUpper());
        if (it == m_macros.cend())
            return false;
        const QVariant& v = it.value();
        switch (v.typeId()) {
        case QMetaType::QDate:
            text = QLatin1Char('\'') + v.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
            break;
        case QMetaType::QDateTime:
            text = QLatin1Char('\'') + v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd")) +
                   QLatin1Char('\'');
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            text = QString::number(v.toLongLong());
            break;
        default:
            text = v.toString();
        }
        return true;
    });
    return dialect::portable(replaced);
}

// Names match without regard to case. Declaring a name again changes its type and converts the
// initial value again. A new entry is pushed first with a null value, so that convertParam finds
// its type; if the conversion throws, the entry stays with a null value.
void Dataset::declareParam(const QString& name, QMetaType::Type type, const QVariant& initial) {
    for (ParamDecl& p : m_params) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p.type = type;
            p.value = convertParam(name, initial);
            return;
        }
    }
    m_params.push_back({name, type, QVariant()});
    m_params.back().value = convertParam(name, initial);
}

// The loop does not stop at the first match, so the last declaration with this name decides the
// type. An undeclared type passes the value through unchanged; a value that cannot be converted
// throws Refusal.
QVariant Dataset::convertParam(const QString& name, const QVariant& v) const {
    QMetaType::Type type = QMetaType::UnknownType;
    for (const ParamDecl& p : m_params) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            type = p.type;
    }
    if (type == QMetaType::UnknownType)
        return v;
    QVariant out;
    if (!fields::toField(v, type, out))
        throw Refusal(QStringLiteral("Значение «%1» не подходит для параметра %2").arg(v.toString(), name));
    return out;
}

// A declared parameter is converted to its type, and a Refusal leaves the old value in place.
void Dataset::setParam(const QString& name, const QVariant& value) {
    for (ParamDecl& p : m_params) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p.value = convertParam(name, value);
            return;
        }
    }
    // A parameter the declaration did not name (a window's own statement): taken as given.
    m_params.push_back({name, QMetaType::UnknownType, value});
}

QVariant Dataset::param(const QString& name) const {
    for (const ParamDecl& p : m_params) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.value;
    }
    return QVariant();
}

QStringList Dataset::paramNames() const {
    QStringList out;
    for (const ParamDecl& p : m_params)
        out.append(p.name);
    return out;
}

// Keys are stored in upper case, so macro names are case-insensitive, as statementText looks them
// up.
void Dataset::setMacro(const QString& name, const QVariant& value) {
    m_macros.insert(name.toUpper(), value);
}

QVariant Dataset::macro(const QString& name) const {
    return m_macros.value(name.toUpper());
}

// Clearing m_baseColumns makes the next baseColumns call read the new table's columns.
void Dataset::setBaseTable(const QString& table, const QStringList& keyFields, bool keyIsIdentity) {
    m_baseTable = table;
    m_keyFields = keyFields;
    m_keyIsIdentity = keyIsIdentity;
    m_baseColumns.clear();
}

void Dataset::setWritableFields(const QStringList& fields) {
    m_writable = fields;
}
void Dataset::setInsertSql(const QStringList& lines) {
    m_insertSql = lines;
}
void Dataset::setUpdateSql(const QStringList& lines) {
    m_updateSql = lines;
}
void Dataset::setDeleteSql(const QStringList& lines) {
    m_deleteSql = lines;
}
void Dataset::setProcedure(const QString& procedureName) {
    m_procedure = procedureName;
}

// Field type overrides are keyed in upper case; readRows prefers them to the type the engine
// reports.
void Dataset::setFieldType(const QString& field, QMetaType::Type type) {
    m_fieldTypes.insert(field.toUpper(), type);
}

// ---- reading ---------------------------------------------------------------------------------------

Dataset::Prepared Dataset::prepare(const QString& text, const QVariantMap& extra) const {
    // Only names that occur in the text are bound, under the spelling the text uses. extra is
    // searched by the upper-case name, so its keys must be upper case, as rowParams makes them. A
    // declared parameter with a null value is bound as a typed null of its declared type; a name
    // found nowhere is bound as an untyped null.
    Prepared p;
    p.text = text;
    const QStringList used = dialect::parameterNames(text);
    for (const QString& name : used) {
        const auto it = extra.constFind(name.toUpper());
        if (it != extra.cend()) {
            p.params.insert(name, it.value());
            continue;
        }
        bool found = false;
        for (const ParamDecl& d : m_params) {
            if (d.name.compare(name, Qt::CaseInsensitive) == 0) {
                QVariant v = d.value;
                if (v.isNull() && d.type != QMetaType::UnknownType)
                    v = QVariant(QMetaType(d.type));
                p.params.insert(name, v);
                found = true;
                break;
            }
        }
        if (!found)
            p.params.insert(name, QVariant());
    }
    return p;
}

void Dataset::readRows() {
    m_store.clear();
    m_returnValue = 0;
    // Procedure columns get their types only from the field type overrides, otherwise UnknownType,
    // and each cell is converted with that type.
    if (m_kind == Kind::Procedure) {
        if (!m_runner)
            throw db::DbError(QStringLiteral("Процедура %1 недоступна").arg(m_procedure));
        QVariantMap args;
        for (const ParamDecl& p : m_params)
            args.insert(p.name, p.value);
        const ProcedureAnswer a = m_runner(m_procedure, args);
        m_returnValue = a.returnValue;
        QList<QMetaType::Type> types;
        for (const QString& c : a.columns)
            types.append(m_fieldTypes.value(c.toUpper(), QMetaType::UnknownType));
        m_store.reset(a.columns, types);
        m_store.reserve(int(a.rows.size()));
        for (const QVariantList& r : a.rows) {
            for (int i = 0; i < m_store.columnCount(); ++i)
                m_store.appendCell(i, fields::fromEngine(r.value(i), types[i]));
            m_store.commitRow();
        }
        return;
    }
    const Prepared p = prepare(statementText());
    // The embedded engine is read straight from its own buffers: the large lists stay fast.
    if (embedded::readRows(m_c, p.text, p.params, m_fieldTypes, m_store) ||
        server::readRows(m_c, p.text, p.params, m_fieldTypes, m_store))
        return;
    QSqlQuery q = m_c.exec(p.text, p.params);
    const QSqlRecord rec = q.record();
    const bool embedded = m_c.engine() == db::Engine::Sqlite;
    QStringList names;
    QList<QMetaType::Type> types;
    const int n = rec.count();
    for (int i = 0; i < n; ++i) {
        names.append(rec.fieldName(i));
        // Each column takes its override type if one exists, otherwise the type fields::columnType
        // derives from the query; the embedded flag is passed to that call.
        const auto ov = m_fieldTypes.constFind(rec.fieldName(i).toUpper());
        types.append(ov != m_fieldTypes.cend() ? ov.value() : fields::columnType(q, i, embedded));
    }
    m_store.reset(names, types);
    while (q.next()) {
        for (int i = 0; i < n; ++i)
            m_store.appendCell(i, fields::fromEngine(q.value(i), types[i]));
        m_store.commitRow();
    }
}

// A Statement dataset has no rows, so opening it only executes it. Otherwise it stands on row 0,
// or on -1 when the result is empty, and emits reread, stateChanged and currentRowChanged in that
// order.
void Dataset::open() {
    if (isActive())
        return;
    if (m_kind == Kind::Statement) {
        execute();
        return;
    }
    readRows();
    m_buffer.clear();
    m_old.clear();
    m_insertedAt = -1;
    m_row = m_store.rowCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = m_store.rowCount() == 0;
    m_state = State::Browse;
    emit reread();
    emit stateChanged(m_state);
    emit currentRowChanged(m_row);
}

void Dataset::close() {
    if (!isActive())
        return;
    m_store.clear();
    m_buffer.clear();
    m_old.clear();
    m_insertedAt = -1;
    m_row = -1;
    m_bof = m_eof = true;
    m_state = State::Inactive;
    emit reread();
    emit stateChanged(m_state);
    emit currentRowChanged(m_row);
}

void Dataset::reopen() {
    close();
    open();
}

// Runs the statement or procedure without reading rows; for a procedure only the return value is
// kept.
void Dataset::execute() {
    if (m_kind == Kind::Procedure) {
        if (!m_runner)
            throw db::DbError(QStringLiteral("Процедура %1 недоступна").arg(m_procedure));
        QVariantMap args;
        for (const ParamDecl& p : m_params)
            args.insert(p.name, p.value);
        m_returnValue = m_runner(m_procedure, args).returnValue;
        return;
    }
    const Prepared p = prepare(statementText());
    m_c.exec(p.text, p.params);
}

// stateChanged is emitted only when the state actually changes.
void Dataset::setState(State s) {
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged(s);
}

// ---- navigation ------------------------------------------------------------------------------------

int Dataset::recordCount() const {
    return isActive() ? m_store.rowCount() : 0;
}

// A pending edit is posted first unless force is set. The row is clamped: with 5 rows, moveTo(9)
// stands on row 4. On an empty store the signal is emitted every time; otherwise only when the row
// changes.
void Dataset::moveTo(int row, bool force) {
    if (!isActive())
        return;
    if (isEditing() && !force)
        post();
    const int count = m_store.rowCount();
    if (count == 0) {
        m_row = -1;
        m_bof = m_eof = true;
        emit currentRowChanged(m_row);
        return;
    }
    row = qBound(0, row, count - 1);
    const bool moved = row != m_row;
    m_row = row;
    if (moved)
        emit currentRowChanged(m_row);
}

// moveTo leaves the BOF and EOF flags alone, so first and last set them afterwards.
void Dataset::first() {
    moveTo(0);
    m_bof = true;
    m_eof = m_store.rowCount() == 0;
}

void Dataset::last() {
    moveTo(m_store.rowCount() - 1);
    m_eof = true;
    m_bof = m_store.rowCount() == 0;
}

// Past the last row the position stays where it is: a pending edit is still posted, and only EOF
// is set.
void Dataset::next() {
    if (!isActive())
        return;
    if (m_row + 1 < m_store.rowCount()) {
        moveTo(m_row + 1);
        m_bof = m_eof = false;
    } else {
        if (isEditing())
            post();
        m_eof = true;
    }
}

void Dataset::prior() {
    if (!isActive())
        return;
    if (m_row > 0) {
        moveTo(m_row - 1);
        m_bof = m_eof = false;
    } else {
        if (isEditing())
            post();
        m_bof = true;
    }
}

// Unlike moveTo, an out-of-range row is ignored rather than clamped.
void Dataset::setCurrentRow(int row) {
    if (!isActive() || row < 0 || row >= m_store.rowCount())
        return;
    moveTo(row);
    m_bof = m_eof = false;
}

// Returns the first row, in a linear scan, whose listed fields all equal the values according to
// fields::same. It returns -1 for an unknown field name, an empty name list, or fewer values than
// names.
int Dataset::find(const QStringList& names, const QVariantList& values) const {
    QList<int> cols;
    for (const QString& f : names) {
        const int c = fieldIndex(f.trimmed());
        if (c < 0)
            return -1;
        cols.append(c);
    }
    if (cols.isEmpty() || values.size() < cols.size())
        return -1;
    for (int r = 0; r < m_store.rowCount(); ++r) {
        bool all = true;
        for (int i = 0; i < cols.size() && all; ++i)
            all = fields::same(valueAt(r, cols[i]), values[i]);
        if (all)
            return r;
    }
    return -1;
}

bool Dataset::locate(const QString& names, const QVariant& value) {
    return locate(names, QVariantList{value});
}

// Several fields are given as one string split on ';', for example "A;B" with two values. A
// pending edit is posted before the search.
bool Dataset::locate(const QString& names, const QVariantList& values) {
    if (!isActive())
        return false;
    if (isEditing())
        post();
    const int r = find(names.split(QLatin1Char(';'), Qt::SkipEmptyParts), values);
    if (r < 0)
        return false;
    moveTo(r);
    m_bof = m_eof = false;
    return true;
}

// ---- fields ----------------------------------------------------------------------------------------

QVariant Dataset::value(int column) const {
    if (m_row < 0 || column < 0 || column >= fieldCount())
        return QVariant();
    if (isEditing())
        return m_buffer.value(column);
    return m_store.value(m_row, column);
}

QVariant Dataset::value(const QString& field) const {
    return value(fieldIndex(field));
}

// Only the current row, and only while editing, reads from the buffer; other rows, and
// out-of-range indexes, come from the store.
QVariant Dataset::valueAt(int row, int column) const {
    if (isEditing() && row == m_row)
        return m_buffer.value(column);
    return m_store.value(row, column);
}

QVariant Dataset::oldValue(const QString& field) const {
    const int c = fieldIndex(field);
    if (c < 0 || m_row < 0)
        return QVariant();
    if (isEditing())
        return m_old.value(c);
    return m_store.value(m_row, c);
}

// Writing a value starts editing the current row, or inserting one if there is no current row. The
// value is converted to the column's type, and a value that cannot be converted throws Refusal.
void Dataset::setValue(const QString& field, const QVariant& v) {
    const int c = fieldIndex(field);
    if (c < 0)
        throw Refusal(QStringLiteral("Поле %1 не найдено в наборе данных %2").arg(field, objectName()));
    if (!isActive())
        throw Refusal(QStringLiteral("Набор данных %1 закрыт").arg(objectName()));
    if (!isEditing()) {
        if (m_row < 0)
            insert();
        else
            edit();
    }
    QVariant typed;
    const QMetaType::Type type = m_store.columnType(c);
    if (!fields::toField(v, type, typed))
        throw Refusal(badValueMessage(fieldName(c), v));
    // The extra null check makes a change between null and a value that fields::same counts as
    // equal still count as a change.
    if (fields::same(m_buffer.value(c), typed) && m_buffer.value(c).isNull() == typed.isNull())
        return;
    m_buffer[c] = typed;
    emit fieldChanged(fieldName(c));
    emit rowChanged(m_row);
}

// ---- editing ---------------------------------------------------------------------------------------

void Dataset::runAll(const std::vector<Handler>& hs, Dataset& d) {
    for (const Handler& h : hs)
        h(d);
}

// Any pending edit is posted, and the before-insert handlers run, before the row exists. The new
// row is filled with typed nulls. The previous row is remembered for cancel, and at is clamped to
// the range 0 to rowCount, so the row can be appended at the end.
void Dataset::startNewRow(int at) {
    if (!isActive())
        throw Refusal(QStringLiteral("Набор данных %1 закрыт").arg(objectName()));
    if (isReadOnly())
        throw Refusal(QStringLiteral("Набор данных %1 только для чтения").arg(objectName()));
    if (isEditing())
        post();
    runAll(m_beforeInsert, *this);
    QVariantList empty;
    for (int c = 0; c < fieldCount(); ++c) {
        const QMetaType::Type t = m_store.columnType(c);
        empty.append(t == QMetaType::UnknownType ? QVariant() : QVariant(QMetaType(t)));
    }
    m_rowBeforeInsert = m_row;
    at = qBound(0, at, m_store.rowCount());
    m_store.insertRow(at, empty);
    m_insertedAt = at;
    m_row = at;
    m_buffer = empty;
    m_old = empty;
    m_bof = m_eof = false;
    emit rowInserted(at);
    setState(State::Insert);
    emit currentRowChanged(m_row);
    runAll(m_afterInsert, *this);
}

// The new row goes in at the current position, pushing the current row down, or at 0 when there is
// no current row.
void Dataset::insert() {
    startNewRow(m_row < 0 ? 0 : m_row);
}

void Dataset::append() {
    startNewRow(m_store.rowCount());
}

// With no current row, editing turns into inserting a new row.
void Dataset::edit() {
    if (!isActive())
        throw Refusal(QStringLiteral("Набор данных %1 закрыт").arg(objectName()));
    if (isEditing())
        return;
    if (isReadOnly())
        throw Refusal(QStringLiteral("Набор данных %1 только для чтения").arg(objectName()));
    if (m_row < 0) {
        insert();
        return;
    }
    m_old = m_store.row(m_row);
    m_buffer = m_old;
    setState(State::Edit);
}

void Dataset::cancel() {
    if (!isEditing())
        return;
    // Cancelling an insert removes the new row and returns to the row that was current before it,
    // clamped to what remains. For example, standing on row 3 of 4, insert then cancel leaves row
    // 3 current again.
    if (m_state == State::Insert && m_insertedAt >= 0) {
        const int at = m_insertedAt;
        m_store.removeRow(at);
        m_insertedAt = -1;
        m_buffer.clear();
        m_old.clear();
        emit rowRemoved(at);
        setState(State::Browse);
        const int count = m_store.rowCount();
        m_row = count == 0 ? -1 : qBound(0, m_rowBeforeInsert < 0 ? 0 : m_rowBeforeInsert, count - 1);
        m_bof = m_eof = count == 0;
        emit currentRowChanged(m_row);
        return;
    }
    m_buffer.clear();
    m_old.clear();
    setState(State::Browse);
    emit rowChanged(m_row);
    emit currentRowChanged(m_row);
}

// Parameter names are upper case; when two fields share a name, the first one wins. withOld adds
// OLD_ names holding the values as read.
QVariantMap Dataset::rowParams(bool withOld) const {
    QVariantMap p;
    const QStringList names = fieldNames();
    for (int c = 0; c < names.size(); ++c) {
        const QString up = names[c].toUpper();
        if (!p.contains(up))
            p.insert(up, m_buffer.value(c));
        if (withOld && !p.contains(QStringLiteral("OLD_") + up))
            p.insert(QStringLiteral("OLD_") + up, m_old.value(c));
    }
    return p;
}

// The columns of the base table, read once: a built statement writes only those.
QStringList Dataset::baseColumns() {
    // The "where 1=0" query returns no rows, only the column names. The list is cached until
    // setBaseTable clears it, but a table with no columns is queried on every call.
    if (m_baseColumns.isEmpty() && !m_baseTable.isEmpty()) {
        QSqlQuery q = m_c.exec(QStringLiteral("select * from %1 where 1=0").arg(m_baseTable));
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            m_baseColumns.append(r.fieldName(i).toUpper());
    }
    return m_baseColumns;
}

namespace {
// When a writable list is declared, every listed name is written, whether or not the base table
// has it; otherwise only dataset fields that exist in the base table are written. All names are
// upper-cased.
QStringList writtenColumns(const QStringList& writable, const QStringList& base,
                           const QStringList& fieldNames) {
    QStringList out;
    const QStringList& from = writable.isEmpty() ? fieldNames : writable;
    for (const QString& f : from) {
        if (!writable.isEmpty() || base.contains(f.toUpper()))
            out.append(f.toUpper());
    }
    return out;
}
} // namespace

QVariant Dataset::runInsert() {
    // Only the first key field can be an identity; it is left out of the inserted columns and read
    // back through RETURNING, which is also appended to declared insert SQL.
    const QString identity = m_keyIsIdentity && !m_keyFields.isEmpty() ? m_keyFields.first() : QString();
    QString text;
    if (!m_insertSql.isEmpty()) {
        text = dialect::portable(m_insertSql.join(QLatin1Char('\n')));
    } else {
        if (m_baseTable.isEmpty())
            throw db::DbError(QStringLiteral("Набор данных %1 нельзя изменять").arg(objectName()));
        QStringList cols;
        for (const QString& c : writtenColumns(m_writable, baseColumns(), fieldNames())) {
            if (c.compare(identity, Qt::CaseInsensitive) == 0)
                continue;
            const int i = fieldIndex(c);
            // Columns left empty take the table's own defaults.
            if (i >= 0 && !m_buffer.value(i).isNull())
                cols.append(c);
        }
        // When every column is null, or nothing is writable, the row is inserted with the table's
        // defaults only.
        if (cols.isEmpty()) {
            text = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_baseTable);
        } else {
            QStringList ps;
            for (const QString& c : cols)
                ps.append(QLatin1Char(':') + c);
            text = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(m_baseTable, cols.join(QStringLiteral(", ")), ps.join(QStringLiteral(", ")));
        }
    }
    if (!identity.isEmpty())
        text += QStringLiteral("\nRETURNING ") + identity;
    const Prepared p = prepare(text, rowParams(false));
    QSqlQuery q = m_c.exec(p.text, p.params);
    QVariant key;
    if (!identity.isEmpty()) {
        if (q.next())
            key = q.value(0);
        // Any further result rows are drained and the query finished before the key is used.
        while (q.next()) {
        }
        q.finish();
        const int kc = fieldIndex(identity);
        if (kc >= 0) {
            QVariant typed;
            if (fields::toField(key, m_store.columnType(kc), typed))
                m_buffer[kc] = typed;
        }
        // The key is narrowed to int when it fits: 42 becomes int 42, while 5000000000 stays a
        // qlonglong.
        key = QVariant(key.toLongLong());
        if (key.toLongLong() == qint64(int(key.toLongLong())))
            key = QVariant(int(key.toLongLong()));
    } else if (!m_keyFields.isEmpty()) {
        // A key that is not an identity is read from the buffer, because the dataset is still
        // editing here.
        key = value(m_keyFields.first());
    }
    return key;
}

// The key condition of a write built from the base table: each key field against its old value.
QString Dataset::builtKeyCondition() const {
    if (m_baseTable.isEmpty() || m_keyFields.isEmpty())
        throw db::DbError(QStringLiteral("Набор данных %1 нельзя изменять").arg(objectName()));
    QStringList where;
    for (const QString& k : m_keyFields)
        where.append(QStringLiteral("%1 = :Old_%1").arg(k.toUpper()));
    return where.join(QStringLiteral(" AND "));
}

void Dataset::runUpdate() {
    QString text;
    if (!m_updateSql.isEmpty()) {
        text = dialect::portable(m_updateSql.join(QLatin1Char('\n')));
    } else {
        const QString where = builtKeyCondition();
        QStringList sets;
        for (const QString& c : writtenColumns(m_writable, baseColumns(), fieldNames())) {
            const int i = fieldIndex(c);
            // An identity key is never set; any other key field can change, because the WHERE
            // clause matches its old value.
            if (i < 0 || (m_keyIsIdentity && m_keyFields.contains(c, Qt::CaseInsensitive)))
                continue;
            // Only what changed: another workstation's change to other fields is kept.
            if (fields::same(m_buffer.value(i), m_old.value(i)))
                continue;
            sets.append(QStringLiteral("%1 = :%1").arg(c));
        }
        // When nothing changed, no statement runs at all, so the "changed by another user" check
        // in runKeyed is not reached either.
        if (sets.isEmpty())
            return;
        text = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                   .arg(m_baseTable, sets.join(QStringLiteral(", ")), where);
    }
    runKeyed(text);
}

void Dataset::runDelete() {
    QString text;
    if (!m_deleteSql.isEmpty()) {
        text = dialect::portable(m_deleteSql.join(QLatin1Char('\n')));
    } else {
        text = QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_baseTable, builtKeyCondition());
    }
    runKeyed(text);
}

// An update or delete finds its row by the key as read (:Old_ parameters, or the built condition):
// when it changes nothing, another workstation changed the key or deleted the row meanwhile, and
// the user must hear that nothing was saved.
void Dataset::runKeyed(const QString& text) {
    const Prepared p = prepare(text, rowParams(true));
    if (!m_c.execChanging(p.text, p.params))
        throw db::DbError(QStringLiteral("Запись изменена или удалена другим пользователем"));
}

// Text longer than its column of the base table is refused before anything is sent, in the words
// the embedded file uses too: a server would not say which field it was.
void Dataset::refuseTooLongText(bool changedOnly) const {
    if (m_baseTable.isEmpty())
        return;
    for (int i = 0; i < fieldCount(); ++i) {
        const db::schema::Column* column = db::schema::findColumn(m_baseTable, fieldName(i));
        if (!column || !column->writable() ||
            (changedOnly && fields::same(m_buffer.value(i), m_old.value(i))))
            continue;
        const QString refusal = db::schema::lengthRefusal(*column, m_buffer.value(i));
        if (!refusal.isEmpty())
            throw db::DbError(refusal);
    }
}

QVariant Dataset::writeRow(Change change) {
    switch (change) {
    case Change::Inserted:
        refuseTooLongText(false);
        return runInsert();
    case Change::Updated:
        refuseTooLongText(true);
        runUpdate();
        // After an update, the key is read from the buffer; after a delete, from the old values,
        // because the row is gone.
        return m_keyFields.isEmpty() ? QVariant() : value(m_keyFields.first());
    case Change::Deleted:
        runDelete();
        return m_keyFields.isEmpty() ? QVariant() : m_old.value(fieldIndex(m_keyFields.first()));
    case Change::None:
        break;
    }
    return QVariant();
}

// Before-post handlers can throw before anything is written, and the dataset then stays in editing
// state. After-post handlers run only when the write succeeded.
void Dataset::post() {
    if (!isEditing())
        return;
    runAll(m_beforePost, *this);
    const Change change = m_state == State::Insert ? Change::Inserted : Change::Updated;
    if (m_kind == Kind::Cached)
        applyCached(change);
    else
        applyDirect(change);
    runAll(m_afterPost, *this);
}

// In-write handlers run inside the same transaction and receive the written key; commit is reached
// only when the write and every handler have returned.
QVariant Dataset::writeInTransaction(Change change) {
    db::Transaction t(m_c);
    const QVariant key = writeRow(change);
    for (const WriteHandler& h : m_inWrite)
        h(*this, change, key);
    t.commit();
    return key;
}

// runInsert writes the returned identity into the buffer, so on failure the buffer is put back
// before the error handlers run. The state stays Insert or Edit, so the user can correct the row
// and post again.
QVariant Dataset::writePosted(Change change) {
    const QVariantList bufferBefore = m_buffer;
    try {
        return writeInTransaction(change);
    } catch (const db::DbError& e) {
        m_buffer = bufferBefore; // the pending change as the user left it
        for (const ErrorHandler& h : m_postError)
            h(*this, e);
        throw;
    }
}

// A direct dataset copies the buffer into the store row and does not read the rows again, so
// values that the database changed by itself are not shown.
void Dataset::applyDirect(Change change) {
    const QVariant key = writePosted(change);
    for (int c = 0; c < fieldCount(); ++c)
        m_store.setValue(m_row, c, m_buffer.value(c));
    m_insertedAt = -1;
    m_buffer.clear();
    m_old.clear();
    m_lastChange = change;
    m_lastKey = key;
    setState(State::Browse);
    emit rowChanged(m_row);
}

// A positioner, when set, decides where to stand. Otherwise the first key field is matched against
// the key. With neither, names stays empty and the re-read stands on the first row.
void Dataset::chooseStand(Change change, const QVariant& key, QStringList& names, QVariantList& values) {
    if (m_positioner) {
        m_positioner(*this, change, key, names, values);
    } else if (!m_keyFields.isEmpty()) {
        names = QStringList{m_keyFields.first()};
        values = QVariantList{key};
    }
}

void Dataset::rereadAndLocate(const QStringList& names, const QVariantList& values) {
    m_insertedAt = -1;
    m_buffer.clear();
    m_old.clear();
    try {
        readRows();
    } catch (...) {
        // The write is in the database; a list that cannot be read again is closed rather than
        // left showing rows that are no longer there.
        m_store.clear();
        m_row = -1;
        m_bof = m_eof = true;
        m_state = State::Inactive;
        emit reread();
        emit stateChanged(m_state);
        emit currentRowChanged(m_row);
        throw;
    }
    m_state = State::Browse;
    m_row = m_store.rowCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = m_store.rowCount() == 0;
    // When the chosen row is not found, the dataset stays on the first row, or on -1 when the
    // store is empty.
    const int r = names.isEmpty() ? -1 : find(names, values);
    if (r >= 0) {
        m_row = r;
        m_bof = m_eof = false;
    }
    emit reread();
    emit stateChanged(m_state);
    emit currentRowChanged(m_row);
}

// The state stays Insert or Edit until rereadAndLocate sets Browse.
void Dataset::applyCached(Change change) {
    const QVariant key = writePosted(change);
    m_lastChange = change;
    m_lastKey = key;
    // The positioner reads the written row (taGr's PARENT) before the re-read clears it.
    QStringList names;
    QVariantList values;
    chooseStand(change, key, names, values);
    rereadAndLocate(names, values);
}

void Dataset::remove() {
    if (!isActive())
        throw Refusal(QStringLiteral("Набор данных %1 закрыт").arg(objectName()));
    if (isReadOnly())
        throw Refusal(QStringLiteral("Набор данных %1 только для чтения").arg(objectName()));
    // An unsaved new row is only discarded, and nothing is deleted; a pending edit is discarded
    // before the stored row is deleted.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_row < 0)
        return;
    runAll(m_beforeDelete, *this);
    m_old = m_store.row(m_row);
    m_buffer = m_old;
    const int row = m_row;
    QVariant key;
    try {
        // On failure, the buffer and old values are cleared again and the row stays in the store.
        key = writeInTransaction(Change::Deleted);
    } catch (...) {
        m_buffer.clear();
        m_old.clear();
        throw;
    }
    m_lastChange = Change::Deleted;
    m_lastKey = key;
    if (m_kind == Kind::Cached) {
        // The deleted row was the current one: stand on its key minus one, or on the first row.
        QVariant standOn = key;
        // For example, deleting key 17 stands on 16 when that row exists; a key that is not a
        // number is used as it is.
        if (!key.isNull() && key.canConvert<qlonglong>())
            standOn = QVariant(key.toLongLong() - 1);
        QStringList names;
        QVariantList values;
        chooseStand(Change::Deleted, standOn, names, values);
        rereadAndLocate(names, values);
    } else {
        m_buffer.clear();
        m_old.clear();
        m_store.removeRow(row);
        emit rowRemoved(row);
        const int count = m_store.rowCount();
        // With 3 rows, deleting row 2 leaves row 1 current; deleting row 0 leaves the next row
        // current at index 0.
        m_row = count == 0 ? -1 : qMin(row, count - 1);
        m_bof = m_eof = count == 0;
        emit currentRowChanged(m_row);
    }
    runAll(m_afterDelete, *this);
}

} // namespace data
