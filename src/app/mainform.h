// The main window: a plain frame with the program's menus, tool bars and status bar, from which
// every other window is opened. It holds no data of its own.
#pragma once

#include <QDate>
#include <QHash>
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

// One command of the catalogue: its object name, caption (with the "&N - " mnemonic), hint and
// category. The catalogue is data so that the window and its tests read the same table.
struct CommandSpec {
    const char* name;
    const char* text;
    const char* hint;
    const char* category;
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

    QAction* command(const QString& name) const { return m_commands.value(name); }
    DateCombo* dateCombo() const { return m_dateCombo; }

    // What a command does; a command without a handler does nothing. Errors thrown by the
    // handler are shown through the Ui and end the command.
    void setHandler(const QString& name, std::function<void()> handler);

private:
    void build();
    void run(const QString& name);

    forms::Ui& m_ui;
    QHash<QString, QAction*> m_commands;
    QHash<QString, std::function<void()>> m_handlers;
    DateCombo* m_dateCombo = nullptr;
};

} // namespace app
