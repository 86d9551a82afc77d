// The statement texts of the registry, read alike by every engine: the forms only one server
// understands are rewritten before a statement is sent.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace data::dialect {

// Drops the "dbo." owner prefix, turns getdate() into CURRENT_TIMESTAMP and a select list's
// "NAME = expr" alias into "expr AS NAME", outside literals.
QString portable(const QString& sql);

// The ":NAME" parameters a statement uses, as spelled, each once, outside literals.
QStringList parameterNames(const QString& sql);

// The statement with its ":NAME" parameters numbered "$1", "$2", ... as a server reads them;
// `order` receives the names by number.
QString numberedParameters(const QString& sql, QStringList& order);

// Replaces "&NAME" macros (any letter case) by the given texts, outside literals; a macro without
// a text is left as it stands.
QString replaceMacros(const QString& sql, const std::function<bool(const QString&, QString&)>& textOf);

} // namespace data::dialect
