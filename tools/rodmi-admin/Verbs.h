// The verbs of the database tool, one file each; main.cpp lists them in its dispatch table.
#pragma once

#include <QStringList>
#include <stdexcept>

namespace admin {

// Arguments that do not fit the verb: the tool prints the verb's usage and exits with 2.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& why) : std::runtime_error(why.toStdString()), m_why(why) {}
    const QString& why() const { return m_why; }

private:
    QString m_why;
};

// A refusal that is neither a usage error nor the database's: the tool prints it and exits with 1.
class Refusal : public std::runtime_error {
public:
    explicit Refusal(const QString& why) : std::runtime_error(why.toStdString()), m_why(why) {}
    const QString& why() const { return m_why; }

private:
    QString m_why;
};

// Each verb gets the arguments after its name and returns the exit code.
int createVerb(const QStringList& args);
int sqlVerb(const QStringList& args);
int upgradeVerb(const QStringList& args);
int callVerb(const QStringList& args);
int demoVerb(const QStringList& args);
int copyVerb(const QStringList& args);
int journalVerb(const QStringList& args);
int backupVerb(const QStringList& args);
int restoreVerb(const QStringList& args);
int checkVerb(const QStringList& args);
int importRegisterVerb(const QStringList& args);
int attachVerb(const QStringList& args);
int reportVerb(const QStringList& args);
int forecastVerb(const QStringList& args);
int planVerb(const QStringList& args);

} // namespace admin
