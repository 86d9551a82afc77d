// A name search pattern turned into what the indexed upper-case name column can use: the pattern in
// upper case for LIKE, and its literal prefix as a range of binary text.
#pragma once

#include "db/Target.h"

#include <QString>
#include <QVariantMap>

namespace db::procedures {

struct NameBound {
    QString like; // the pattern in upper case
    QString low;  // the literal prefix in upper case; empty when the pattern starts with a wildcard
    QString high; // the prefix with its last character's code point raised by one
};

NameBound boundName(const QString& pattern);

// The condition on `column` (the upper-case copy of the name) for a pattern, with its parameters
// added to `params` under names starting with `prefix`. The range compares code points on every
// engine, so that the prefix bound never drops a name that LIKE would keep.
QString nameCondition(Engine engine, const QString& column, const QString& pattern, const QString& prefix,
                      QVariantMap& params);

} // namespace db::procedures
