// A window's commands, one typed row each: id, caption, icon, key with its modifiers, menu and
// tool-bar place, handler. The shortcut a menu shows and the key that runs the command come from
// the same row, so they cannot drift; the window routes its key presses to the table, which runs
// the command bound to them. Every command runs under the Ui's guard: a refusal or a database
// error is shown and ends the command.
#pragma once

#include <QAnyStringView>
#include <QHash>
#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <QString>
#include <QStyle>
#include <functional>
#include <initializer_list>

class QAction;
class QKeyEvent;
class QMenu;
class QToolBar;
class QWidget;

namespace forms {

class Ui;

// Where a command stands in a menu or on a tool bar: the title (or name) the window knows the
// menu or bar by, and whether a separator goes before it there.
struct CommandPlace {
    QString title = {};
    bool separatorBefore = false;
};

struct CommandRow {
    QString id;           // the QAction's objectName, by which windows and tests run it
    QString caption = {}; // with its "&N - " mnemonic
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase; // SP_CustomBase: no icon
    QKeyCombination key = QKeyCombination(Qt::Key(0));   // Qt::Key(0): no key
    CommandPlace menu = {};                              // empty title: in no menu
    CommandPlace toolBar = {};                           // empty title: on no tool bar
    std::function<void()> handler = {};
    QString hint = {}; // tool tip and status tip
};

using CommandRows = QList<CommandRow>;

// Whether a key combination names a key at all.
inline bool hasKey(QKeyCombination k) {
    return k.key() != Qt::Key(0) && k.key() != Qt::Key_unknown;
}

class CommandTable : public QObject {
    Q_OBJECT
public:
    // `owner` owns the actions and gives the icons' style. `menuOf` and `toolBarOf` find (or
    // make) the menu and tool bar a row's place names.
    CommandTable(QWidget& owner, Ui& ui);

    void setMenuProvider(std::function<QMenu*(const QString& title)> menuOf) { m_menuOf = std::move(menuOf); }
    void setToolBarProvider(std::function<QToolBar*(const QString& title)> barOf) {
        m_barOf = std::move(barOf);
    }
    // Runs after every command (the window enables its commands again).
    void setAfterRun(std::function<void()> after) { m_afterRun = std::move(after); }

    // Adds a command (or, for an id already there, replaces its caption, icon, key and base
    // handler) and places it where its row says.
    QAction* add(const CommandRow& row);
    void add(const CommandRows& rows);

    QAction* action(QAnyStringView id) const; // nullptr when there is none
    bool contains(QAnyStringView id) const { return action(id) != nullptr; }
    QStringList ids() const { return m_order; }

    // The key of a command: shown in its menu and bound to run it, both at once. Qt::Key(0) takes
    // the key away.
    void setKey(QAnyStringView id, QKeyCombination key);
    QKeyCombination key(QAnyStringView id) const;
    // A second key for the same command (keypad Enter is already the same as Return); shown
    // after the first.
    void addKey(QAnyStringView id, QKeyCombination key);
    // Takes a key away from the command it runs (the command keeps its other keys).
    void removeKey(QKeyCombination key);
    // The command a key runs; empty when none.
    QString commandOfKey(QKeyCombination key) const;

    // The window's own handler, in place of the row's; an empty function gives the row's back.
    void setHandler(QAnyStringView id, std::function<void()> handler);
    bool hasOwnHandler(QAnyStringView id) const { return m_own.contains(id.toString()); }

    // Places an existing command at the end of a menu or tool bar ({} in `ids` is a separator).
    void place(const QString& menuTitle, const QStringList& ids);
    void placeOnBar(const QString& barTitle, const QStringList& ids);
    // The same by the ids' constants (forms::commands, forms::menus); nullptr is a separator.
    void place(const char* menuTitle, std::initializer_list<const char*> ids);
    void placeOnBar(const char* barTitle, std::initializer_list<const char*> ids);

    // Runs a command as the menu would: only when it is enabled. Returns whether it ran.
    bool run(QAnyStringView id);
    // Runs a command whatever its enabled state (the menu's own trigger).
    void trigger(const QString& id);
    // A key press the window saw: runs the command bound to it (when enabled) and says whether
    // the key was one of the table's.
    bool handleKey(const QKeyEvent& event);
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    // True while a command runs (its own dialogs open): the window then starts nothing by key.
    bool running() const { return m_running > 0; }

    void setEnabled(QAnyStringView id, bool enabled);

    // A key as the table holds it: keypad Enter is Return, the keypad flag dropped.
    static QKeyCombination normalized(int key, Qt::KeyboardModifiers modifiers);

private:
    void showKeys(const QString& id);
    QWidget& m_owner;
    Ui& m_ui;
    QHash<QString, QAction*> m_actions;
    QStringList m_order;
    QHash<QString, std::function<void()>> m_base;
    QHash<QString, std::function<void()>> m_own;
    QHash<int, QString> m_keys;                      // key combination -> id
    QHash<QString, QList<QKeyCombination>> m_keysOf; // id -> its keys, the shown one first
    std::function<QMenu*(const QString&)> m_menuOf;
    std::function<QToolBar*(const QString&)> m_barOf;
    std::function<void()> m_afterRun;
    int m_running = 0;
};

} // namespace forms
