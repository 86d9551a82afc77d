// The program's start and its commands: the main window, the login through the session, the
// owner-settings dialog made when it is first needed, and what each main-window command opens.
#pragma once

#include "data/Session.h"
#include "reports/ExportDialog.h"

#include <QDate>
#include <QString>
#include <memory>

class QWidget;

namespace forms {
class Ui;
}

namespace app {

class LoginMemory;
class TfmMain;
class TfmSetup;

// The text a window shows when it needs the database and the login was abandoned.
QString noConnectionText();

class Program {
public:
    // `server` pre-fills the login dialog's server box; `defaultFile` is the embedded database
    // offered when the box is empty.
    Program(forms::Ui& ui, data::Session& session, LoginMemory& memory, const QString& server = {},
            const QString& defaultFile = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The start-up order: the main window (setting the run values), the login dialog through the
    // Ui with the after-connect steps inside its successful attempt, the owner-settings dialog.
    // A cancelled or failed login still leaves the main window ready to be shown. Never blocks
    // but in the Ui's exec.
    TfmMain& start(const QDate& today = QDate::currentDate());

    TfmMain* mainWindow() const { return m_main.get(); }
    TfmSetup* setupDialog() const { return m_setup.get(); }
    data::Session& session() const { return m_session; }

    // The owner-settings dialog, made on first use and then kept for the run.
    void showOwnerSettings();

private:
    void login();
    void wireCommands();
    // The shared data module, or nullptr after telling the user that there is no connection.
    data::TdmS* moduleOrSay();

    forms::Ui& m_ui;
    data::Session& m_session;
    LoginMemory& m_memory;
    QString m_server;
    QString m_defaultFile;
    std::unique_ptr<TfmMain> m_main;
    std::unique_ptr<TfmSetup> m_setup;
    reports::ExportOptions m_exportOptions; // the export dialog's last choices, for the whole run
};

} // namespace app
