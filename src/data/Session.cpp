#include "data/Session.h"

namespace data {

LoginFocus focusForError(int number) {
    switch (number) {
    case db::errors::EmptyPassword:
        return LoginFocus::Password;
    case db::errors::WrongLogin:
        return LoginFocus::PasswordUnlessUser;
    case db::errors::NoSuchDatabase:
    case db::errors::ServerUnreachable:
        return LoginFocus::Server;
    default:
        return LoginFocus::Unchanged;
    }
}

Session::Session(const QDate& today, const QString& defaultFile)
    : m_run(RunValues::atStart(today)), m_defaultFile(defaultFile) {}

Session::~Session() = default;

} // namespace data
