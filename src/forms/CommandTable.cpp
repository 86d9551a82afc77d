/*
 * Holds a window's QActions by id, each with a base handler from its row and an optional handler
 * set by the window. It also keeps a two-way map between normalized key combinations and ids. Keys
 * are shown on the actions as widget-context shortcuts, but they are run through handleKey, which
 * looks the key up in that map. trigger prefers the window's handler over the row's, runs it under
 * the Ui's guard, counts nested runs and calls the after-run hook. The menu and tool-bar providers
 * must be set before add for a row's place to be used.
 */
#include "forms/CommandTable.h"

#include "forms/Ui.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QToolBar>
#include <QWidget>

namespace forms {

// Parented to the owner, so the table is destroyed with the window.
CommandTable::CommandTable(QWidget& owner, Ui& ui) : QObject(&owner), m_owner(owner), m_ui(ui) {}

// Keypad Enter becomes Return, and every modifier except Shift, Ctrl, Alt and Meta is dropped, the
// keypad flag among them. For example, Ctrl with keypad Enter is stored as Ctrl+Return, and keypad
// Enter alone as Return.
QKeyCombination CommandTable::normalized(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    modifiers &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return QKeyCombination(modifiers, Qt::Key(key));
}

QAction* CommandTable::add(const CommandRow& row) {
    // Adding an id again reuses its action, so m_order keeps one entry per id and the first place
    // it was added.
    QAction* a = m_actions.value(row.id, nullptr);
    if (!a) {
        a = new QAction(row.caption, &m_owner);
        a->setObjectName(row.id);
        const QString id = row.id;
        connect(a, &QAction::triggered, this, [this, id] { trigger(id); });
        m_actions.insert(row.id, a);
        m_order.append(row.id);
    } else {
        a->setText(row.caption);
    }
    // An icon, hint or key left empty in a repeated row keeps what the action already had; the
    // base handler, by contrast, is always replaced, even by an empty function.
    if (row.icon != QStyle::SP_CustomBase)
        a->setIcon(m_owner.style()->standardIcon(row.icon));
    if (!row.hint.isEmpty()) {
        a->setToolTip(row.hint);
        a->setStatusTip(row.hint);
    }
    m_base.insert(row.id, row.handler);
    if (hasKey(row.key))
        setKey(row.id, row.key);
    // Placement needs a provider, and a provider may return nullptr to leave the command out of
    // that menu or bar.
    if (!row.menu.title.isEmpty() && m_menuOf) {
        if (QMenu* m = m_menuOf(row.menu.title)) {
            if (row.menu.separatorBefore)
                m->addSeparator();
            m->addAction(a);
        }
    }
    if (!row.toolBar.title.isEmpty() && m_barOf) {
        if (QToolBar* b = m_barOf(row.toolBar.title)) {
            if (row.toolBar.separatorBefore)
                b->addSeparator();
            b->addAction(a);
        }
    }
    return a;
}

void CommandTable::add(const CommandRows& rows) {
    for (const CommandRow& r : rows)
        add(r);
}

QAction* CommandTable::action(QAnyStringView id) const {
    return m_actions.value(id.toString(), nullptr);
}

void CommandTable::setKey(QAnyStringView id, QKeyCombination key) {
    const QString name = id.toString();
    // The stored keys are normalized already, so they remove their entries from m_keys directly; a
    // key of Qt::Key(0) then leaves the command with none and clears its shown shortcuts.
    for (const QKeyCombination k : m_keysOf.value(name))
        m_keys.remove(k.toCombined());
    m_keysOf.remove(name);
    if (hasKey(key))
        addKey(name, key);
    else
        showKeys(name);
}

// A key taken from another command is shown removed there too. For example, if SaveBtn holds
// Ctrl+S and PostBtn adds it, SaveBtn's menu loses Ctrl+S and PostBtn lists it after its own keys.
// Adding a key a command already has does not list it twice.
void CommandTable::addKey(QAnyStringView id, QKeyCombination key) {
    const QString name = id.toString();
    const QKeyCombination k = normalized(key.key(), key.keyboardModifiers());
    // A key runs one command: the one that took it last.
    const QString before = m_keys.value(k.toCombined());
    if (!before.isEmpty() && before != name) {
        m_keysOf[before].removeAll(k);
        showKeys(before);
    }
    m_keys.insert(k.toCombined(), name);
    if (!m_keysOf.value(name).contains(k))
        m_keysOf[name].append(k);
    showKeys(name);
}

void CommandTable::removeKey(QKeyCombination key) {
    const QKeyCombination k = normalized(key.key(), key.keyboardModifiers());
    // take returns an empty id for an unbound key, so nothing changes.
    const QString id = m_keys.take(k.toCombined());
    if (id.isEmpty())
        return;
    m_keysOf[id].removeAll(k);
    showKeys(id);
}

QKeyCombination CommandTable::key(QAnyStringView id) const {
    const QList<QKeyCombination> keys = m_keysOf.value(id.toString());
    // The first key in the list is the one shown first in the menu.
    return keys.isEmpty() ? QKeyCombination(Qt::Key(0)) : keys.first();
}

QString CommandTable::commandOfKey(QKeyCombination key) const {
    return m_keys.value(normalized(key.key(), key.keyboardModifiers()).toCombined());
}

void CommandTable::showKeys(const QString& id) {
    QAction* a = m_actions.value(id, nullptr);
    if (!a)
        return;
    QList<QKeySequence> shown;
    for (const QKeyCombination k : m_keysOf.value(id))
        shown.append(QKeySequence(k));
    // The menu shows the keys; the table runs them, so that the exact modifiers decide (Enter and
    // Ctrl+Enter are different commands) and a control never eats a window's key.
    a->setShortcuts(shown);
    a->setShortcutContext(Qt::WidgetShortcut);
}

void CommandTable::setHandler(QAnyStringView id, std::function<void()> handler) {
    if (handler)
        m_own.insert(id.toString(), std::move(handler));
    else
        m_own.remove(id.toString());
}

void CommandTable::place(const QString& menuTitle, const QStringList& ids) {
    QMenu* m = m_menuOf ? m_menuOf(menuTitle) : nullptr;
    if (!m)
        return;
    for (const QString& id : ids) {
        // An empty id adds a separator; an id with no command is skipped without notice.
        if (id.isEmpty())
            m->addSeparator();
        else if (QAction* a = action(id))
            m->addAction(a);
    }
}

void CommandTable::placeOnBar(const QString& barTitle, const QStringList& ids) {
    QToolBar* b = m_barOf ? m_barOf(barTitle) : nullptr;
    if (!b)
        return;
    for (const QString& id : ids) {
        if (id.isEmpty())
            b->addSeparator();
        else if (QAction* a = action(id))
            b->addAction(a);
    }
}

namespace {
QStringList idList(std::initializer_list<const char*> ids) {
    QStringList out;
    for (const char* id : ids)
        out.append(id ? QString::fromUtf8(id) : QString());
    return out;
}
} // namespace

void CommandTable::place(const char* menuTitle, std::initializer_list<const char*> ids) {
    place(QString::fromUtf8(menuTitle), idList(ids));
}

void CommandTable::placeOnBar(const char* barTitle, std::initializer_list<const char*> ids) {
    placeOnBar(QString::fromUtf8(barTitle), idList(ids));
}

void CommandTable::trigger(const QString& id) {
    ++m_running;
    // The handlers are copied before running, so a handler that calls setHandler on its own id
    // does not change what is already running. m_running counts nested runs, and the after-run
    // hook follows each one, nested runs included.
    const auto own = m_own.value(id);
    const auto base = m_base.value(id);
    m_ui.guarded([&] {
        if (own)
            own();
        else if (base)
            base();
    });
    --m_running;
    if (m_afterRun)
        m_afterRun();
}

bool CommandTable::run(QAnyStringView id) {
    QAction* a = action(id);
    if (!a || !a->isEnabled())
        return false;
    // Triggers by the action's objectName, the id it was stored under.
    trigger(a->objectName());
    return true;
}

bool CommandTable::handleKey(int key, Qt::KeyboardModifiers modifiers) {
    const QString id = m_keys.value(normalized(key, modifiers).toCombined());
    if (id.isEmpty())
        return false;
    // The key counts as handled even when its command is disabled and run does nothing, so the
    // window does not pass the key on.
    run(id);
    return true;
}

bool CommandTable::handleKey(const QKeyEvent& event) {
    return handleKey(event.key(), event.modifiers());
}

void CommandTable::setEnabled(QAnyStringView id, bool enabled) {
    // An unknown id is ignored.
    if (QAction* a = action(id))
        a->setEnabled(enabled);
}

} // namespace forms
