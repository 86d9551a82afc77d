// A report that cannot be made as asked (a form that cannot be read, a query text with a name
// the report does not know, a file that cannot be written): the message says why, in Russian, and
// nothing was printed, written or stored.
#pragma once

#include <QString>
#include <stdexcept>

namespace report {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace report
