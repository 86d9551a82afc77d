/*
 * Reads rows of the JOURNAL table into Entry records and puts a deleted PRI row back from the old
 * values a journal entry kept. read builds a WHERE clause from the Filter fields that are set and
 * runs it through Connection::exec. entryOf turns each row into an Entry, parsing the JSON old and
 * new value columns through values and fromJson. restoreDeletedVaccination reuses the same SELECT
 * for one JOURNAL_ID, checks the entry, the person and any duplicate, and inserts inside one
 * Transaction, so any throw rolls the work back. valuesText formats a value list for display
 * through text.
 */
#include "db/ChangeJournal.h"

#include "db/schema/Journal.h"
#include "db/schema/Schema.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace db::journal {

namespace {

// entryOf reads these columns by position (0 to 8), so adding or moving a column here means
// changing entryOf too.
const char* kSelect = "SELECT JOURNAL_ID, CHANGED_AT, LOGIN, TABLE_NAME, ROW_KEY, CHANGE, PERSON_ID, "
                      "OLD_VALUES, NEW_VALUES FROM JOURNAL";

QVariant fromJson(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // A JSON number is always a double; a whole value such as 42.0 comes back as qint64 42,
        // while 2.5 stays a double, so journalled integer keys bind and compare as integers.
        if (d == double(qint64(d)))
            return qint64(d);
        return d;
    }
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        // Booleans become 1 or 0, the same form Connection::bindable gives a bool for SQLite.
        return v.toBool() ? 1 : 0;
    // Null, arrays and objects give an invalid QVariant.
    default:
        return {};
    }
}

// The object's values in the table's column order, so that both engines read alike.
QList<Value> values(const QString& table, const QVariant& text) {
    // A null or empty column, such as the old values of an insert, gives an empty list without
    // parsing.
    if (text.isNull() || text.toString().isEmpty())
        return {};
    // Text that is not a JSON object yields an empty object, so the result is an empty list rather
    // than an error.
    QJsonObject object = QJsonDocument::fromJson(text.toString().toUtf8()).object();
    QList<Value> out;
    if (const schema::Table* t = schema::findTable(table)) {
        for (const schema::Column* c : schema::journalledColumns(*t)) {
            const QString name = QString::fromUtf8(c->name);
            // Each schema column is looked up under its own spelling, then in lower case, and
            // taken out of the object so that the loop below does not emit it a second time.
            if (object.contains(name)) {
                out << Value{name, fromJson(object.take(name))};
            } else if (object.contains(name.toLower())) {
                out << Value{name, fromJson(object.take(name.toLower()))};
            }
        }
    }
    // Keys the schema does not list, or every key when the table is unknown, follow upper-cased in
    // the object's own key order.
    for (auto it = object.begin(); it != object.end(); ++it)
        out << Value{it.key().toUpper(), fromJson(it.value())};
    return out;
}

QDateTime timeOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    // Only the first 19 characters are parsed, so a fraction after the seconds is dropped; text of
    // any other shape gives an invalid QDateTime.
    return QDateTime::fromString(v.toString().left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Old and new values are both resolved against the entry's own table name.
Entry entryOf(const QSqlQuery& q) {
    Entry e;
    e.id = q.value(0).toLongLong();
    e.at = timeOf(q.value(1));
    e.login = q.value(2).toString();
    e.table = q.value(3).toString();
    e.key = q.value(4).toString();
    e.change = q.value(5).toString();
    e.personId = q.value(6).toInt();
    e.oldValues = values(e.table, q.value(7));
    e.newValues = values(e.table, q.value(8));
    return e;
}

QString text(const QVariant& v) {
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    // A server writes a timestamp with a T between the date and the time.
    QString s = v.toString();
    // Only the 19-character date-T-time shape is rewritten with a space, so both engines'
    // timestamps display alike; any other text passes unchanged.
    if (s.size() == 19 && s.at(10) == QLatin1Char('T') && s.at(4) == QLatin1Char('-'))
        s[10] = QLatin1Char(' ');
    return s;
}

} // namespace

QList<Entry> read(Connection& c, const Filter& filter) {
    QStringList where;
    QVariantMap params;
    if (filter.from.isValid()) {
        where << QStringLiteral("CHANGED_AT >= :f");
        params.insert(QStringLiteral("f"), filter.from);
    }
    if (filter.to.isValid()) {
        where << QStringLiteral("CHANGED_AT < :t");
        // The inclusive to-date D is bound as D plus one day with "<", so every moment of D is
        // included.
        params.insert(QStringLiteral("t"), filter.to.addDays(1));
    }
    if (!filter.table.isEmpty()) {
        where << QStringLiteral("upper(TABLE_NAME) = upper(:tn)");
        params.insert(QStringLiteral("tn"), filter.table);
    }
    if (!filter.login.isEmpty()) {
        where << QStringLiteral("upper(LOGIN) = upper(:l)");
        params.insert(QStringLiteral("l"), filter.login);
    }
    if (filter.personId != 0) {
        where << QStringLiteral("PERSON_ID = :p");
        params.insert(QStringLiteral("p"), filter.personId);
    }
    QString sql = QLatin1String(kSelect);
    // Conditions are joined with AND; with none, the whole journal is read.
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // Ordering by JOURNAL_ID gives the rows in the order they were written.
    sql += QStringLiteral(" ORDER BY JOURNAL_ID");
    QSqlQuery q = c.exec(sql, params);
    QList<Entry> out;
    while (q.next())
        out << entryOf(q);
    return out;
}

QString valuesText(const QList<Value>& values) {
    QStringList parts;
    for (const Value& v : values)
        parts << v.column + QLatin1Char('=') + text(v.value);
    return parts.join(QStringLiteral("; "));
}

int restoreDeletedVaccination(Connection& c, qint64 entryId) {
    // Everything up to the commit runs in one transaction, or a savepoint if the caller already
    // has one; any DbError thrown below leaves the destructor to roll back.
    Transaction t(c);
    QSqlQuery q = c.exec(QLatin1String(kSelect) + QStringLiteral(" WHERE JOURNAL_ID = :id"),
                         {{QStringLiteral("id"), entryId}});
    if (!q.next())
        throw DbError(QStringLiteral("Запись журнала %1 не найдена").arg(entryId));
    const Entry e = entryOf(q);
    // Releases the query's result set before further statements run on the same connection.
    q.finish();
    // The table name matches in any case, the change text only exactly, so only an entry recording
    // a PRI delete passes.
    if (e.table.compare(QLatin1String("PRI"), Qt::CaseInsensitive) != 0 ||
        e.change != QLatin1String("delete"))
        throw DbError(QStringLiteral("Восстановить можно только удалённую прививку"));

    QVariantMap row;
    QStringList columns;
    // Old values that name no writable PRI column, and null values, are skipped, so the insert
    // lists only the columns that carry a value.
    for (const Value& v : e.oldValues) {
        const schema::Column* col = schema::findColumn(QStringLiteral("PRI"), v.column);
        if (!col || !col->writable() || v.value.isNull())
            continue;
        QVariant value = v.value;
        if (col->type == schema::Type::Date)
            value = QDate::fromString(value.toString().left(10), Qt::ISODate);
        row.insert(QString::fromUtf8(col->name), value);
        columns << QString::fromUtf8(col->name);
    }
    // If the old values lacked ID, the invalid value matches no person and the restore is refused.
    const QVariant person = row.value(QStringLiteral("ID"));
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE WHERE ID = :ID"),
                 {{QStringLiteral("ID"), person}})
            .toInt() == 0)
        throw DbError(QStringLiteral("Пациента этой прививки нет в регистре: прививка не восстановлена"));
    // A row with the same person, INF_ID and PRI_DATE already on the card means the vaccination
    // was entered again, so it is refused rather than duplicated.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM PRI WHERE ID = :ID AND INF_ID = :INF_ID AND "
                                "PRI_DATE = :PRI_DATE"),
                 {{QStringLiteral("ID"), person},
                  {QStringLiteral("INF_ID"), row.value(QStringLiteral("INF_ID"))},
                  {QStringLiteral("PRI_DATE"), row.value(QStringLiteral("PRI_DATE"))}})
            .toInt() > 0)
        throw DbError(QStringLiteral("Эта прививка уже есть в карте пациента"));

    // Placeholders repeat the schema's column names, so the keys of row bind them directly.
    QStringList holders;
    for (const QString& col : columns)
        holders << QLatin1Char(':') + col;
    // RETURNING makes the new key the statement's one row, which scalar reads.
    const int id = c.scalar(QStringLiteral("INSERT INTO PRI (%1) VALUES (%2) RETURNING PRI_IDS")
                                .arg(columns.join(QStringLiteral(", ")), holders.join(QStringLiteral(", "))),
                            row)
                       .toInt();
    t.commit();
    return id;
}

} // namespace db::journal
