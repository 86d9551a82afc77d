/*
 * Builds the main window, runs the login and ties each main-window command to what it opens.
 * start() makes the main window, wires the commands, gives the session a way to show owner
 * settings, runs the login dialog and then makes the owner-settings dialog when a data module
 * exists. Commands that need the database go through moduleOrSay(), so without a session they show
 * the no-connection message and open nothing. Attaching a file and the period dialog work without
 * one.
 */
#include "app/Program.h"

#include "app/Backupf.h"
#include "app/Journalf.h"
#include "app/LoginMemory.h"
#include "app/MyConnectForm.h"
#include "app/Period.h"
#include "app/Podklf.h"
#include "app/ReferenceCommands.h"
#include "app/Setupf.h"
#include "app/mainform.h"
#include "db/DbError.h"
#include "forms/Ui.h"
#include "registry/Peoplef.h"
#include "reports/Rep1.h"
#include "vaccination/Impdbs.h"
#include "vaccination/Kartinp.h"
#include "vaccination/Medotvf.h"
#include "vaccination/PersonWindows.h"
#include "vaccination/Planf.h"
#include "vaccination/Pprivf.h"
#include "vaccination/Serolf.h"
#include "vaccination/Sinff.h"

using namespace Qt::StringLiterals;

namespace app {

QString noConnectionText() {
    return u"Нет соединения с базой данных"_s;
}

// An empty defaultFile is replaced by LoginMemory's default database file.
Program::Program(forms::Ui& ui, data::Session& session, LoginMemory& memory, const QString& server,
                 const QString& defaultFile)
    : m_ui(ui), m_session(session), m_memory(memory), m_server(server),
      m_defaultFile(defaultFile.isEmpty() ? LoginMemory::defaultDatabaseFile() : defaultFile) {}

// The owner-settings dialog goes first: it is a child of the main window.
Program::~Program() {
    m_setup.reset();
}

TfmMain& Program::start(const QDate& today) {
    // Must come before wireCommands(), which dereferences m_main.
    m_main = std::make_unique<TfmMain>(m_ui, m_session.run(), today);
    wireCommands();
    // Set before login(), so a successful attempt can already call showOwnerSettings(); if it
    // does, m_setup exists afterwards and the check below keeps that instance.
    m_session.setShowOwnerSettings([this] { showOwnerSettings(); });
    login();
    // The owner-settings dialog lives for the whole run; without a session there is nothing for
    // it to edit, and its command says so.
    if (m_session.module() && !m_setup)
        m_setup = std::make_unique<TfmSetup>(*m_session.module(), m_ui, m_main.get());
    return *m_main;
}

void Program::login() {
    TfmMyConnect dialog(
        m_ui, m_memory, [this](const data::LoginEntries& e) { return m_session.attempt(e); },
        [this](const data::LoginEntries& e) { return m_session.attemptNew(e); }, m_server);
    // Resets the session's attempt count before the dialog runs, so the limit counts from this
    // dialog's first press.
    m_session.resetAttempts();
    // A failure here does not stop the program: it goes on to the main window without a session.
    m_ui.guarded([&] { m_ui.exec(dialog); });
}

void Program::showOwnerSettings() {
    data::TdmS* module = m_session.module();
    if (!module) {
        m_ui.error(noConnectionText());
        return;
    }
    if (!m_setup)
        m_setup = std::make_unique<TfmSetup>(*module, m_ui, m_main.get());
    m_ui.exec(*m_setup);
}

// Returns the module unchanged; with no module, the message is shown once per call.
data::TdmS* Program::moduleOrSay() {
    data::TdmS* module = m_session.module();
    if (!module)
        m_ui.error(noConnectionText());
    return module;
}

void Program::wireCommands() {
    TfmMain& w = *m_main;
    w.setHandler(QStringLiteral("RepBtn"), [this] {
        if (data::TdmS* module = moduleOrSay())
            reports::showReportCatalogue(*module, m_ui, m_exportOptions, m_main.get());
    });
    w.setHandler(QStringLiteral("KartinpBtn"), [this] {
        data::TdmS* module = moduleOrSay();
        if (!module)
            return;
        // A saved card opens the person's vaccinations, exemptions and serology.
        vaccination::CardWindows cards{
            [this, module](QWidget* parent) { vaccination::showVaccinations(*module, m_ui, parent); },
            [this, module](QWidget* parent) { vaccination::showExemptions(*module, m_ui, parent); },
            [this, module](QWidget* parent) {
                vaccination::showSerology(*module, m_ui, parent);
            }};
        // The card window lives on this handler's stack and ends when the handler returns.
        vaccination::TfmKartinp window(*module, m_ui, cards, m_main.get());
        m_ui.exec(window);
    });
    w.setHandler(QStringLiteral("ImportBtn"), [this] {
        if (data::TdmS* module = moduleOrSay()) {
            vaccination::TfmImport window(*module, m_ui, m_main.get());
            m_ui.exec(window);
        }
    });
    w.setHandler(QStringLiteral("PeopleBtn"), [this] {
        if (data::TdmS* module = moduleOrSay()) {
            // The person's vaccination windows and the history of the person's changes.
            registry::PersonWindows windows = vaccination::personWindows();
            windows.insert(QLatin1String(registry::historyCommand), showPersonHistory);
            registry::showPeople(*module, m_ui, m_main.get(), windows);
        }
    });
    w.setHandler(QStringLiteral("PlanBtn"), [this] {
        if (data::TdmS* module = moduleOrSay())
            vaccination::showPlan(*module, m_ui, m_main.get());
    });
    w.setHandler(QStringLiteral("SinfBtn"), [this] {
        if (data::TdmS* module = moduleOrSay())
            vaccination::showCalendarReference(*module, m_ui, m_main.get());
    });
    // Attaching a database file works beside the session, never on it.
    w.setHandler(QStringLiteral("PodklBtn"), [this] {
        // No module is needed: the dialog works on a file and a destination, with m_defaultFile as
        // the destination when no server is given.
        TfmPodkl dialog(m_ui, m_defaultFile, m_main.get());
        m_ui.exec(dialog);
    });
    w.setHandler(QStringLiteral("PeriodBtn"), [this] {
        // Edits the run values directly, so the new period holds as soon as OK passes the date
        // checks.
        TfmPeriod dialog(m_ui, m_session.run(), m_main.get());
        m_ui.exec(dialog);
    });
    w.setHandler(QStringLiteral("SetupBtn"), [this] { showOwnerSettings(); });
    // The reference commands get moduleOrSay as their module source, so they too report a missing
    // connection.
    wireReferenceCommands(w, m_ui, [this] { return moduleOrSay(); });
    w.setHandler(QStringLiteral("JournalBtn"), [this] {
        if (data::TdmS* module = moduleOrSay()) {
            TfmJournal journal(*module, m_ui, 0, m_main.get());
            m_ui.exec(journal);
        }
    });
    w.setHandler(QStringLiteral("BackupBtn"), [this] {
        if (data::TdmS* module = moduleOrSay())
            makeBackup(*module, m_ui, m_main.get());
    });
}

} // namespace app
