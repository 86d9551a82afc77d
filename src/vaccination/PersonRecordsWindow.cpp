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
    const auto s = [](const char* n) {
        return QString::fromUtf8(n);
    };
    const struct {
        const char* name;
        const char* caption;
    } captions[] = {{First, "Начало"},    {Prior, "Предыдущая"}, {Next, "Следующая"},
                    {Last, "Конец"},      {Insert, "Добавить"},  {Delete, "Удалить"},
                    {Edit, "Изменить"},   {Post, "Сохранить"},   {Cancel, "Отмена изменений"},
                    {Refresh, "Обновить"}};
    for (const auto& c : captions)
        command(s(c.name))->setText(s(c.caption));
    const QString file = QStringLiteral("&1 - Файл");
    const QString editing = QStringLiteral("&2 - Корректировка");
    place(file, {s(Exit)});
    place(editing, {s(Insert), s(Delete), s(Edit), s(Post), s(Cancel), s(Refresh)});
    placeOnBar(QStringLiteral("Инструменты"), {s(First),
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
                                               s(Refresh),
                                               {},
                                               s(Exit)});
    command(s(Delete))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    command(s(Edit))->setShortcut(QKeySequence(Qt::Key_Return));
    bindKey(Qt::Key_Insert, Qt::NoModifier, s(Insert));
    bindKey(Qt::Key_Delete, Qt::ControlModifier, s(Delete));
    bindKey(Qt::Key_Return, Qt::NoModifier, s(Edit));
    setHandler(s(Insert), [this] {
        addRecord();
        activated();
    });
    setHandler(s(Edit), [this] {
        editRecord();
        activated();
    });
    setDoubleClickCommand(s(Edit));
    setListDataset(records, columns);
    statusBar()->hide();
    forms::onActivation(this, [this] { activated(); });
}

void PersonRecordsWindow::activated() {
    data::Dataset* d = listDataset();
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

void PersonRecordsWindow::done(int result) {
    if (!m_closed) {
        m_closed = true;
        guarded([this] { m_close(dm()); });
    }
    ListWindow::done(result);
}

} // namespace vaccination
