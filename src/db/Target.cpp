/*
 * Reads a login or tool entry into a Target in three cases tried in order: a postgres URL, a bare
 * host name or bracketed IPv6 address with an optional port, and otherwise an embedded file, where
 * an empty entry means the default file. display() goes the other way, giving the text shown for a
 * target.
 */
#include "db/Target.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace db {

Target Target::parse(const QString& entry, const QString& defaultFile) {
    Target t;
    const QString e = entry.trimmed();
    if (e.startsWith(QLatin1String("postgresql://")) || e.startsWith(QLatin1String("postgres://"))) {
        const QUrl url(e);
        t.engine = Engine::Postgres;
        t.host = url.host();
        // A URL without a port keeps the default 5432.
        t.port = url.port(5432);
        t.user = url.userName();
        // "/registry" becomes "registry"; an empty path keeps the default database name.
        const QString db = url.path().mid(1);
        if (!db.isEmpty())
            t.database = db;
        // "?host=/run/postgresql": the server's socket folder, as libpq writes it.
        const QString socket = QUrlQuery(url).queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
        // The socket folder replaces the URL's host only when it is an absolute path.
        if (socket.startsWith(QLatin1Char('/')))
            t.host = socket;
        return t;
    }
    // A bare host name or address with an optional port; anything with a path separator or a
    // file extension is a file.
    static const QRegularExpression server(
        QStringLiteral("^([A-Za-z0-9\\-]+(\\.[A-Za-z0-9\\-]+)*|\\[[0-9a-fA-F:]+\\])(:(\\d{1,5}))?$"));
    const auto m = server.match(e);
    // "reg.db" matches the host pattern but counts as a file by its extension; "srv1:5433" gives
    // host srv1 and port 5433.
    const bool looksLikeFile = e.contains(QLatin1Char('/')) || e.contains(QLatin1Char('\\')) ||
                               e.endsWith(QLatin1String(".sqlite"), Qt::CaseInsensitive) ||
                               e.endsWith(QLatin1String(".db"), Qt::CaseInsensitive);
    if (!e.isEmpty() && m.hasMatch() && !looksLikeFile) {
        t.engine = Engine::Postgres;
        t.host = m.captured(1);
        // "[::1]:5433" leaves host "::1".
        if (t.host.startsWith(QLatin1Char('[')))
            t.host = t.host.mid(1, t.host.size() - 2);
        if (!m.captured(4).isEmpty())
            t.port = m.captured(4).toInt();
        return t;
    }
    t.engine = Engine::Sqlite;
    t.file = e.isEmpty() ? defaultFile : e;
    return t;
}

QString Target::display() const {
    if (engine == Engine::Sqlite)
        return file;
    // The default port is left out of the shown text.
    return port == 5432 ? host : QStringLiteral("%1:%2").arg(host).arg(port);
}

} // namespace db
