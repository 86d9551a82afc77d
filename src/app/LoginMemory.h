// What the login dialog remembers between runs, per application title: the last user name that
// logged in and the servers used before (the last one first). The password is never kept.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

namespace app {

class LoginMemory {
public:
    // The user's own settings for the given application title.
    explicit LoginMemory(const QString& applicationTitle);
    // Settings kept in the given file (tests use a file of their own).
    static LoginMemory inFile(const QString& iniFile);
    LoginMemory(LoginMemory&&) noexcept;
    ~LoginMemory();

    // "sa" until a first successful login.
    QString lastUser() const;
    QString lastServer() const;
    QStringList servers() const;

    // A successful login: its user name and server are offered next time.
    void remember(const QString& user, const QString& server);

    // The embedded database offered when nothing else is: rodmi.sqlite in the program's data folder.
    static QString defaultDatabaseFile();

private:
    explicit LoginMemory(std::unique_ptr<QSettings> settings);
    std::unique_ptr<QSettings> m_settings;
};

} // namespace app
