// Reading a result straight from the embedded engine: the patient list over a million persons is
// read cell by cell from SQLite's own buffers into the compact row store, without a QVariant list
// per row in between.
#pragma once

#include "data/RowStore.h"
#include "db/Connection.h"

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace data::embedded {

// Runs the statement on the connection's SQLite handle with its named parameters (":NAME", given
// without the colon, as spelled in the text) and fills the store. Column types come from the
// overrides (upper-case names) or the declared types. Returns false, reading nothing, when the
// connection is not an embedded one; a refused statement throws DbError with the engine's text.
bool readRows(db::Connection& c, const QString& sql, const QVariantMap& params,
              const QMap<QString, QMetaType::Type>& overrides, RowStore& store);

} // namespace data::embedded
