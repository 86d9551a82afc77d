// Reading a result straight from the server: the patient list over a hundred thousand persons is
// streamed row by row from the PostgreSQL client library into the compact row store, as the
// embedded engine's rows are read from its own buffers.
#pragma once

#include "data/RowStore.h"
#include "db/Connection.h"

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace data::server {

// Runs the statement on the connection's PostgreSQL handle with its named parameters (":NAME",
// given without the colon) and fills the store, the column types taken from the overrides
// (upper-case names) or from the server's types as the Qt driver gives them. Returns false,
// reading nothing, when the connection is not a server one; a refused statement throws DbError
// with the server's text.
bool readRows(db::Connection& c, const QString& sql, const QVariantMap& params,
              const QMap<QString, QMetaType::Type>& overrides, RowStore& store);

} // namespace data::server
