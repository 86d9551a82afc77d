// The code-list window.
#include "reference/Sprf.h"

#include "forms/GroupGrid.h"
#include "forms/Ui.h"
#include "reference/Catalogue.h"
#include "reference/Controls.h"

#include <QAction>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace reference {

TfmSpr::TfmSpr(data::TdmS& dm, forms::Ui& ui, const QString& listName, QWidget* parent)
    : forms::ListWindow(dm, ui, parent) {
    setObjectName(QStringLiteral("TfmSpr"));
    setWindowTitle(listName);
    data::Dataset& items = dm.taSpr();
    // The name column is captioned with the list's own name, the same text as the window title.
    setListDataset(items, {{u"NAME_COD"_s, listName, 420}, {u"COD_COD"_s, u"Код"_s, 80}});
    setKeyField(u"COD_ID"_s);
    setRecordFields({forms::RecordField{u"NAME_COD"_s, 50, u"Наименование"_s, false,
                                        upperEditOf(items, u"NAME_COD"_s, this)},
                     forms::RecordField{u"COD_COD"_s, 10, u"Код"_s, false, {}}});
    // Both constructors end in the shared layout, each over its own dataset.
    layOut(items);
}

TfmSpr::TfmSpr(data::TdmS& dm, forms::Ui& ui, AgeGroups, QWidget* parent)
    : forms::ListWindow(dm, ui, parent) {
    data::Dataset& ages = dm.taS_vozr();
    // The age groups are opened only when inactive, so an open dataset is not read again.
    if (!ages.isActive())
        ages.open();
    setListDataset(ages, {{u"COD_COD"_s, u"Код"_s, 60},
                          {u"NAME_COD"_s, u"Возрастная группа"_s, 160},
                          {u"M_MIN"_s, u"Месяц мин."_s, 90},
                          {u"M_MAX"_s, u"Месяц макс."_s, 90},
                          {u"Y_MIN"_s, u"Год мин."_s, 90},
                          {u"Y_MAX"_s, u"Год макс."_s, 90}});
    // The age groups are keyed by COD_COD, which the record dialog shows read-only.
    setKeyField(u"COD_COD"_s);
    setRecordFields({forms::RecordField{u"NAME_COD"_s, 10, u"Возрастная группа"_s, false, {}},
                     forms::RecordField{u"M_MIN"_s, 10, u"Месяц мин."_s, false, {}},
                     forms::RecordField{u"M_MAX"_s, 10, u"Месяц макс."_s, false, {}},
                     forms::RecordField{u"Y_MIN"_s, 10, u"Год мин."_s, false, {}},
                     forms::RecordField{u"Y_MAX"_s, 10, u"Год макс."_s, false, {}},
                     forms::RecordField{u"COD_COD"_s, 10, u"Код"_s, true, {}}});
    layOut(ages);
}

void TfmSpr::layOut(data::Dataset& list) {
    resize(640, 520);
    // Several rows may be selected at once.
    grid().view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid().setGroupPanelVisible(false);
    statusBar()->hide();
    using namespace forms::commands;
    const auto id = [](const char* c) {
        return QString::fromLatin1(c);
    };
    // Pairs each command id with its caption; the loop sets every caption before any shortcut is
    // added.
    const struct {
        const char* command;
        const char* caption;
    } captions[] = {{First, "Начало"},     {Prior, "Предыдущая"}, {Next, "Следующая"},
                    {Last, "Конец"},       {Insert, "Добавить"},  {Delete, "Удалить"},
                    {Edit, "Изменить"},    {Post, "Сохранить"},   {Cancel, "Отмена изменений"},
                    {Refresh, "Обновить"}, {Print, "Печать"},     {Exit, "Выход"}};
    for (const auto& c : captions)
        command(id(c.command))->setText(QString::fromUtf8(c.caption));
    // Each key is set both as the action's shortcut and through bindKey to the same command.
    command(id(Print))->setShortcut(QKeySequence(Qt::Key_F9));
    command(id(Insert))->setShortcut(QKeySequence(Qt::Key_Insert));
    command(id(Delete))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    command(id(Edit))->setShortcut(QKeySequence(Qt::Key_Return));
    bindKey(Qt::Key_F9, Qt::NoModifier, id(Print));
    bindKey(Qt::Key_Insert, Qt::NoModifier, id(Insert));
    bindKey(Qt::Key_Delete, Qt::ControlModifier, id(Delete));
    bindKey(Qt::Key_Return, Qt::NoModifier, id(Edit));
    // A double click edits, like Return.
    setDoubleClickCommand(id(Edit));
    place(u"&1 - Файл"_s, {id(Print), id(Exit)});
    place(u"&2 - Корректировка"_s, {id(Insert), id(Delete), id(Edit), id(Post), id(Cancel), id(Refresh)});
    // The empty entries stand between groups of commands on the bar.
    placeOnBar(u"Инструменты"_s, {id(First),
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
        // Edit does nothing without a current row.
        if (list.currentRow() < 0)
            return;
        list.edit();
        showRecordDialog(recordCaption());
    });
    setHandler(id(Delete), [this, &list] {
        // Delete needs a current row and a yes to the confirmation. With no row, the && skips the
        // question entirely.
        if (list.currentRow() >= 0 && ui().ask(QString::fromUtf8(forms::deleteConfirmation::question)))
            list.remove();
    });
}

void showCodeList(data::TdmS& dm, forms::Ui& ui, int number, const QString& name, QWidget* parent) {
    // taSpr is opened for this list number before the window is built.
    openCodeList(dm, number);
    {
        // The inner block destroys the window before taSpr is closed.
        TfmSpr window(dm, ui, name, parent);
        ui.exec(window);
    }
    // Closing afterwards leaves no code list open once the window is gone.
    dm.taSpr().close();
}

} // namespace reference
