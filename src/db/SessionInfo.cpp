#include "db/SessionInfo.h"

#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace db {

namespace {

QString osAccountName() {
    if (const passwd* pw = getpwuid(geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

// The embedded file's per-login settings; made on first use so that older files need no upgrade.
void ensureLoginSettings(Connection& c) {
    c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS LOGIN_SETTINGS (LOGIN_NAME VARCHAR(128) NOT NULL "
                          "PRIMARY KEY, LANGUAGE VARCHAR(128) NOT NULL)"));
}

bool hasLoginSettings(Connection& c) {
    return c.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND "
                                   "upper(name)='LOGIN_SETTINGS'"))
               .toInt() > 0;
}

} // namespace

QString sessionUser(Connection& c) {
    if (c.engine() == Engine::Postgres)
        return c.scalar(QStringLiteral("SELECT session_user")).toString();
    return c.loginName().isEmpty() ? osAccountName() : c.loginName();
}

QString sessionLanguage(Connection& c) {
    if (c.engine() == Engine::Postgres) {
        // "ISO, DMY": the output form, then the order ambiguous input is read in.
        const QString style = c.scalar(QStringLiteral("SHOW DateStyle")).toString().toUpper();
        if (style.contains(QLatin1String("DMY")))
            return russianLanguage();
        if (style.contains(QLatin1String("MDY")))
            return QStringLiteral("us_english");
        return style;
    }
    if (!hasLoginSettings(c))
        return {};
    return c
        .scalar(QStringLiteral("SELECT LANGUAGE FROM LOGIN_SETTINGS WHERE LOGIN_NAME = :n"),
                {{QStringLiteral("n"), sessionUser(c)}})
        .toString();
}

void setRussianLanguage(Connection& c) {
    if (c.engine() == Engine::Postgres) {
        // Only the role's default changes; the open session keeps its own order, as a login's
        // default language takes effect from the next login.
        c.exec(QStringLiteral("ALTER ROLE CURRENT_USER SET DateStyle = 'ISO, DMY'"));
        return;
    }
    Transaction t(c);
    ensureLoginSettings(c);
    const QVariantMap p{{QStringLiteral("n"), sessionUser(c)}, {QStringLiteral("l"), russianLanguage()}};
    c.exec(QStringLiteral("DELETE FROM LOGIN_SETTINGS WHERE LOGIN_NAME = :n"),
           {{QStringLiteral("n"), p.value(u"n"_s)}});
    c.exec(QStringLiteral("INSERT INTO LOGIN_SETTINGS (LOGIN_NAME, LANGUAGE) VALUES (:n, :l)"), p);
    t.commit();
}

} // namespace db
