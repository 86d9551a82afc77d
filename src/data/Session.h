// The database session: the login attempts of the login dialog and the work done once right after
// a successful login (the user, the reading of dates, the owner record, the lookups). Plain
// functions over a connection, so that they run without the dialog.
#pragma once

#include "data/RunValues.h"
#include "data/TdmS.h"
#include "db/Connection.h"

#include <QString>
#include <functional>
#include <memory>

namespace data {

// What the login dialog's boxes hold when "Соединить" is pressed.
struct LoginEntries {
    QString user;
    QString password;
    QString server;         // empty or a file path: the embedded file; host[:port]: a server
    bool osAccount = false; // radio index 0, "Windows"
    bool operator==(const LoginEntries&) const = default;
};

// Where the login dialog puts the focus after a failed attempt.
enum class LoginFocus { Unchanged, Password, PasswordUnlessUser, Server };
LoginFocus focusForError(int number);

struct AttemptResult {
    bool connected = false;
    bool closeDialog = false;   // success, or the attempts are used up
    bool databaseError = false; // counted as an attempt; the number box is shown first
    int number = 0;             // the database error's number
    QString text;               // the error's own message
    LoginFocus focus = LoginFocus::Unchanged;
};

// Shows the owner-settings dialog modally; confirming it sets the owner run values.
using ShowOwnerSettings = std::function<void()>;

// Opens the connection the entries name and checks the login: a server checks its own; the
// embedded file checks the name and password against its stored hashes. Throws DbError with the
// numbers the dialog's focus rules use (1005, 1017, 12154, 12203).
std::unique_ptr<db::Connection> connectWith(const LoginEntries& entries, const QString& defaultFile = {});

// Makes a new registry in the embedded file the entries name (the default file when the server
// entry is empty) with the typed user name and password as its first login, and returns the open
// connection to it. Nothing is left behind when it fails: the half-made file is removed. Throws
// DbError.
std::unique_ptr<db::Connection> createDatabase(const LoginEntries& entries, const QString& defaultFile = {});

// How the engine reads dates typed day first: "русский" when it does.
QString sessionLanguage(db::Connection& c);
// Makes dates read day first for this login from its next session on.
void makeLanguageRussian(db::Connection& c, const QString& login);
// The login name without a server prefix (the user query's U).
QString sessionUserName(db::Connection& c);

// The after-connect sequence, steps 1 to 8, on the module's datasets. A failing step throws
// DbError and leaves the rest undone.
void runAfterConnect(TdmS& module, const ShowOwnerSettings& showOwnerSettings);

// The session of one run: the run values, the login attempts, and, once logged in, the
// connection and the shared data module.
class Session {
public:
    explicit Session(const QDate& today, const QString& defaultFile = {});
    ~Session();

    RunValues& run() { return m_run; }
    const RunValues& run() const { return m_run; }
    int attemptsLeft() const { return m_attemptsLeft; }
    // Starts a fresh dialog: 3 attempts.
    void resetAttempts(int attempts = 3) { m_attemptsLeft = attempts; }

    void setShowOwnerSettings(ShowOwnerSettings show) { m_showOwnerSettings = std::move(show); }

    // One press of "Соединить".
    AttemptResult attempt(const LoginEntries& entries);
    // "Соединить" on an embedded file that does not exist, once the user agreed to make it: the
    // registry is made and the session logs into it on the same connection. A database that
    // could not be made is reported without using an attempt.
    AttemptResult attemptNew(const LoginEntries& entries);

    // Logged in; the after-connect work may have stopped at a failing step.
    bool isConnected() const { return m_module != nullptr; }
    bool afterConnectDone() const { return m_afterConnectDone; }
    db::Connection* connection() const { return m_conn.get(); }
    TdmS* module() const { return m_module.get(); }

private:
    // Opens the session on the connection `open` makes and runs the after-connect work.
    AttemptResult logIn(const LoginEntries& entries,
                        const std::function<std::unique_ptr<db::Connection>()>& open);

    RunValues m_run;
    QString m_defaultFile;
    int m_attemptsLeft = 3;
    ShowOwnerSettings m_showOwnerSettings;
    std::unique_ptr<db::Connection> m_conn;
    std::unique_ptr<TdmS> m_module;
    LoginEntries m_connectedWith;
    bool m_afterConnectDone = false;
};

} // namespace data
