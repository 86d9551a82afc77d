#include "db/RegistryCopy.h"

#include "db/Registry.h"
#include "db/procedures/Procedures.h"
#include "db/schema/Ddl.h"
#include "db/schema/Journal.h"
#include "db/schema/Schema.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace db {

namespace {

const char* kVersionTable = "SCHEMA_VERSION";

QStringList copiedColumns(const schema::Table& table) {
    QStringList names;
    for (const schema::Column& c : table.columns)
        if (!c.is(schema::Computed) && !c.is(schema::UpperCopy))
            names << QString::fromUtf8(c.name);
    return names;
}

// The embedded file gives dates back as ISO text; the value is carried over as the contract type
// says, so that each engine stores it in its own way.
QVariant carried(const schema::Column& column, const QVariant& v) {
    if (v.isNull())
        return v;
    switch (column.type) {
    case schema::Type::Date:
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString();
            const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
            if (!d.isValid())
                throw DbError(
                    QStringLiteral("Столбец %1: «%2» не является датой").arg(QLatin1String(column.name), s));
            return d;
        }
        return v.typeId() == QMetaType::QDateTime ? QVariant(v.toDateTime().date()) : v;
    case schema::Type::DateTime:
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString();
            QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            if (!dt.isValid())
                dt = QDateTime(QDate::fromString(s.left(10), Qt::ISODate), QTime(0, 0));
            if (!dt.isValid())
                throw DbError(
                    QStringLiteral("Столбец %1: «%2» не является датой").arg(QLatin1String(column.name), s));
            return dt;
        }
        return v;
    default:
        return v;
    }
}

qint64 rowCount(Connection& c, const QString& table) {
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
}

// Writes a table's rows several at a time with one statement prepared once. A server gets many
// rows per statement, since each statement is a round trip; the embedded engine gets few, since
// its driver looks every bound value up by position and a long statement costs more per value.
class RowWriter {
public:
    RowWriter(Connection& to, const QString& table, const QStringList& columns)
        : m_to(to), m_table(table), m_columns(columns),
          m_perStatement(std::max(1, (to.engine() == Engine::Sqlite ? 100 : 4000) / int(columns.size()))) {}

    int perStatement() const { return m_perStatement; }

    void write(const QList<QVariantList>& rows) {
        if (rows.isEmpty())
            return;
        const bool full = rows.size() == m_perStatement;
        QSqlQuery last;
        QSqlQuery& q = full ? m_full : last;
        if (!full || !m_fullPrepared) {
            q = QSqlQuery(m_to.database());
            if (!q.prepare(statement(int(rows.size()))))
                throw DbError::fromSql(q.lastError());
            m_fullPrepared = m_fullPrepared || full;
        }
        int at = 0;
        for (const QVariantList& row : rows)
            for (const QVariant& v : row)
                q.bindValue(at++, m_to.bindable(v));
        if (!q.exec())
            throw DbError::fromSql(q.lastError());
    }

private:
    QString statement(int rows) const {
        const QString holders = QStringLiteral("(") +
                                QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                                QLatin1Char(')');
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(m_table, m_columns.join(QStringLiteral(", ")),
                 QStringList(rows, holders).join(QLatin1Char(',')));
    }

    Connection& m_to;
    QString m_table;
    QStringList m_columns;
    int m_perStatement;
    QSqlQuery m_full;
    bool m_fullPrepared = false;
};

qint64 copyTable(Connection& from, Connection& to, const schema::Table& table) {
    const QString name = QString::fromUtf8(table.name);
    QList<const schema::Column*> columns;
    for (const schema::Column& c : table.columns)
        if (!c.is(schema::Computed) && !c.is(schema::UpperCopy))
            columns << &c;
    const QStringList names = copiedColumns(table);

    Transaction t(to);
    RowWriter writer(to, name, names);
    QSqlQuery q = from.exec(QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), name));
    qint64 copied = 0;
    QList<QVariantList> chunk;
    while (q.next()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i) {
            // A file made before it refused long text may hold some: named here, where a server
            // would only say that some value was too long.
            const QString tooLong = schema::lengthRefusal(*columns[i], q.value(i));
            if (!tooLong.isEmpty())
                throw DbError(QStringLiteral("%1 («%2»)").arg(tooLong, q.value(i).toString()));
            row << carried(*columns[i], q.value(i));
        }
        chunk << row;
        if (chunk.size() == writer.perStatement()) {
            writer.write(chunk);
            copied += chunk.size();
            chunk.clear();
        }
    }
    writer.write(chunk);
    copied += chunk.size();
    t.commit();
    return copied;
}

} // namespace

bool isEmptyDatabase(Connection& c) {
    const QString sql = c.engine() == Engine::Sqlite
                            ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"
                                             " AND name NOT LIKE 'sqlite%'")
                            : QStringLiteral("SELECT COUNT(*) FROM information_schema.tables"
                                             " WHERE table_schema = current_schema()");
    return c.scalar(sql).toInt() == 0;
}

QList<CopiedTable> copyRegistry(Connection& from, Connection& to,
                                const std::function<void(const CopiedTable&)>& progress) {
    checkSchemaVersion(from);
    if (!isEmptyDatabase(to))
        throw DbError(
            QStringLiteral("База данных назначения не пуста: регистр копируется только в пустую базу"));

    // Every table is read from one snapshot of the source, so that a workstation writing meanwhile
    // cannot make the copy disagree with itself; the snapshot only reads, so the polyclinic's
    // saves go on while a large registry is copied.
    Transaction snapshot(from, Transaction::Read);

    // The whole copy is one transaction of the target: a copy that stops leaves it as it was.
    Transaction whole(to);
    to.execScript(schema::createStatements(to.engine()));
    if (to.engine() == Engine::Postgres)
        Procedures::installSqlFunctions(to);

    QList<CopiedTable> done;
    const std::vector<schema::Table> tables = schema::allTables();
    const schema::Table* versionTable = nullptr;
    auto copyOne = [&](const schema::Table& table) {
        CopiedTable result{QString::fromUtf8(table.name), 0};
        try {
            result.rows = copyTable(from, to, table);
        } catch (const DbError& e) {
            throw DbError(QStringLiteral("Таблица %1: %2").arg(result.table, e.text()), e.number());
        }
        done << result;
        if (progress)
            progress(result);
    };
    for (const schema::Table& table : tables) {
        if (QString::fromUtf8(table.name).compare(QLatin1String(kVersionTable), Qt::CaseInsensitive) == 0) {
            versionTable = &table;
            continue;
        }
        copyOne(table);
    }
    // The rows kept their keys; new ones must be numbered after them.
    to.execScript(schema::identityResetStatements(to.engine()));
    // The copied rows carry their own journal; changes from now on are journalled anew.
    to.execScript(schema::journalStatements(to.engine()));
    if (versionTable)
        copyOne(*versionTable);

    QStringList differ;
    for (const CopiedTable& c : done) {
        const qint64 source = rowCount(from, c.table);
        const qint64 target = rowCount(to, c.table);
        if (source != target)
            differ << QStringLiteral("%1 (%2 и %3)").arg(c.table).arg(source).arg(target);
    }
    if (!differ.isEmpty())
        throw DbError(QStringLiteral("Число строк не совпало после копирования: %1")
                          .arg(differ.join(QStringLiteral(", "))));
    whole.commit();
    return done;
}

} // namespace db
