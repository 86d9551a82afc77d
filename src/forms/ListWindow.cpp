#include "forms/ListWindow.h"

#include "db/DbError.h"
#include "forms/FilterDialog.h"
#include "forms/GroupGrid.h"
#include "forms/IncSearchDialog.h"
#include "forms/ListPrint.h"
#include "forms/LocateDialog.h"
#include "forms/PrintPreview.h"
#include "forms/Ui.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace forms {

namespace {

QString plain(const char* text) {
    return QString::fromUtf8(text);
}

// A key as the window's key table holds it: Enter of the keypad is Enter, the keypad flag dropped.
int keyCode(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    modifiers &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return QKeyCombination(modifiers, Qt::Key(key)).toCombined();
}

} // namespace

ListWindow::ListWindow(data::TdmS& dm, Ui& ui, QWidget* parent) : QDialog(parent), m_dm(dm), m_ui(ui) {
    setModal(true);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    resize(900, 600);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("MainMenu"));
    m_layout->setMenuBar(m_menuBar);
    m_bars = new QHBoxLayout;
    m_bars->setSpacing(2);
    m_bars->addStretch(1);
    m_layout->addLayout(m_bars);
    m_top = new QVBoxLayout;
    m_layout->addLayout(m_top);
    m_grid = new GroupGrid(this);
    m_layout->addWidget(m_grid, 1);
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("Status"));
    m_status->setSizeGripEnabled(false);
    m_layout->addWidget(m_status);
    connect(m_grid, &GroupGrid::rowActivated, this, [this] {
        if (!m_doubleClick.isEmpty())
            run(m_doubleClick);
    });
    createStandardCommands();
    setCommandIcons();
    // The window sees its keys before its controls do.
    qApp->installEventFilter(this);
}

ListWindow::~ListWindow() {
    qApp->removeEventFilter(this);
}

QString ListWindow::printTitle() const {
    return m_printTitle.isEmpty() ? windowTitle() : m_printTitle;
}

void ListWindow::setListDataset(data::Dataset& dataset, const GridColumns& columns) {
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = &dataset;
    m_grid->setDataset(dataset, columns);
    connect(m_ds, &data::Dataset::stateChanged, this, &ListWindow::updateCommands);
    connect(m_ds, &data::Dataset::currentRowChanged, this, &ListWindow::updateCommands);
    connect(m_ds, &data::Dataset::reread, this, &ListWindow::updateCommands);
    updateCommands();
}

QAction* ListWindow::command(const QString& name) const {
    return m_commands.value(name, nullptr);
}

QAction* ListWindow::makeCommand(const QString& name, const QString& caption,
                                 std::function<void()> baseAction, const QKeySequence& shown) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    if (!shown.isEmpty()) {
        // The key is shown in the menu; the window's key table runs it, so that the exact
        // modifiers decide (Enter and Ctrl+Enter are different commands).
        a->setShortcut(shown);
        a->setShortcutContext(Qt::WidgetShortcut);
    }
    connect(a, &QAction::triggered, this, [this, name] { trigger(name); });
    m_commands.insert(name, a);
    m_baseActions.insert(name, std::move(baseAction));
    return a;
}

QAction* ListWindow::addCommand(const QString& name, const QString& caption, const QString& menuTitle,
                                std::function<void()> run, const QKeySequence& shown) {
    QAction* a = command(name);
    if (!a)
        a = makeCommand(name, caption, {}, shown);
    else
        a->setText(caption);
    m_handlers.insert(name, std::move(run));
    if (!menuTitle.isEmpty())
        menu(menuTitle)->addAction(a);
    return a;
}

void ListWindow::setHandler(const QString& name, std::function<void()> run) {
    if (run)
        m_handlers.insert(name, std::move(run));
    else
        m_handlers.remove(name);
    updateCommands();
}

void ListWindow::trigger(const QString& name) {
    // While a command runs (its own modal dialogs open), the window's keys start nothing else;
    // a handler may still run another command itself.
    ++m_running;
    const auto handler = m_handlers.value(name);
    const auto base = m_baseActions.value(name);
    guarded([&] {
        if (handler)
            handler();
        else if (base)
            base();
    });
    --m_running;
    updateCommands();
}

bool ListWindow::run(const QString& name) {
    QAction* a = command(name);
    if (!a || !a->isEnabled())
        return false;
    trigger(name);
    return true;
}

QMenu* ListWindow::menu(const QString& title) {
    if (QMenu* m = m_menus.value(title))
        return m;
    QMenu* m = m_menuBar->addMenu(title);
    m->setObjectName(title);
    m_menus.insert(title, m);
    return m;
}

QToolBar* ListWindow::toolBar(const QString& title) {
    if (QToolBar* b = m_toolBars.value(title))
        return b;
    auto* b = new QToolBar(title, this);
    b->setObjectName(title);
    // Icons keep the three bars on one row; a command without an icon shows its caption.
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setIconSize(QSize(16, 16));
    m_bars->insertWidget(m_bars->count() - 1, b);
    m_toolBars.insert(title, b);
    return b;
}

void ListWindow::place(const QString& menuTitle, const QStringList& names) {
    QMenu* m = menu(menuTitle);
    for (const QString& n : names)
        if (QAction* a = command(n))
            m->addAction(a);
}

void ListWindow::placeOnBar(const QString& barTitle, const QStringList& names) {
    QToolBar* b = toolBar(barTitle);
    for (const QString& n : names) {
        if (n.isEmpty())
            b->addSeparator();
        else if (QAction* a = command(n))
            b->addAction(a);
    }
}

void ListWindow::placeNavigationAndEditing() {
    using namespace commands;
    const auto s = [](const char* n) {
        return QString::fromUtf8(n);
    };
    place(s(menus::Navigator), {s(First), s(Prior), s(Next), s(Last)});
    place(s(menus::Editing), {s(Insert), s(Delete), s(Edit), s(Post), s(Cancel), s(Refresh)});
    placeOnBar(s(toolbars::Navigator), {s(First),
                                        s(Prior),
                                        s(Next),
                                        s(Last),
                                        {},
                                        s(Insert),
                                        s(Delete),
                                        s(Edit),
                                        {},
                                        s(Post),
                                        s(Cancel),
                                        s(Refresh)});
}

void ListWindow::placeGroupingListCommands() {
    using namespace commands;
    const auto s = [](const char* n) {
        return QString::fromUtf8(n);
    };
    command(s(Filter))->setText(QStringLiteral("&2 - Фильтр"));
    place(s(menus::File), {s(Print), s(Save), s(Exit)});
    placeNavigationAndEditing();
    place(s(menus::Search), {s(Locate), s(Filter)});
    place(s(menus::View), {s(ExpandAll), s(CollapseAll)});
    placeOnBar(s(toolbars::File), {s(ExpandAll), s(CollapseAll), {}, s(Save), s(Print), {}, s(Exit)});
}

void ListWindow::bindKey(int key, Qt::KeyboardModifiers modifiers, const QString& commandName) {
    m_keys.insert(keyCode(key, modifiers), commandName);
}

void ListWindow::unbindKey(int key, Qt::KeyboardModifiers modifiers) {
    m_keys.remove(keyCode(key, modifiers));
}

QAction* ListWindow::addChooseCommand(const QString& caption, std::function<void()> write) {
    QAction* a = command(QString::fromLatin1(commands::Choose));
    if (!a) {
        a = makeCommand(QString::fromLatin1(commands::Choose), caption, {});
        QMenu* file = menu(plain(menus::File));
        file->insertAction(file->actions().isEmpty() ? nullptr : file->actions().first(), a);
        QToolBar* bar = toolBar(plain(toolbars::File));
        bar->insertAction(bar->actions().isEmpty() ? nullptr : bar->actions().first(), a);
    }
    a->setText(caption);
    m_choose = std::move(write);
    m_baseActions.insert(QString::fromLatin1(commands::Choose), [this] {
        if (!m_ds || !m_ds->isActive() || m_ds->currentRow() < 0 || !m_choose)
            return;
        m_choose();
        accept();
    });
    updateCommands();
    return a;
}

void ListWindow::enableChoose(bool enabled) {
    m_chooseEnabled = enabled;
    updateCommands();
}

int ListWindow::showRecordDialog(const QString& caption, RecordDialog::Mode mode) {
    if (!m_ds)
        return QDialog::Rejected;
    RecordFields fields = m_fields;
    if (fields.isEmpty()) {
        // No field list: the record shows the grid's visible columns.
        for (const GridColumn& c : m_grid->datasetModel()->columns())
            if (c.visible)
                fields.append(RecordField{c.field, 20, c.caption, false, {}});
    }
    RecordDialog dialog(*m_ds, fields, m_ui, mode, this);
    dialog.setWindowTitle(caption);
    m_lastRecordCaption = caption;
    const int result = m_ui.exec(dialog);
    if (mode == RecordDialog::Mode::Edit && m_ds->isEditing() && result != QDialog::Accepted)
        m_ds->cancel();
    return result;
}

bool ListWindow::guarded(const std::function<void()>& work) {
    return m_ui.guarded(work);
}

void ListWindow::updateCommands() {
    const bool active = m_ds && m_ds->isActive();
    const bool editing = active && m_ds->isEditing();
    const int row = active ? m_ds->currentRow() : -1;
    const int rows = active ? m_ds->recordCount() : 0;
    const bool writable = active && !m_ds->isReadOnly();
    auto set = [this](const char* name, bool on) {
        if (QAction* a = command(QString::fromLatin1(name)))
            a->setEnabled(on);
    };
    auto own = [this](const char* name) {
        return hasHandler(QString::fromLatin1(name));
    };
    const bool browsing = active && !editing;
    set(commands::First, own(commands::First) || (browsing && row > 0));
    set(commands::Prior, own(commands::Prior) || (browsing && row > 0));
    set(commands::Next, own(commands::Next) || (browsing && row >= 0 && row < rows - 1));
    set(commands::Last, own(commands::Last) || (browsing && row >= 0 && row < rows - 1));
    set(commands::Insert, own(commands::Insert) || (browsing && writable));
    set(commands::Edit, own(commands::Edit) || (browsing && writable && row >= 0));
    set(commands::Delete, own(commands::Delete) || (browsing && writable));
    set(commands::Post, own(commands::Post) || editing);
    set(commands::Cancel, own(commands::Cancel) || editing);
    set(commands::Refresh, own(commands::Refresh) || browsing);
    set(commands::Browse, own(commands::Browse) || (active && row >= 0));
    set(commands::Choose, m_chooseEnabled && browsing && row >= 0);
}

void ListWindow::createStandardCommands() {
    using namespace commands;
    auto ds = [this]() -> data::Dataset& {
        if (!m_ds)
            throw std::logic_error("the list window has no dataset");
        return *m_ds;
    };
    makeCommand(First, QStringLiteral("Первая запись"), [ds] { ds().first(); });
    makeCommand(Prior, QStringLiteral("Предыдущая запись"), [ds] { ds().prior(); });
    makeCommand(Next, QStringLiteral("Следующая запись"), [ds] { ds().next(); });
    makeCommand(Last, QStringLiteral("Последняя запись"), [ds] { ds().last(); });
    makeCommand(
        Insert, QStringLiteral("Вставить запись"), [this] { doInsert(); }, QKeySequence(Qt::Key_Insert));
    makeCommand(Delete, QStringLiteral("Удалить запись"), [this] { doDelete(); });
    makeCommand(Edit, QStringLiteral("Править"), [this] { doEdit(); });
    makeCommand(Post, QStringLiteral("Сохранить"), [ds] { ds().post(); });
    makeCommand(Cancel, QStringLiteral("Отменить изменения"), [ds] { ds().cancel(); });
    makeCommand(Refresh, QStringLiteral("Обновить"), [this, ds] {
        // The list is read again and stays on the record it stood on.
        data::Dataset& d = ds();
        QVariant key;
        if (!m_keyField.isEmpty() && d.currentRow() >= 0 && d.hasField(m_keyField))
            key = d.value(m_keyField);
        d.close();
        d.open();
        if (key.isValid() && !key.isNull())
            d.locate(m_keyField, key);
    });
    makeCommand(Print, QStringLiteral("&1 - Печать списка"), [this] { doPrint(); });
    makeCommand(Save, QStringLiteral("&3 - Сохранить"), {});
    makeCommand(
        Exit, QStringLiteral("Выход"), [this] { reject(); }, QKeySequence(Qt::Key_Escape));
    makeCommand(Browse, QStringLiteral("Просмотр записи"), [this] { doView(); });
    makeCommand(Locate, QStringLiteral("&1 - Поиск"), [this] { doLocate(); });
    makeCommand(IncSearch, QStringLiteral("&2 - Пошаговый поиск"), [this] { doIncrementalSearch(); });
    makeCommand(Filter, QStringLiteral("&3 - Фильтр"), [this] { doFilter(); });
    makeCommand(ExpandAll, QStringLiteral("&1 - Развернуть все"), [this] { m_grid->expandAll(); });
    makeCommand(CollapseAll, QStringLiteral("&2 - Свернуть все"), [this] { m_grid->collapseAll(); });
    bindKey(Qt::Key_Escape, Qt::NoModifier, QString::fromLatin1(Exit));
}

void ListWindow::setCommandIcons() {
    using namespace commands;
    const struct {
        const char* name;
        QStyle::StandardPixmap icon;
    } icons[] = {{First, QStyle::SP_MediaSkipBackward},
                 {Prior, QStyle::SP_MediaSeekBackward},
                 {Next, QStyle::SP_MediaSeekForward},
                 {Last, QStyle::SP_MediaSkipForward},
                 {Insert, QStyle::SP_FileDialogNewFolder},
                 {Delete, QStyle::SP_TrashIcon},
                 {Edit, QStyle::SP_FileDialogDetailedView},
                 {Post, QStyle::SP_DialogApplyButton},
                 {Cancel, QStyle::SP_DialogCancelButton},
                 {Refresh, QStyle::SP_BrowserReload},
                 {Print, QStyle::SP_FileIcon},
                 {Save, QStyle::SP_DialogSaveButton},
                 {Exit, QStyle::SP_DialogCloseButton},
                 {Browse, QStyle::SP_FileDialogContentsView},
                 {Locate, QStyle::SP_FileDialogInfoView},
                 {IncSearch, QStyle::SP_ArrowRight},
                 {Filter, QStyle::SP_FileDialogListView},
                 {ExpandAll, QStyle::SP_ArrowDown},
                 {CollapseAll, QStyle::SP_ArrowUp}};
    for (const auto& i : icons)
        if (QAction* a = command(QString::fromLatin1(i.name)))
            a->setIcon(style()->standardIcon(i.icon));
}

void ListWindow::doInsert() {
    if (!m_ds)
        return;
    m_ds->insert();
    showRecordDialog(QStringLiteral("Новая запись"));
}

void ListWindow::doEdit() {
    if (!m_ds || m_ds->currentRow() < 0)
        return;
    m_ds->edit();
    showRecordDialog(QStringLiteral("Изменение записи"));
}

void ListWindow::doView() {
    if (!m_ds || m_ds->currentRow() < 0)
        return;
    showRecordDialog(QStringLiteral("Просмотр записи"), RecordDialog::Mode::View);
}

void ListWindow::doDelete() {
    if (!m_ds || !confirmDeletion())
        return;
    if (m_ds->isActive() && m_ds->currentRow() >= 0)
        m_ds->remove();
}

bool ListWindow::confirmDeletion() {
    return m_ui.confirmDelete();
}

report::TableReport ListWindow::printedList() const {
    return listReport(*m_grid, printTitle());
}

void ListWindow::doPrint() {
    PrintPreview preview(printedList(), m_ui, this);
    m_ui.exec(preview);
}

void ListWindow::doLocate() {
    LocateDialog dialog(*m_grid, this);
    m_ui.exec(dialog);
}

void ListWindow::doIncrementalSearch() {
    IncSearchDialog dialog(*m_grid, this);
    m_ui.exec(dialog);
}

void ListWindow::doFilter() {
    FilterDialog dialog(*m_grid, m_filter, m_ui, this);
    if (m_ui.exec(dialog) == QDialog::Accepted)
        m_filter = dialog.conditions();
}

bool ListWindow::windowKey(QKeyEvent* event) {
    const auto it = m_keys.constFind(keyCode(event->key(), event->modifiers()));
    if (it == m_keys.constEnd())
        return false;
    run(*it);
    return true;
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && m_running == 0) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->window() == this && windowKey(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace forms
