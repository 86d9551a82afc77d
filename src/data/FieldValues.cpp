/*
 * Converts field values between what a driver or SQLite returns, what a control or rule supplies,
 * and the typed value a field holds. A small ISO parser (digits, isoDate, isoTime) serves
 * fromEngine, which turns engine text into dates. toField builds on parseDate and fromEngine for
 * input, and same builds on toField to compare values of different types. columnType and
 * declaredType share fromDeclared to map a declared SQLite type name to a Qt type.
 */
#include "data/FieldValues.h"

#include "db/IsoDay.h"

#include <QDate>
#include <QDateTime>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <sqlite3.h>

namespace data::fields {

namespace {

// Takes the native statement out of the query's result handle, checking the variant's type name
// first. A query without a result, or one from another driver, gives nullptr, and columnType then
// falls back to the driver's type.
sqlite3_stmt* statementOf(const QSqlQuery& q) {
    const QSqlResult* r = q.result();
    if (!r)
        return nullptr;
    const QVariant v = r->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(v.constData());
}

// The tests run in an order that matters: BIGINT before INT, DATETIME before DATE. So "BIGINT"
// gives LongLong, "SMALLINT" and "INTEGER" give Int, and "VARCHAR(80)" gives QString through CHAR.
QMetaType::Type fromDeclared(const QByteArray& declared) {
    const QByteArray t = declared.toUpper();
    if (t.isEmpty())
        return QMetaType::UnknownType;
    if (t.contains("BIGINT"))
        return QMetaType::LongLong;
    if (t.contains("INT"))
        return QMetaType::Int;
    if (t.contains("CHAR") || t.contains("TEXT") || t.contains("CLOB"))
        return QMetaType::QString;
    if (t.contains("DATETIME") || t.contains("TIMESTAMP"))
        return QMetaType::QDateTime;
    if (t.contains("DATE"))
        return QMetaType::QDate;
    if (t.contains("REAL") || t.contains("FLOA") || t.contains("DOUB") || t.contains("NUMERIC") ||
        t.contains("DECIMAL"))
        return QMetaType::Double;
    if (t.contains("BLOB") || t.contains("BYTEA"))
        return QMetaType::QByteArray;
    return QMetaType::UnknownType;
}

// Reads exactly n decimal digits as a number; any other character gives -1, which the callers
// treat as no match.
int digits(const QChar* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// yyyy-MM-dd at the start of the text; an invalid date when the shape is not there.
QDate isoDate(const QString& s) {
    if (s.size() < 10 || s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-'))
        return {};
    const QChar* p = s.constData();
    const int y = digits(p, 4), m = digits(p + 5, 2), d = digits(p + 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return {};
    // Only the shape has been checked, so a month or day out of range reaches QDate, which makes
    // an invalid date.
    return QDate(y, m, d);
}

// hh:mm:ss[.zzz] after "yyyy-MM-dd " (or a 'T' written by some other program).
QTime isoTime(const QString& s) {
    if (s.size() < 19 || (s[10] != QLatin1Char(' ') && s[10] != QLatin1Char('T')) ||
        s[13] != QLatin1Char(':') || s[16] != QLatin1Char(':'))
        return {};
    const QChar* p = s.constData();
    const int h = digits(p + 11, 2), mi = digits(p + 14, 2), se = digits(p + 17, 2);
    if (h < 0 || mi < 0 || se < 0)
        return {};
    int ms = 0;
    if (s.size() >= 23 && s[19] == QLatin1Char('.'))
        ms = qMax(0, digits(p + 20, 3));
    return QTime(h, mi, se, ms);
}

} // namespace

bool isWholeNumber(int t) {
    return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt ||
           t == QMetaType::ULongLong || t == QMetaType::Short || t == QMetaType::UShort ||
           t == QMetaType::Bool;
}

bool isNumber(int t) {
    return isWholeNumber(t) || t == QMetaType::Double || t == QMetaType::Float;
}

QMetaType::Type columnType(const QSqlQuery& query, int column, bool embedded) {
    if (embedded) {
        if (sqlite3_stmt* st = statementOf(query)) {
            const char* declared = sqlite3_column_decltype(st, column);
            // A column without a declared type, such as an expression, gives an empty name and so
            // UnknownType.
            return fromDeclared(QByteArray(declared ? declared : ""));
        }
    }
    return QMetaType::Type(query.record().field(column).metaType().id());
}

QMetaType::Type declaredType(const char* declared) {
    return fromDeclared(QByteArray(declared ? declared : ""));
}

QDate parseDate(const QString& text) {
    const QString s = text.trimmed();
    QDate d = isoDate(s);
    if (d.isValid())
        return d;
    // Formats are tried in this order and the first valid parse wins. With "dd.MM.yy" the year
    // comes back in the 1900s, so a year below 1930 is moved a century on: 25 becomes 2025, 45
    // stays 1945.
    for (const char* f : {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy"}) {
        d = QDate::fromString(s, QString::fromLatin1(f));
        if (d.isValid()) {
            if (qstrcmp(f, "dd.MM.yy") == 0 && d.year() < 1930)
                d = d.addYears(100);
            return d;
        }
    }
    return {};
}

QVariant fromEngine(const QVariant& v, QMetaType::Type type) {
    // A null is returned as it is, keeping whatever type it was given.
    if (v.isNull())
        return v;
    const int t = v.typeId();
    switch (type) {
    case QMetaType::QDate:
        if (t == QMetaType::QString) {
            const QDate d = isoDate(v.toString());
            // Text that is not an ISO date is handed back unchanged rather than as an invalid
            // date.
            return d.isValid() ? QVariant(d) : v;
        }
        if (t == QMetaType::QDateTime)
            return v.toDateTime().date();
        return v;
    case QMetaType::QDateTime:
        if (t == QMetaType::QString) {
            const QString s = v.toString();
            const QDate d = isoDate(s);
            if (!d.isValid())
                return v;
            // The time is read only past the date, and a missing or malformed time gives midnight,
            // so any text with a valid ISO date becomes a date-time.
            const QTime tm = s.size() > 10 ? isoTime(s) : QTime(0, 0);
            return QDateTime(d, tm.isValid() ? tm : QTime(0, 0));
        }
        if (t == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        return v;
    case QMetaType::UnknownType:
        if (t == QMetaType::QString) {
            const QString s = v.toString();
            if (s.size() == 10) {
                const QDate d = isoDate(s);
                if (d.isValid())
                    return d;
            } else if (s.size() == 19 || s.size() == 23) {
                const QDate d = isoDate(s);
                const QTime tm = isoTime(s);
                if (d.isValid() && tm.isValid())
                    return QDateTime(d, tm);
            }
        }
        return v;
    default:
        return v;
    }
}

bool toField(const QVariant& v, QMetaType::Type type, QVariant& out) {
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty() &&
                       type != QMetaType::QString && type != QMetaType::UnknownType)) {
        // A null, or blank text for a field that is not text, becomes a null of the field's type;
        // an untyped field gets a plain invalid variant.
        out = type == QMetaType::UnknownType ? QVariant() : QVariant(QMetaType(type));
        return true;
    }
    const int t = v.typeId();
    bool ok = true;
    switch (type) {
    case QMetaType::Int:
    case QMetaType::LongLong: {
        qint64 x = 0;
        if (t == QMetaType::Bool)
            x = v.toBool() ? 1 : 0;
        else if (t == QMetaType::Double) {
            const double d = v.toDouble();
            // A double is taken only when it is whole: 2.0 gives 2, while 2.5 makes the conversion
            // fail.
            ok = d == double(qint64(d));
            x = qint64(d);
        } else
            x = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            return false;
        out = type == QMetaType::Int ? QVariant(int(x)) : QVariant(x);
        return true;
    }
    case QMetaType::Double: {
        QString s = v.toString().trimmed();
        // A decimal comma is accepted: "3,5" is read as 3.5.
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        const double d = t == QMetaType::Double ? v.toDouble() : s.toDouble(&ok);
        if (!ok)
            return false;
        out = d;
        return true;
    }
    case QMetaType::QDate: {
        QDate d;
        if (t == QMetaType::QDate)
            d = v.toDate();
        else if (t == QMetaType::QDateTime)
            d = v.toDateTime().date();
        else
            d = parseDate(v.toString());
        if (!d.isValid())
            return false;
        out = d;
        return true;
    }
    case QMetaType::QDateTime: {
        QDateTime dt;
        if (t == QMetaType::QDateTime)
            dt = v.toDateTime();
        else if (t == QMetaType::QDate)
            dt = QDateTime(v.toDate(), QTime(0, 0));
        else {
            // ISO text, with or without a time, is tried before the typed-in forms, which give
            // midnight of their day.
            const QVariant e = fromEngine(v, QMetaType::QDateTime);
            if (e.typeId() == QMetaType::QDateTime)
                dt = e.toDateTime();
            else {
                const QDate d = parseDate(v.toString());
                if (d.isValid())
                    dt = QDateTime(d, QTime(0, 0));
            }
        }
        if (!dt.isValid())
            return false;
        out = dt;
        return true;
    }
    case QMetaType::QString:
        out = v.toString();
        return true;
    default:
        out = v;
        return true;
    }
}

bool same(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const int ta = a.typeId(), tb = b.typeId();
    // Two numbers compare as doubles when either is floating, otherwise as whole numbers, so Int
    // 1, LongLong 1 and Bool true are all the same.
    if (isNumber(ta) && isNumber(tb)) {
        if ((ta == QMetaType::Double || ta == QMetaType::Float) ||
            (tb == QMetaType::Double || tb == QMetaType::Float))
            return a.toDouble() == b.toDouble();
        return a.toLongLong() == b.toLongLong();
    }
    // A number against a non-number compares both as text parsed to double: text "1.0" equals 1,
    // and text that is no number equals nothing.
    if (isNumber(ta) || isNumber(tb)) {
        bool ok1 = false, ok2 = false;
        const double x = a.toString().toDouble(&ok1), y = b.toString().toDouble(&ok2);
        return ok1 && ok2 && x == y;
    }
    // The date test comes before the date-time test, so a date against a date-time compares by day
    // only; text on the other side is parsed the way toField parses it.
    if (ta == QMetaType::QDate || tb == QMetaType::QDate) {
        QVariant x, y;
        return toField(a, QMetaType::QDate, x) && toField(b, QMetaType::QDate, y) && x.toDate() == y.toDate();
    }
    if (ta == QMetaType::QDateTime || tb == QMetaType::QDateTime) {
        QVariant x, y;
        return toField(a, QMetaType::QDateTime, x) && toField(b, QMetaType::QDateTime, y) &&
               x.toDateTime() == y.toDateTime();
    }
    if (ta == QMetaType::QByteArray && tb == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    return a.toString() == b.toString();
}

} // namespace data::fields
