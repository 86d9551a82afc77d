#include "app/Program.h"

#include "app/LoginMemory.h"
#include "app/MyConnectForm.h"
#include "app/Period.h"
#include "app/Setupf.h"
#include "app/mainform.h"
#include "db/DbError.h"
#include "forms/Ui.h"
#include "registry/Peoplef.h"

namespace app {

namespace {
QString u(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

QString noConnectionText() {
    return u("Нет соединения с базой данных");
}

Program::Program(forms::Ui& ui, data::Session& session, LoginMemory& memory, const QString& server,
                 const QString& defaultFile)
    : m_ui(ui), m_session(session), m_memory(memory), m_server(server),
      m_defaultFile(defaultFile.isEmpty() ? LoginMemory::defaultDatabaseFile() : defaultFile) {}

// The owner-settings dialog goes first: it is a child of the main window.
Program::~Program() {
    m_setup.reset();
}

TfmMain& Program::start(const QDate& today) {
    m_main = std::make_unique<TfmMain>(m_ui, m_session.run(), today);
    wireCommands();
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

data::TdmS* Program::moduleOrSay() {
    data::TdmS* module = m_session.module();
    if (!module)
        m_ui.error(noConnectionText());
    return module;
}

void Program::notYet(const QString& title) {
    m_ui.message(u("Окно «%1» появится в следующей версии программы.").arg(title));
}

void Program::openReferenceBooks(int level) {
    data::TdmS* module = moduleOrSay();
    if (!module)
        return;
    // The coder's header list is re-read each time, so that it lists the books of this level only.
    data::Dataset& coder = module->taCoder();
    coder.close();
    coder.setParam(QStringLiteral("LEVEL"), level);
    coder.open();
    notYet(u("Общие справочники"));
}

void Program::wireCommands() {
    TfmMain& w = *m_main;
    // Windows that work on the registry: each needs the session.
    const struct {
        const char* command;
        const char* title;
    } windows[] = {
        {"KartinpBtn", "Режим ввода и корректировки учетных карт"},
        {"OrgBtn", "Организации/Учреждения"},
        {"SinfBtn", "Справочник прививок"},
        {"DrugBtn", "Справочник медикаментов"},
        {"RepBtn", "Создание и изменение отчетов"},
        {"ImportBtn", "Обновление справочников"},
    };
    for (const auto& win : windows) {
        const QString title = u(win.title);
        w.setHandler(QLatin1String(win.command), [this, title] {
            if (moduleOrSay())
                notYet(title);
        });
    }
    w.setHandler(QStringLiteral("PeopleBtn"), [this] {
        if (data::TdmS* module = moduleOrSay())
            registry::showPeople(*module, m_ui, m_main.get());
    });
    // Attaching a database file makes a connection of its own.
    w.setHandler(QStringLiteral("PodklBtn"), [this] { notYet(u("Подключение файла Базы Данных")); });
    w.setHandler(QStringLiteral("Sprav1Btn"), [this] { openReferenceBooks(1); });
    w.setHandler(QStringLiteral("Sprav2Btn"), [this] { openReferenceBooks(2); });
    w.setHandler(QStringLiteral("PeriodBtn"), [this] {
        TfmPeriod dialog(m_ui, m_session.run(), m_main.get());
        m_ui.exec(dialog);
    });
    w.setHandler(QStringLiteral("SetupBtn"), [this] { showOwnerSettings(); });
}

} // namespace app
