/*
 * Login defaults are kept in QSettings under three keys. remember writes all three and syncs at
 * once, so the next run sees them even if this one ends abruptly.
 */
#include "app/LoginMemory.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace app {

namespace {
const QString userKey = QStringLiteral("login/user");
const QString serverKey = QStringLiteral("login/server");
const QString serversKey = QStringLiteral("login/servers");
// The server list never grows beyond this many entries.
constexpr int keptServers = 10;
} // namespace

LoginMemory::LoginMemory(const QString& applicationTitle)
    : m_settings(std::make_unique<QSettings>(QStringLiteral("Torvelin"), applicationTitle)) {}

LoginMemory::LoginMemory(std::unique_ptr<QSettings> settings) : m_settings(std::move(settings)) {}

LoginMemory LoginMemory::inFile(const QString& iniFile) {
    return LoginMemory(std::make_unique<QSettings>(iniFile, QSettings::IniFormat));
}

// These are defined here, where QSettings is a complete type, as unique_ptr needs for moving and
// destroying.
LoginMemory::LoginMemory(LoginMemory&&) noexcept = default;
LoginMemory::~LoginMemory() = default;

QString LoginMemory::lastUser() const {
    return m_settings->value(userKey, QStringLiteral("sa")).toString();
}

QString LoginMemory::lastServer() const {
    return m_settings->value(serverKey).toString();
}

QStringList LoginMemory::servers() const {
    return m_settings->value(serversKey).toStringList();
}

void LoginMemory::remember(const QString& user, const QString& server) {
    m_settings->setValue(userKey, user);
    m_settings->setValue(serverKey, server);
    QStringList list = servers();
    // The server moves to the front without a duplicate: [a, b, c] after remember(b) is [b, a, c].
    // An eleventh new server pushes out the oldest.
    list.removeAll(server);
    list.prepend(server);
    while (list.size() > keptServers)
        list.removeLast();
    m_settings->setValue(serversKey, list);
    m_settings->sync();
}

QString LoginMemory::defaultDatabaseFile() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Falls back to a folder in the home directory when Qt finds no data location.
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share/Torvelin");
    return QDir(dir).filePath(QStringLiteral("rodmi.sqlite"));
}

} // namespace app
