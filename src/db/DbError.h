// The one error of the database room: the server's own text and number, carried to the window
// that started the work, which shows it.
#pragma once

#include <QSqlError>
#include <QString>
#include <stdexcept>

namespace db {

class DbError : public std::runtime_error {
public:
    DbError(const QString& text, int number = 0);
    static DbError fromSql(const QSqlError& error, const QString& statement = {});

    const QString& text() const { return m_text; }
    int number() const { return m_number; }

private:
    QString m_text;
    int m_number;
};

// A failure of the operating system (errno) in the user's words.
QString systemReason(int errorNumber);

// Error numbers the login dialog moves the focus by, whatever engine answered.
namespace errors {
inline constexpr int EmptyPassword = 1005;
inline constexpr int WrongLogin = 1017;
inline constexpr int NoSuchDatabase = 12154;
inline constexpr int ServerUnreachable = 12203;
} // namespace errors

} // namespace db
