// The main window: a plain frame with the program's menus, tool bars and status bar, from which
// every other window is opened. It holds no data of its own.
#pragma once

#include "forms/CommandTable.h"

#include <QDate>
#include <QMainWindow>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QToolBar;

namespace data {
struct RunValues;
}
namespace forms {
class Ui;
}

namespace app {

class DateCombo;

// The ids of the main window's commands, by which the program sets their handlers and tests run
// them.
namespace mainCommands {
inline constexpr char People[] = "PeopleBtn";
inline constexpr char CardInput[] = "KartinpBtn";
inline constexpr char Plan[] = "PlanBtn";
inline constexpr char Reference1[] = "Sprav1Btn";
inline constexpr char Reference2[] = "Sprav2Btn";
inline constexpr char Organizations[] = "OrgBtn";
inline constexpr char Vaccinations[] = "SinfBtn";
inline constexpr char Drugs[] = "DrugBtn";
inline constexpr char Reports[] = "RepBtn";
inline constexpr char Period[] = "PeriodBtn";
inline constexpr char Owner[] = "SetupBtn";
inline constexpr char Import[] = "ImportBtn";
inline constexpr char Export[] = "ExportBtn";
inline constexpr char Connect[] = "PodklBtn";
inline constexpr char Exit[] = "ExitBtn";
} // namespace mainCommands

// One command of the catalogue: its object name, caption (with the "&N - " mnemonic), hint,
// category and tool-bar icon. The catalogue is data so that the window and its tests read the
// same table; the window's command table is made from it.
struct CommandSpec {
    const char* name;
    const char* text;
    const char* hint;
    const char* category;
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
};

// A menu of the menu bar: object name, caption, hint, and its commands in order (nullptr stands
// for a separator). The lists own their entries: the tables are static and outlive any brace list.
struct MenuSpec {
    const char* name;
    const char* text;
    const char* hint;
    std::vector<const char*> commands;
};

struct ToolBarSpec {
    const char* name;
    const char* title;
    std::vector<const char*> commands;
};

class TfmMain : public QMainWindow {
    Q_OBJECT
public:
    // Creation sets the run values for a run started on `today`: the current date, the program
    // code, and the reporting period from the first of the month up to today.
    TfmMain(forms::Ui& ui, data::RunValues& run, const QDate& today = QDate::currentDate(),
            QWidget* parent = nullptr);

    static const QList<CommandSpec>& commands();
    static const QList<MenuSpec>& menus();
    static const QList<ToolBarSpec>& toolBars();
    static QStringList categories();

    QAction* command(QAnyStringView name) const { return m_table->action(name); }
    forms::CommandTable& commandTable() const { return *m_table; }
    // Runs a command as its menu entry does.
    bool run(QAnyStringView name) { return m_table->run(name); }
    DateCombo* dateCombo() const { return m_dateCombo; }

    // What a command does; a command without a handler does nothing. Errors thrown by the
    // handler are shown through the Ui and end the command.
    void setHandler(QAnyStringView name, std::function<void()> handler);

private:
    void build();

    forms::Ui& m_ui;
    forms::CommandTable* m_table = nullptr;
    DateCombo* m_dateCombo = nullptr;
};

} // namespace app
