// Field values by the field's type: what an engine hands back (SQLite keeps dates as ISO text) and
// what a control or a rule sets are both turned into the one typed value the field holds.
#pragma once

#include <QMetaType>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace data::fields {

// The type a column of an executed query holds: the declared type for the embedded engine
// (its driver reports plain text for DATE, SMALLINT and VARCHAR), the driver's type otherwise.
QMetaType::Type columnType(const QSqlQuery& query, int column, bool embedded);
// The type the embedded engine's declared column type ("VARCHAR(80)", "DATE", ...) stands for;
// UnknownType for an expression without one.
QMetaType::Type declaredType(const char* declared);

// Whole numbers (a bit counts as one) and numbers of any kind: the types a field keeps as a
// number, compares by value and shows right-aligned.
bool isWholeNumber(int typeId);
bool isNumber(int typeId);

// A value read from the engine, typed by its column; a column of unknown type takes a date or a
// date-time from text of that exact ISO shape.
QVariant fromEngine(const QVariant& value, QMetaType::Type type);

// A value given by a control or a rule, converted to the field's type. Returns false when it
// cannot be (text that is no date or no number).
bool toField(const QVariant& value, QMetaType::Type type, QVariant& out);

// Exact equality as locate and the change check see it: numbers by value, dates by day, texts as
// they are; null equals only null.
bool same(const QVariant& a, const QVariant& b);

// A date typed as people type it (dd.MM.yyyy) or as ISO text.
QDate parseDate(const QString& text);

} // namespace data::fields
