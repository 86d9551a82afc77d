// Loading the insurance fund's register: a new register is gathered beside the one in use and put
// in its place in one step, so that a load that stops halfway leaves the old register working.
#include "db/SqliteEngine.h"
#include "db/procedures/Catalogue.h"
#include "db/procedures/Tables.h"
#include "db/schema/Ddl.h"

#include <QRegularExpression>
#include <QSqlError>
#include <memory>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace db::procedures {

namespace {

const QList<ProcParam>& registerColumns() {
    static const QList<ProcParam> columns{
        {u"SERIES"_s, QMetaType::QString},   {u"NUMBER"_s, QMetaType::Int},
        {u"FAMILY"_s, QMetaType::QString},   {u"NAME"_s, QMetaType::QString},
        {u"FATHER"_s, QMetaType::QString},   {u"DATE"_s, QMetaType::QDate},
        {u"SEX"_s, QMetaType::Int},          {u"STATUS"_s, QMetaType::Int},
        {u"OFFICE"_s, QMetaType::Double},    {u"INDEXPOST"_s, QMetaType::Double},
        {u"ADDRESS"_s, QMetaType::QString},  {u"CITYSTREET"_s, QMetaType::QString},
        {u"HOUSE"_s, QMetaType::Int},        {u"IND_HOUSE"_s, QMetaType::QString},
        {u"ROOM"_s, QMetaType::Int},         {u"IND_ROOM"_s, QMetaType::QString},
        {u"TELEPHONE"_s, QMetaType::Double}, {u"NSDOC"_s, QMetaType::Int},
        {u"SDOC"_s, QMetaType::QString},     {u"NDOC"_s, QMetaType::Double},
        {u"COD_SMO"_s, QMetaType::Int},      {u"PERS_NUM"_s, QMetaType::QString},
        {u"ID"_s, QMetaType::Int},           {u"PENS"_s, QMetaType::QString},
        {u"DELETED"_s, QMetaType::Int},      {u"NREESTR"_s, QMetaType::QString},
        {u"FIO"_s, QMetaType::QString},      {u"ID_STREET"_s, QMetaType::Int},
    };
    return columns;
}

QString columnList() {
    QStringList names;
    for (const ProcParam& p : registerColumns())
        names << p.name;
    return names.join(QStringLiteral(", "));
}

bool loadTableExists(Connection& c) {
    const QString name = QString::fromLatin1(tables::RegisterLoad);
    if (c.engine() == Engine::Sqlite)
        return c.scalar(
                    QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = :N"),
                    {{u"N"_s, name}})
                   .toInt() > 0;
    return c.scalar(QStringLiteral("SELECT to_regclass(:N) IS NOT NULL"), {{u"N"_s, name.toLower()}})
        .toBool();
}

const schema::Table& registerTable() {
    const schema::Table* t = schema::findTable(QStringLiteral("REESTR"));
    Q_ASSERT(t);
    return *t;
}

// The register's own statements: the table, then its indexes and the embedded file's triggers.
QStringList registerStatements(Connection& c) {
    return schema::tableStatements(registerTable(), c.engine());
}

// The embedded file keeps the upper-case name by a trigger, which the load table has not: the
// load writes it itself. A server computes it.
bool writesUpperName(Connection& c) {
    return c.engine() == Engine::Sqlite;
}

// The load table has the register's shape but no index, so that a million rows go in unsorted;
// it waits until a second load begins or the loaded register replaces the old.
ProcResult dropReestr(Connection& c, const QVariantList&) {
    // A second workstation loading at the same time waits here (a server) or at the start of its
    // transaction (the embedded file), and gives up after a while rather than interleave.
    if (c.engine() == Engine::Postgres) {
        c.exec(QStringLiteral("SET LOCAL lock_timeout = '10s'"));
        c.exec(QStringLiteral("LOCK TABLE REESTR IN EXCLUSIVE MODE"));
    }
    const QString load = QString::fromLatin1(tables::RegisterLoad);
    c.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(load));
    QString create = registerStatements(c).first();
    create.replace(QRegularExpression(QStringLiteral("^CREATE TABLE REESTR ")),
                   QStringLiteral("CREATE TABLE %1 ").arg(load));
    c.exec(create);
    return {};
}

// The insert of one entry, prepared once for a whole load. The embedded file's goes to SQLite
// itself: Qt's binding costs more per value than the insert does, a million entries over.
class PreparedInsert {
public:
    PreparedInsert(Connection& c, const QString& sql) : m_c(c), m_sql(sql) {
        if (c.engine() == Engine::Sqlite) {
            if (sqlite3_prepare_v3(sqlite::handle(c.database()), sql.toUtf8().constData(), -1,
                                   SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr) != SQLITE_OK)
                throw error();
            return;
        }
        m_q = std::make_unique<QSqlQuery>(c.database());
        if (!m_q->prepare(sql))
            throw DbError::fromSql(m_q->lastError(), sql);
    }
    ~PreparedInsert() { sqlite3_finalize(m_stmt); }
    PreparedInsert(const PreparedInsert&) = delete;
    PreparedInsert& operator=(const PreparedInsert&) = delete;

    void bind(int i, const QVariant& value) {
        if (!m_stmt) {
            m_q->bindValue(i, m_c.bindable(value));
            return;
        }
        int rc = SQLITE_OK;
        switch (value.isNull() ? QMetaType::UnknownType : value.typeId()) {
        case QMetaType::UnknownType:
            rc = sqlite3_bind_null(m_stmt, i + 1);
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(m_stmt, i + 1, value.toDouble());
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
            rc = sqlite3_bind_int64(m_stmt, i + 1, value.toLongLong());
            break;
        default: {
            // Text as UTF-8, the file's own encoding: SQLite's conversion from UTF-16 is slow.
            const QByteArray s = m_c.bindable(value).toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, i + 1, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        }
        }
        if (rc != SQLITE_OK)
            throw error();
    }

    void run() {
        if (!m_stmt) {
            if (!m_q->exec())
                throw DbError::fromSql(m_q->lastError(), m_sql);
            return;
        }
        const int rc = sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        if (rc != SQLITE_DONE)
            throw error();
    }

private:
    DbError error() const {
        sqlite3* h = sqlite::handle(m_c.database());
        return DbError(QStringLiteral("%1\n%2").arg(QString::fromUtf8(sqlite3_errmsg(h)), m_sql),
                       sqlite3_extended_errcode(h));
    }
    Connection& m_c;
    QString m_sql;
    sqlite3_stmt* m_stmt = nullptr;
    std::unique_ptr<QSqlQuery> m_q;
};

std::function<ProcResult(const QVariantList&)> prepareImport(Connection& c) {
    const QString target =
        loadTableExists(c) ? QString::fromLatin1(tables::RegisterLoad) : QStringLiteral("REESTR");
    const bool upper = writesUpperName(c);
    QString columns = columnList(), holders;
    for (int i = 0; i < registerColumns().size(); ++i)
        holders += i ? QStringLiteral(", ?") : QStringLiteral("?");
    if (upper) {
        columns += QStringLiteral(", ") + QString::fromLatin1(tables::UpperName);
        holders += QStringLiteral(", ?");
    }
    auto insert = std::make_shared<PreparedInsert>(
        c, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(target, columns, holders));
    auto at = [](const char* n) {
        const QList<ProcParam>& cols = registerColumns();
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].name == QLatin1String(n))
                return i;
        return -1;
    };
    const int fio = at("FIO"), family = at("FAMILY"), given = at("NAME"), father = at("FATHER");
    return [insert, upper, fio, family, given, father](const QVariantList& a) {
        for (int i = 0; i < a.size(); ++i) {
            if (a[i].typeId() == QMetaType::QString && !a[i].isNull())
                insert->bind(i, a[i].toString().trimmed());
            else
                insert->bind(i, a[i]);
        }
        // An entry that gives the name in parts only is found by the name as a whole.
        QString whole = a[fio].toString().trimmed();
        if (whole.isEmpty()) {
            whole = QStringList{a[family].toString(), a[given].toString(), a[father].toString()}
                        .join(QLatin1Char(' '))
                        .simplified();
            if (!whole.isEmpty())
                insert->bind(fio, whole);
        }
        // The same upper case as the embedded engine's own upper(), which the trigger would use.
        if (upper)
            insert->bind(int(a.size()), whole.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                                        : QVariant(whole.toUpper()));
        insert->run();
        return ProcResult{};
    };
}

ProcResult reestrImport(Connection& c, const QVariantList& a) {
    return prepareImport(c)(a);
}

// The loaded register takes the old one's place in one step, then gets its indexes (built once
// over sorted data, much faster than kept up row by row) and the embedded file's triggers.
ProcResult crinReestr(Connection& c, const QVariantList&) {
    if (!loadTableExists(c))
        return {}; // entries went straight into the register: nothing to put in place
    const QString load = QString::fromLatin1(tables::RegisterLoad);
    c.exec(QStringLiteral("DROP TABLE REESTR"));
    c.exec(QStringLiteral("ALTER TABLE %1 RENAME TO REESTR").arg(load));
    c.execScript(registerStatements(c).mid(1));
    return {};
}
} // namespace

void addRegisterLoad(QList<ProcDef>& defs) {
    defs << ProcDef{QStringLiteral("DROPREESTR"), {}, dropReestr, true, true};
    // One statement, whole or not at all by itself: no savepoint of its own, which a load of a
    // million entries inside one transaction would pay for a million times.
    defs << ProcDef{
        QStringLiteral("REESTRIMPORT"), registerColumns(), reestrImport, false, false, prepareImport};
    defs << ProcDef{QStringLiteral("CRINREESTR"), {}, crinReestr, true, true};
}

} // namespace db::procedures
