/*
 * Base window for one person's records. It names the standard record commands, places them in the
 * menus and tool bar, binds Insert, Ctrl+Del and Enter, and lists the given dataset. Each
 * activation calls the activate function to re-read the person's records and then expands the
 * grid. Insert and Edit put the dataset into append or edit state, call the subclass's showRecord,
 * then re-read. done runs the close function once, before the base closes the window.
 */
#include "vaccination/PersonRecordsWindow.h"

#include "forms/Commands.h"
#include "forms/GroupGrid.h"
#include "forms/OnActivation.h"
#include "forms/Ui.h"

#include <QAction>
#include <QGuiApplication>
#include <QStatusBar>

namespace vaccination {

PersonRecordsWindow::PersonRecordsWindow(data::TdmS& dm, forms::Ui& ui, data::Dataset& records,
                                         const forms::GridColumns& columns,
                                         std::function<void(data::TdmS&)> activate,
                                         std::function<void(data::TdmS&)> close, QWidget* parent)
    : ListWindow(dm, ui, parent), m_activate(std::move(activate)), m_close(std::move(close)) {
    using namespace forms::commands;
    // Captions by command name for the shared command set.
    const struct {
        const char* name;
        const char* caption;
    } captions[] = {{First, "Начало"},    {Prior, "Предыдущая"}, {Next, "Следующая"},
                    {Last, "Конец"},      {Insert, "Добавить"},  {Delete, "Удалить"},
                    {Edit, "Изменить"},   {Post, "Сохранить"},   {Cancel, "Отмена изменений"},
                    {Refresh, "Обновить"}};
    for (const auto& c : captions)
        command(QString::fromUtf8(c.name))->setText(QString::fromUtf8(c.caption));
    const QString file = QStringLiteral("&1 - Файл");
    const QString editing = QStringLiteral("&2 - Корректировка");
    place(file, {QString::fromUtf8(Exit)});
    place(editing, {QString::fromUtf8(Insert), QString::fromUtf8(Delete), QString::fromUtf8(Edit),
                    QString::fromUtf8(Post), QString::fromUtf8(Cancel), QString::fromUtf8(Refresh)});
    placeOnBar(QStringLiteral("Инструменты"), {QString::fromUtf8(First),
                                               QString::fromUtf8(Prior),
                                               QString::fromUtf8(Next),
                                               QString::fromUtf8(Last),
                                               {},
                                               QString::fromUtf8(Insert),
                                               QString::fromUtf8(Delete),
                                               QString::fromUtf8(Edit),
                                               {},
                                               QString::fromUtf8(Post),
                                               QString::fromUtf8(Cancel),
                                               QString::fromUtf8(Refresh),
                                               {},
                                               QString::fromUtf8(Exit)});
    command(QString::fromUtf8(Delete))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Each key is both the action's shortcut and a bindKey binding, so Enter edits the current
    // record.
    command(QString::fromUtf8(Edit))->setShortcut(QKeySequence(Qt::Key_Return));
    bindKey(Qt::Key_Insert, Qt::NoModifier, QString::fromUtf8(Insert));
    bindKey(Qt::Key_Delete, Qt::ControlModifier, QString::fromUtf8(Delete));
    bindKey(Qt::Key_Return, Qt::NoModifier, QString::fromUtf8(Edit));
    // The re-read after the editor closes shows what was posted. activated skips it while the
    // dataset is still editing.
    setHandler(QString::fromUtf8(Insert), [this] {
        addRecord();
        activated();
    });
    setHandler(QString::fromUtf8(Edit), [this] {
        editRecord();
        activated();
    });
    setDoubleClickCommand(QString::fromUtf8(Edit));
    setListDataset(records, columns);
    statusBar()->hide();
    forms::onActivation(this, [this] { activated(); });
}

void PersonRecordsWindow::activated() {
    data::Dataset* d = listDataset();
    // Skipped once the window is closing, so a late activation does not reopen what done closed.
    // Also skipped while a record is in append or edit state, so a re-read cannot discard it.
    if (m_closed || (d && d->isEditing()))
        return;
    // Every group open: the person's records are seen at once.
    if (guarded([this] { m_activate(dm()); }))
        grid().expandAll();
}

void PersonRecordsWindow::addRecord() {
    listDataset()->append();
    showRecord();
}

void PersonRecordsWindow::editRecord() {
    listDataset()->edit();
    showRecord();
}

bool PersonRecordsWindow::confirmDeletion() {
    return ui().ask(QStringLiteral("Удалить запись?"), QGuiApplication::applicationDisplayName());
}

// m_closed makes the close function run only once, even if done is called again. It is set before
// the call, so activated no longer reopens the datasets.
void PersonRecordsWindow::done(int result) {
    if (!m_closed) {
        m_closed = true;
        guarded([this] { m_close(dm()); });
    }
    ListWindow::done(result);
}

} // namespace vaccination
