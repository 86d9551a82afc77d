// The code-list window.
#include "reference/Sprf.h"

#include "forms/GroupGrid.h"
#include "forms/Ui.h"
#include "reference/Catalogue.h"
#include "reference/Controls.h"

#include <QAction>
#include <QStatusBar>

namespace reference {

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}
} // namespace

TfmSpr::TfmSpr(data::TdmS& dm, forms::Ui& ui, const QString& listName, QWidget* parent)
    : forms::ListWindow(dm, ui, parent) {
    setObjectName(QStringLiteral("TfmSpr"));
    setWindowTitle(listName);
    data::Dataset& items = dm.taSpr();
    setListDataset(items, {{s("NAME_COD"), listName, 420}, {s("COD_COD"), s("Код"), 80}});
    setKeyField(s("COD_ID"));
    setRecordFields({forms::RecordField{s("NAME_COD"), 50, s("Наименование"), false,
                                        upperEditOf(items, s("NAME_COD"), this)},
                     forms::RecordField{s("COD_COD"), 10, s("Код"), false, {}}});
    layOut(items);
}

TfmSpr::TfmSpr(data::TdmS& dm, forms::Ui& ui, AgeGroups, QWidget* parent)
    : forms::ListWindow(dm, ui, parent) {
    data::Dataset& ages = dm.taS_vozr();
    if (!ages.isActive())
        ages.open();
    setListDataset(ages, {{s("COD_COD"), s("Код"), 60},
                          {s("NAME_COD"), s("Возрастная группа"), 160},
                          {s("M_MIN"), s("Месяц мин."), 90},
                          {s("M_MAX"), s("Месяц макс."), 90},
                          {s("Y_MIN"), s("Год мин."), 90},
                          {s("Y_MAX"), s("Год макс."), 90}});
    setKeyField(s("COD_COD"));
    setRecordFields({forms::RecordField{s("NAME_COD"), 10, s("Возрастная группа"), false, {}},
                     forms::RecordField{s("M_MIN"), 10, s("Месяц мин."), false, {}},
                     forms::RecordField{s("M_MAX"), 10, s("Месяц макс."), false, {}},
                     forms::RecordField{s("Y_MIN"), 10, s("Год мин."), false, {}},
                     forms::RecordField{s("Y_MAX"), 10, s("Год макс."), false, {}},
                     forms::RecordField{s("COD_COD"), 10, s("Код"), true, {}}});
    layOut(ages);
}

void TfmSpr::layOut(data::Dataset& list) {
    resize(640, 520);
    grid().view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid().setGroupPanelVisible(false);
    statusBar()->hide();
    using namespace forms::commands;
    const auto id = [](const char* c) {
        return QString::fromLatin1(c);
    };
    const struct {
        const char* command;
        const char* caption;
    } captions[] = {{First, "Начало"},     {Prior, "Предыдущая"}, {Next, "Следующая"},
                    {Last, "Конец"},       {Insert, "Добавить"},  {Delete, "Удалить"},
                    {Edit, "Изменить"},    {Post, "Сохранить"},   {Cancel, "Отмена изменений"},
                    {Refresh, "Обновить"}, {Print, "Печать"},     {Exit, "Выход"}};
    for (const auto& c : captions)
        command(id(c.command))->setText(s(c.caption));
    command(id(Print))->setShortcut(QKeySequence(Qt::Key_F9));
    command(id(Insert))->setShortcut(QKeySequence(Qt::Key_Insert));
    command(id(Delete))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    command(id(Edit))->setShortcut(QKeySequence(Qt::Key_Return));
    bindKey(Qt::Key_F9, Qt::NoModifier, id(Print));
    bindKey(Qt::Key_Insert, Qt::NoModifier, id(Insert));
    bindKey(Qt::Key_Delete, Qt::ControlModifier, id(Delete));
    bindKey(Qt::Key_Return, Qt::NoModifier, id(Edit));
    setDoubleClickCommand(id(Edit));
    place(s("&1 - Файл"), {id(Print), id(Exit)});
    place(s("&2 - Корректировка"), {id(Insert), id(Delete), id(Edit), id(Post), id(Cancel), id(Refresh)});
    placeOnBar(s("Инструменты"), {id(First),
                                  id(Prior),
                                  id(Next),
                                  id(Last),
                                  {},
                                  id(Insert),
                                  id(Delete),
                                  id(Edit),
                                  {},
                                  id(Post),
                                  id(Cancel),
                                  id(Refresh),
                                  {},
                                  id(Print),
                                  id(Exit)});
    // Both editing commands open the list's record dialog.
    setHandler(id(Insert), [this, &list] {
        list.insert();
        showRecordDialog(recordCaption());
    });
    setHandler(id(Edit), [this, &list] {
        if (list.currentRow() < 0)
            return;
        list.edit();
        showRecordDialog(recordCaption());
    });
    setHandler(id(Delete), [this, &list] {
        if (list.currentRow() >= 0 && ui().ask(QString::fromUtf8(forms::deleteConfirmation::question)))
            list.remove();
    });
}

void showCodeList(data::TdmS& dm, forms::Ui& ui, int number, const QString& name, QWidget* parent) {
    openCodeList(dm, number);
    {
        TfmSpr window(dm, ui, name, parent);
        ui.exec(window);
    }
    dm.taSpr().close();
}

} // namespace reference
