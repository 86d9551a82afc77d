/*
 * A modal list window built around one dataset shown in a GroupGrid. The constructor lays out a
 * menu bar, a row of tool bars, a top area, the grid and a status bar, and fills a CommandTable
 * with the standard commands. Menus and tool bars are created on demand by title and handed to the
 * table through providers, so placing a command creates its container. Every followed dataset
 * signal and every command run calls updateCommands, which enables the actions from the dataset's
 * state. Key presses reach the table through an application-wide event filter before the focused
 * control sees them.
 */
#include "forms/ListWindow.h"

#include "db/DbError.h"
#include "forms/DatasetModel.h"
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

using namespace Qt::StringLiterals;

namespace forms {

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
    // The menu bar is set through setMenuBar so it sits above everything the layout holds rather
    // than being an ordinary item.
    m_layout->setMenuBar(m_menuBar);
    m_bars = new QHBoxLayout;
    m_bars->setSpacing(2);
    // The stretch must stay the last item, because toolBar inserts each new bar just before it and
    // so packs the bars to the left in creation order.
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
    // A double click goes through run, which does nothing while the command is disabled. An empty
    // name leaves double clicks unused.
    connect(m_grid, &GroupGrid::rowActivated, this, [this] {
        if (!m_doubleClick.isEmpty())
            run(m_doubleClick);
    });
    m_table = new CommandTable(*this, ui);
    // The table asks for menus and bars by title through these providers, which create them on
    // first use. After each command it runs, the enabling is recomputed.
    m_table->setMenuProvider([this](const QString& title) { return menu(title); });
    m_table->setToolBarProvider([this](const QString& title) { return toolBar(title); });
    m_table->setAfterRun([this] { updateCommands(); });
    createStandardCommands();
    // The window sees its keys before its controls do.
    qApp->installEventFilter(this);
}

ListWindow::~ListWindow() {
    // Undoes the application-wide event filter installed by the constructor.
    qApp->removeEventFilter(this);
}

QString ListWindow::printTitle() const {
    return m_printTitle.isEmpty() ? windowTitle() : m_printTitle;
}

void ListWindow::setListDataset(data::Dataset& dataset, const GridColumns& columns) {
    m_grid->setDataset(dataset, columns);
    followDataset(dataset);
}

void ListWindow::setDatasetOnly(data::Dataset& dataset) {
    followDataset(dataset);
}

void ListWindow::replaceGrid(QWidget* view) {
    m_grid->hide();
    // The new view takes the grid's place in the layout with the same stretch. The grid is only
    // hidden, so m_grid stays valid for print and search, which still use it.
    m_layout->insertWidget(m_layout->indexOf(m_grid), view, 1);
}

// Only one dataset is followed: the previous one's connections to this window are dropped first,
// so its signals stop updating the commands. m_ds is a QPointer, so it reads null once the dataset
// is destroyed.
void ListWindow::followDataset(data::Dataset& dataset) {
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = &dataset;
    connect(m_ds, &data::Dataset::stateChanged, this, &ListWindow::updateCommands);
    connect(m_ds, &data::Dataset::currentRowChanged, this, &ListWindow::updateCommands);
    connect(m_ds, &data::Dataset::reread, this, &ListWindow::updateCommands);
    updateCommands();
}

QAction* ListWindow::command(QAnyStringView name) const {
    return m_table->action(name);
}

QAction* ListWindow::addCommand(const CommandRow& row) {
    // The handler is stripped from the row and installed through setHandler instead. That is what
    // makes it count as the window's own, so updateCommands keeps the command enabled whatever the
    // dataset's state.
    CommandRow base = row;
    base.handler = {};
    QAction* a = m_table->add(base);
    m_table->setHandler(row.id, row.handler);
    updateCommands();
    return a;
}

QAction* ListWindow::addCommand(const QString& name, const QString& caption, const QString& menuTitle,
                                std::function<void()> run, const QKeySequence& key) {
    CommandRow row{name, caption};
    row.menu.title = menuTitle;
    row.handler = std::move(run);
    // A row holds a single key combination, so only the first of a multi-key sequence is kept:
    // Ctrl+K, Ctrl+L binds Ctrl+K.
    if (!key.isEmpty())
        row.key = key[0];
    return addCommand(row);
}

void ListWindow::setHandler(QAnyStringView name, std::function<void()> run) {
    m_table->setHandler(name, std::move(run));
    updateCommands();
}

bool ListWindow::run(QAnyStringView name) {
    return m_table->run(name);
}

QMenu* ListWindow::menu(const QString& title) {
    // Menus are cached by title, so every caller naming the same title gets the same menu.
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
    // Inserted at count()-1, just before the trailing stretch added in the constructor.
    m_bars->insertWidget(m_bars->count() - 1, b);
    m_toolBars.insert(title, b);
    return b;
}

void ListWindow::place(const QString& menuTitle, const QStringList& names) {
    m_table->place(menuTitle, names);
}

void ListWindow::placeOnBar(const QString& barTitle, const QStringList& names) {
    m_table->placeOnBar(barTitle, names);
}

void ListWindow::placeNavigationAndEditing() {
    using namespace commands;
    place(menus::Navigator, {First, Prior, Next, Last});
    place(menus::Editing, {Insert, Delete, Edit, Post, Cancel, Refresh});
    // The nullptr entries are separators, splitting the bar into navigation, record changes and
    // post, cancel and refresh.
    placeOnBar(toolbars::Navigator,
               {First, Prior, Next, Last, nullptr, Insert, Delete, Edit, nullptr, Post, Cancel, Refresh});
}

void ListWindow::placeGroupingListCommands() {
    using namespace commands;
    // Renamed to be the second entry of the Search menu, which here holds Locate and Filter only.
    // IncSearch is created but not placed.
    command(Filter)->setText(u"&2 - Фильтр"_s);
    place(menus::File, {Print, Save, Exit});
    placeNavigationAndEditing();
    place(menus::Search, {Locate, Filter});
    place(menus::View, {ExpandAll, CollapseAll});
    placeOnBar(toolbars::File, {ExpandAll, CollapseAll, nullptr, Save, Print, nullptr, Exit});
}

void ListWindow::bindKey(int key, Qt::KeyboardModifiers modifiers, const QString& commandName) {
    // The int key and the modifiers form one QKeyCombination, which is the table's lookup key.
    // unbindKey builds the same combination to remove it.
    m_table->addKey(commandName, QKeyCombination(modifiers, Qt::Key(key)));
}

void ListWindow::unbindKey(int key, Qt::KeyboardModifiers modifiers) {
    m_table->removeKey(QKeyCombination(modifiers, Qt::Key(key)));
}

QAction* ListWindow::addChooseCommand(const QString& caption, std::function<void()> write) {
    QAction* a = command(commands::Choose);
    // On the first call the command is created with just its name and caption. It is put first in
    // the File menu and the File tool bar, or at the end when they are empty.
    if (!a) {
        a = m_table->add({QString::fromLatin1(commands::Choose), caption});
        QMenu* file = menu(QString::fromUtf8(menus::File));
        file->insertAction(file->actions().isEmpty() ? nullptr : file->actions().first(), a);
        QToolBar* bar = toolBar(QString::fromUtf8(toolbars::File));
        bar->insertAction(bar->actions().isEmpty() ? nullptr : bar->actions().first(), a);
    }
    a->setText(caption);
    // The callback lives in a member, so a later call replaces it; the handler reads m_choose each
    // time it runs.
    m_choose = std::move(write);
    m_table->add(
        {QString::fromLatin1(commands::Choose), caption, QStyle::SP_DialogOkButton, {}, {}, {}, [this] {
             // The handler checks again for an open dataset, a current row and a callback, and
             // does nothing without them. After writing, accept closes the window with Accepted.
             if (!m_ds || !m_ds->isActive() || m_ds->currentRow() < 0 || !m_choose)
                 return;
             m_choose();
             accept();
         }});
    updateCommands();
    return a;
}

void ListWindow::enableChoose(bool enabled) {
    m_chooseEnabled = enabled;
    updateCommands();
}

int ListWindow::showRecordDialog(const QString& caption, RecordDialog::Mode mode) {
    // Without a dataset nothing is shown and Rejected is returned.
    if (!m_ds)
        return QDialog::Rejected;
    // The caption is recorded whichever editor is used.
    m_lastRecordCaption = caption;
    int result = QDialog::Rejected;
    if (m_recordEditor) {
        result = m_recordEditor(caption, mode);
    } else {
        RecordDialog dialog(*m_ds, recordDialogFields(), m_ui, mode, this);
        dialog.setWindowTitle(caption);
        result = m_ui.exec(dialog);
    }
    // doInsert and doEdit both use Edit mode. A dataset still editing after any result other than
    // Accepted is cancelled, whichever editor ran, so the list is not left in edit state behind a
    // closed dialog.
    if (mode == RecordDialog::Mode::Edit && m_ds->isEditing() && result != QDialog::Accepted)
        m_ds->cancel();
    return result;
}

RecordFields ListWindow::recordDialogFields() const {
    // An explicit field list set with setRecordFields wins over the view's columns.
    if (!m_fields.isEmpty())
        return m_fields;
    // No field list: the record shows the view's visible columns.
    RecordFields fields;
    for (const GridColumn& c : viewColumns())
        if (c.visible)
            fields.append(RecordField{c.field, 20, c.caption, false, {}});
    return fields;
}

GridColumns ListWindow::viewColumns() const {
    return m_grid->datasetModel() ? m_grid->datasetModel()->columns() : GridColumns{};
}

bool ListWindow::guarded(const std::function<void()>& work) {
    return m_ui.guarded(work);
}

void ListWindow::updateCommands() {
    // Each flag falls back to false, -1 or 0 when there is no open dataset. A window without one
    // therefore disables every command that lacks its own handler.
    const bool active = m_ds && m_ds->isActive();
    const bool editing = active && m_ds->isEditing();
    const int row = active ? m_ds->currentRow() : -1;
    const int rows = active ? m_ds->recordCount() : 0;
    const bool writable = active && !m_ds->isReadOnly();
    // Commands that do not exist are skipped silently.
    auto set = [this](const char* name, bool on) {
        if (QAction* a = command(QString::fromLatin1(name)))
            a->setEnabled(on);
    };
    auto own = [this](const char* name) {
        return hasHandler(name);
    };
    // Browsing means open and not editing; moving, inserting, deleting and refreshing need it.
    // With 5 records on row 4, Next and Last are off; on row 0, First and Prior are off; with no
    // current row (-1), all four are off. A command with its own handler stays on regardless.
    // Choose is the exception: it needs enableChoose, browsing and a current row, with no handler
    // override.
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
    // Dataset-bound commands resolve the dataset when they run, not when created, so
    // setListDataset may come later. Running one with no dataset throws logic_error instead of
    // dereferencing null.
    auto ds = [this]() -> data::Dataset& {
        if (!m_ds)
            throw std::logic_error("the list window has no dataset");
        return *m_ds;
    };
    // Key 0 stands for a row without a key.
    const QKeyCombination none(Qt::Key(0));
    // Insert gets the Insert key and Exit the Escape key. Save is created without a handler, so it
    // does nothing until a window sets one.
    m_table->add({
        {QLatin1String(First),
         QStringLiteral("Первая запись"),
         QStyle::SP_MediaSkipBackward,
         none,
         {},
         {},
         [ds] {
             ds().first();
         }},
        {QLatin1String(Prior),
         QStringLiteral("Предыдущая запись"),
         QStyle::SP_MediaSeekBackward,
         none,
         {},
         {},
         [ds] {
             ds().prior();
         }},
        {QLatin1String(Next),
         QStringLiteral("Следующая запись"),
         QStyle::SP_MediaSeekForward,
         none,
         {},
         {},
         [ds] {
             ds().next();
         }},
        {QLatin1String(Last),
         QStringLiteral("Последняя запись"),
         QStyle::SP_MediaSkipForward,
         none,
         {},
         {},
         [ds] {
             ds().last();
         }},
        {QLatin1String(Insert),
         QStringLiteral("Вставить запись"),
         QStyle::SP_FileDialogNewFolder,
         Qt::Key_Insert,
         {},
         {},
         [this] {
             doInsert();
         }},
        {QLatin1String(Delete),
         QStringLiteral("Удалить запись"),
         QStyle::SP_TrashIcon,
         none,
         {},
         {},
         [this] {
             doDelete();
         }},
        {QLatin1String(Edit),
         QStringLiteral("Править"),
         QStyle::SP_FileDialogDetailedView,
         none,
         {},
         {},
         [this] {
             doEdit();
         }},
        {QLatin1String(Post),
         QStringLiteral("Сохранить"),
         QStyle::SP_DialogApplyButton,
         none,
         {},
         {},
         [ds] {
             ds().post();
         }},
        {QLatin1String(Cancel),
         QStringLiteral("Отменить изменения"),
         QStyle::SP_DialogCancelButton,
         none,
         {},
         {},
         [ds] {
             ds().cancel();
         }},
        {QLatin1String(Refresh),
         QStringLiteral("Обновить"),
         QStyle::SP_BrowserReload,
         none,
         {},
         {},
         [this] {
             reread();
         }},
        {QLatin1String(Print),
         QStringLiteral("&1 - Печать списка"),
         QStyle::SP_FileIcon,
         none,
         {},
         {},
         [this] {
             doPrint();
         }},
        {QLatin1String(Save),
         QStringLiteral("&3 - Сохранить"),
         QStyle::SP_DialogSaveButton,
         none,
         {},
         {},
         {}},
        {QLatin1String(Exit),
         QStringLiteral("Выход"),
         QStyle::SP_DialogCloseButton,
         Qt::Key_Escape,
         {},
         {},
         [this] {
             // Exit rejects, so leaving by Escape or the command reports Rejected, unlike Choose,
             // which accepts.
             reject();
         }},
        {QLatin1String(Browse),
         QStringLiteral("Просмотр записи"),
         QStyle::SP_FileDialogContentsView,
         none,
         {},
         {},
         [this] {
             doView();
         }},
        {QLatin1String(Locate),
         QStringLiteral("&1 - Поиск"),
         QStyle::SP_FileDialogInfoView,
         none,
         {},
         {},
         [this] {
             doLocate();
         }},
        {QLatin1String(IncSearch),
         QStringLiteral("&2 - Пошаговый поиск"),
         QStyle::SP_ArrowRight,
         none,
         {},
         {},
         [this] {
             doIncrementalSearch();
         }},
        {QLatin1String(Filter),
         QStringLiteral("&3 - Фильтр"),
         QStyle::SP_FileDialogListView,
         none,
         {},
         {},
         [this] {
             doFilter();
         }},
        {QLatin1String(ExpandAll),
         QStringLiteral("&1 - Развернуть все"),
         QStyle::SP_ArrowDown,
         none,
         {},
         {},
         [this] {
             m_grid->expandAll();
         }},
        {QLatin1String(CollapseAll),
         QStringLiteral("&2 - Свернуть все"),
         QStyle::SP_ArrowUp,
         none,
         {},
         {},
         [this] {
             m_grid->collapseAll();
         }},
    });
}

void ListWindow::reread() {
    // The list is read again and stays on the record it stood on.
    if (!m_ds)
        throw std::logic_error("the list window has no dataset");
    data::Dataset& d = *m_ds;
    QVariant key;
    // The key is read before close, since the current record is lost by reopening. Nothing is read
    // when there is no key field, no current row or no such field.
    if (!m_keyField.isEmpty() && d.currentRow() >= 0 && d.hasField(m_keyField))
        key = d.value(m_keyField);
    d.close();
    d.open();
    // An invalid or null key skips locate, leaving the dataset wherever open puts it.
    if (key.isValid() && !key.isNull())
        d.locate(m_keyField, key);
}

bool ListWindow::event(QEvent* event) {
    // Rereading closes and reopens the dataset, so it is skipped while a record is being edited
    // and while a command runs. Errors are shown through the Ui instead of escaping the event
    // handler.
    if (event->type() == QEvent::WindowActivate && m_rereadOnActivation && m_ds && m_ds->isActive() &&
        !m_ds->isEditing() && !m_table->running())
        m_ui.guarded([this] { reread(); });
    return QDialog::event(event);
}

void ListWindow::doInsert() {
    if (!m_ds)
        return;
    // The dataset enters insert state before the dialog opens, so the dialog edits the new record.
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
    // Confirmation comes first, and a refusal stops there. Removal then still needs an open
    // dataset and a current row.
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
    // The dialog starts from the last accepted conditions, which are replaced only on Accepted, so
    // a cancelled dialog keeps the previous filter.
    FilterDialog dialog(*m_grid, m_filter, m_ui, this);
    if (m_ui.exec(dialog) == QDialog::Accepted)
        m_filter = dialog.conditions();
}

bool ListWindow::windowKey(QKeyEvent* event) {
    return m_table->handleKey(*event);
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees every key press in the application but acts only on widgets whose top-level
    // window is this one. Keys in other windows, including dialogs opened over this one, pass
    // through, and nothing is handled while a command runs. Returning true swallows the key before
    // the focused control gets it.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && !m_table->running()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->window() == this && windowKey(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace forms
