// The immunization reference "Справочник прививок".
#include "vaccination/Sinff.h"

#include "forms/DbLookupCombo.h"
#include "forms/DbRadioGroup.h"
#include "forms/DbSpinEdit.h"
#include "forms/FieldSpec.h"
#include "forms/Ui.h"
#include "vaccination/CalendarEditing.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vaccination {

namespace {
using K = forms::FieldSpec::Kind;
} // namespace

// The tree is built over taSinf with INF_ID as the key and PARENT as the link to the parent node.
TfmSinf::TfmSinf(data::TdmS& dm, forms::Ui& ui, QWidget* parent) : TreeWindow(dm, ui, parent) {
    setObjectName(QStringLiteral("TfmSinf"));
    setWindowTitle(QStringLiteral("Справочник прививок"));
    resize(1100, 680);
    setTree(dm.taSinf(), u"INF_ID"_s, u"PARENT"_s,
            {{u"NAME"_s, u"Наименование"_s, 300}, {u"COD"_s, u"Код"_s, 50}});
    // Rows whose PARENT is -1 are the tree's top level.
    setTopParent(-1);

    // The tree on the left, the page of the focused node on the right.
    auto* split = new QSplitter(this);
    split->addWidget(view());
    m_pages = new QStackedWidget(split);
    m_pages->setObjectName(u"Pages"_s);
    m_pages->addWidget(nosologyPage());
    m_pages->addWidget(procedurePage());
    split->addWidget(m_pages);
    // Only the page side stretches, so extra width goes to the pages rather than the tree.
    split->setStretchFactor(1, 1);
    replaceGrid(split);

    using namespace forms::commands;
    // Command names are Latin-1 C strings, and id turns them into the QString keys the command
    // table uses.
    const auto id = [](const char* n) {
        return QString::fromLatin1(n);
    };
    forms::CommandTable& t = commands();
    // The calendar's own inserts: a nosology with its assigned code, a procedure under the node.
    command(id(InsertSub))->setText(u"Новая нозология"_s);
    setHandler(id(InsertSub), [this] { newNosology(); });
    command(id(Insert))->setText(u"Новая прививка"_s);
    setHandler(id(Insert), [this] { newProcedure(); });
    // These captions rename the standard commands that keep their usual handlers.
    const struct {
        const char* name;
        const char* caption;
    } captions[] = {{First, "Начало"},
                    {Prior, "Предыдущая"},
                    {Next, "Следующая"},
                    {Last, "Конец"},
                    {Delete, "Удалить"},
                    {Edit, "Изменить"},
                    {Post, "Записать изменения"},
                    {Cancel, "Отменить изменения"},
                    {Refresh, "Обновить"}};
    for (const auto& c : captions)
        command(id(c.name))->setText(QString::fromUtf8(c.caption));
    // The page is edited in place: "Изменить" starts, "Записать изменения" writes what was typed.
    setHandler(id(Edit), [this] {
        data::Dataset& d = this->dm().taSinf();
        if (d.currentRow() >= 0)
            d.edit();
    });
    setHandler(id(Post), [this] {
        // Every page control writes its value into the record first. A refusal from any control is
        // thrown before post is reached.
        commitControls();
        this->dm().taSinf().post();
    });
    // Double click runs no command, and the Edit key is set to none, so editing starts only from
    // the command itself.
    setDoubleClickCommand({});
    t.setKey(Edit, QKeyCombination(Qt::Key(0)));

    // The selected tree keys are converted to ints and linked by calendar::linkProcedures. The
    // command exists only as added here, and enableChoose turns it on.
    addChooseCommand(u"Выбор процедур"_s, [this] {
        QList<int> keys;
        for (const QVariant& k : selectedKeys())
            keys.append(k.toInt());
        calendar::linkProcedures(this->dm(), keys);
    });
    // The menus as the calendar has them: file, editing, view.
    QMenu* file = menu(QString::fromUtf8(forms::menus::File));
    file->addAction(command(id(Exit)));
    menuBar()->removeAction(command(id(Exit)));
    menuBar()->insertMenu(menuBar()->actions().value(0), file);
    menu(u"&1 - Редактирование"_s)->setTitle(u"&2 - Редактирование"_s);
    menu(u"&2 - Вид"_s)->setTitle(u"&3 - Вид"_s);

    // Each move of taSinf's current row switches the page. A reread, a model reset or inserted
    // rows can show the key-0 row again, so each one hides it again.
    connect(&dm.taSinf(), &data::Dataset::currentRowChanged, this, [this] { focusChanged(); });
    connect(&dm.taSinf(), &data::Dataset::reread, this, [this] { hidePlaceholder(); });
    connect(model(), &QAbstractItemModel::modelReset, this, [this] { hidePlaceholder(); });
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] { hidePlaceholder(); });
    hidePlaceholder();
    // Sorting by column -1 leaves the rows in the model's own order instead of sorting by a
    // column.
    view()->sortByColumn(-1, Qt::AscendingOrder);
    // On activation: the first row, and its page.
    guarded([&dm] { dm.taSinf().first(); });
    focusChanged();
}

// Builds a control bound to a taSinf field. Each control that has a DataControl is kept in
// m_controls so Post can commit them all. The kind arrives as int and is cast back to the field
// kind.
QWidget* TfmSinf::bound(QWidget* parent, const QString& field, int kind, int width, int maximum) {
    forms::FieldSpec item{.field = field, .kind = K(kind), .width = width, .maximum = maximum};
    forms::DataControl* control = nullptr;
    QWidget* w = forms::makeFieldControl(item, dm().taSinf(), ui(), parent, control);
    if (control)
        m_controls.append(control);
    return w;
}

QWidget* TfmSinf::nosologyPage() {
    auto* page = new QGroupBox(u"Назначение процедуры"_s);
    page->setObjectName(u"NosologyPage"_s);
    auto* form = new QFormLayout(page);
    // The nosology's code is shown but not typed.
    QWidget* code = bound(page, u"COD"_s, int(K::Display), 6);
    code->setObjectName(u"NCODEDIT"_s);
    form->addRow(u"Код:"_s, code);
    QWidget* name = bound(page, u"NAME"_s, int(K::Text), 40);
    name->setObjectName(u"NNAMEEDIT"_s);
    form->addRow(u"Наименование:"_s, name);
    QWidget* shortName = bound(page, u"N_SOCR"_s, int(K::Text), 15);
    shortName->setObjectName(u"NN_SOCREDIT"_s);
    form->addRow(u"Кр. наименование:"_s, shortName);
    form->addRow(u"Примечание:"_s, bound(page, u"MARK"_s, int(K::Text), 40));
    return page;
}

QWidget* TfmSinf::procedurePage() {
    auto* page = new QWidget;
    page->setObjectName(u"ProcedurePage"_s);
    auto* all = new QVBoxLayout(page);
    auto* calendarBox = new QGroupBox(u"Календарь прививки"_s, page);
    auto* form = new QFormLayout(calendarBox);
    auto* code = new QHBoxLayout;
    // On the procedure page the PCOD value is shown read-only beside the procedure's own editable
    // COD.
    code->addWidget(bound(calendarBox, u"PCOD"_s, int(K::Display), 4));
    code->addWidget(bound(calendarBox, u"COD"_s, int(K::Number), 6));
    code->addStretch(1);
    form->addRow(u"Код:"_s, code);
    form->addRow(u"Наименование:"_s, bound(calendarBox, u"NAME"_s, int(K::Text), 40));
    form->addRow(u"Кр. наименование:"_s, bound(calendarBox, u"N_SOCR"_s, int(K::Text), 15));
    auto* flags = new QHBoxLayout;
    QWidget* vaccination = bound(calendarBox, u"L_PRIV"_s, int(K::Check), 10);
    // The check boxes get their captions through the "text" property, since bound returns a plain
    // QWidget.
    vaccination->setProperty("text", u"Вакцинация"_s);
    QWidget* ends = bound(calendarBox, u"L_END"_s, int(K::Check), 10);
    ends->setProperty("text", u"Нозология завершена"_s);
    flags->addWidget(vaccination);
    flags->addWidget(ends);
    flags->addStretch(1);
    form->addRow(QString(), flags);
    // Timings are stored as typed, unit by unit.
    auto spans = [this](QWidget* parent, QGridLayout* grid, int row, const QStringList& fields,
                        int from = 1) {
        for (int i = 0; i < fields.size(); ++i)
            grid->addWidget(bound(parent, fields[i], int(K::Spin), 4), row, from + i);
    };
    auto* timing = new QGroupBox(u"Сроки проведения"_s, calendarBox);
    auto* tg = new QGridLayout(timing);
    // The unit names head columns 1 to 4 of the timing grid, matching the Y, M, D, H fields below
    // them.
    const QStringList units{u"лет"_s, u"мес."_s, u"дней"_s, u"часов"_s};
    for (int i = 0; i < units.size(); ++i)
        tg->addWidget(new QLabel(units[i], timing), 0, i + 1);
    tg->addWidget(new QLabel(u"минимальный:"_s, timing), 1, 0);
    spans(timing, tg, 1, {u"Y_1"_s, u"M_1"_s, u"D_1"_s, u"H_1"_s});
    tg->addWidget(new QLabel(u"максимальный:"_s, timing), 2, 0);
    spans(timing, tg, 2, {u"Y_2"_s, u"M_2"_s, u"D_2"_s, u"H_2"_s});
    form->addRow(timing);
    auto* next = new QGroupBox(u"Следующая"_s, calendarBox);
    auto* nf = new QFormLayout(next);
    // The next-procedure lookup reads from quIdNext and cannot be cleared. Its control is added to
    // m_controls by hand, and done closes quIdNext.
    forms::FieldSpec nextSpec{
        .field = u"ID_NEXT"_s,
        .kind = K::Lookup,
        .width = 40,
        .lookup = {&dm().quIdNext(),
                   u"INF_ID"_s,
                   {{u"NAME"_s, u"Наименование"_s, 280}, {u"N_SOCR"_s, u"Кр.наименование"_s, 105}}},
        .name = u"ID_NEXTEDIT"_s,
        .clearable = false};
    forms::DataControl* nextControl = nullptr;
    nf->addRow(u"Наименование:"_s, forms::makeFieldControl(nextSpec, dm().taSinf(), ui(), next, nextControl));
    m_controls.append(nextControl);
    auto* after = new QGridLayout;
    // The "через" grid uses only the first three units (years, months, days) from column 0,
    // because its label sits in the form row instead.
    for (int i = 0; i < 3; ++i)
        after->addWidget(new QLabel(units[i], next), 0, i);
    spans(next, after, 1, {u"YY"_s, u"MM"_s, u"DD"_s}, 0);
    nf->addRow(u"через:"_s, after);
    form->addRow(next);
    all->addWidget(calendarBox);

    auto* planning = new QGroupBox(u"Алгоритм планирования"_s, page);
    auto* pf = new QFormLayout(planning);
    auto* limits = new QGridLayout;
    // Each header spans three columns, so MIY, MIM, MID sit under "Минимальный" in columns 1 to 3
    // and MAY, MAM, MAD under "Максимальный" in 4 to 6. The interval row uses the same layout.
    limits->addWidget(new QLabel(u"Минимальный"_s, planning), 0, 1, 1, 3);
    limits->addWidget(new QLabel(u"Максимальный"_s, planning), 0, 4, 1, 3);
    limits->addWidget(new QLabel(u"Возраст:"_s, planning), 1, 0);
    spans(planning, limits, 1, {u"MIY"_s, u"MIM"_s, u"MID"_s, u"MAY"_s, u"MAM"_s, u"MAD"_s});
    limits->addWidget(new QLabel(u"Интервал:"_s, planning), 2, 0);
    spans(planning, limits, 2, {u"INMIY"_s, u"INMIM"_s, u"INMID"_s, u"INMAY"_s, u"INMAM"_s, u"INMAD"_s});
    pf->addRow(limits);
    // The stored values are 1 for male, 0 for female and 2 for all.
    forms::FieldSpec sex{.field = u"POL"_s,
                         .kind = K::Radio,
                         .caption = u"Пол"_s,
                         .items = {{u"Муж."_s, 1}, {u"Жен."_s, 0}, {u"Все"_s, 2}}};
    forms::DataControl* sexControl = nullptr;
    pf->addRow(forms::makeFieldControl(sex, dm().taSinf(), ui(), planning, sexControl));
    m_controls.append(sexControl);
    // Builds a 30-wide lookup showing the name 220 wide and the code 60 wide, adds it to the
    // planning form, and keeps its control for commitControls.
    auto lookup = [this, planning, pf](const char* field, data::Dataset& list, const char* key,
                                       const char* name, const char* caption, const char* title) {
        forms::FieldSpec item{.field = QString::fromUtf8(field),
                              .kind = K::Lookup,
                              .width = 30,
                              .lookup = {&list,
                                         QString::fromUtf8(key),
                                         {{QString::fromUtf8(name), QString::fromUtf8(title), 220},
                                          {QString::fromUtf8(key), u"Код"_s, 60}}}};
        forms::DataControl* c = nullptr;
        pf->addRow(QString::fromUtf8(caption),
                   forms::makeFieldControl(item, dm().taSinf(), ui(), planning, c));
        m_controls.append(c);
    };
    lookup("COD_GRUP", dm().taGrr(), "GRR_CODE", "GRR_NAME", "Группа риска", "Группа риска");
    lookup("COD_S", dm().taStatus(), "STATUS_CODE", "STATUS_NAME", "Социальная группа", "Социальный статус");
    lookup("COD_H", dm().taGrz(), "GRZ_CODE", "GRZ_NAME", "Группа здоровья", "Группа здоровья");
    all->addWidget(planning);
    all->addStretch(1);
    return page;
}

void TfmSinf::commitControls() {
    // Controls commit in the order the pages were built. The first problem stops the loop as a
    // Refusal, and controls before it have already committed their values.
    for (forms::DataControl* c : m_controls) {
        const QString problem = c->commit();
        if (!problem.isEmpty())
            throw data::Refusal(problem);
    }
}

// Gives the focused row's key only when column 0 of that row is also selected. Otherwise it
// returns an empty QVariant, which newProcedure passes on to addProcedure.
QVariant TfmSinf::focusedKey() const {
    const QModelIndex at = view()->currentIndex();
    if (!at.isValid() || !view()->selectionModel()->isSelected(at.siblingAtColumn(0)))
        return {};
    return model()->keyOf(at.siblingAtColumn(0));
}

int TfmSinf::page() const {
    return m_pages->currentIndex();
}

void TfmSinf::focusChanged() {
    data::Dataset& d = dm().taSinf();
    // With no open reference or no current row, the page shown is left as it is.
    if (!d.isActive() || d.currentRow() < 0)
        return;
    // The page follows the node's PARENT: 0 for a nosology, 1 for a procedure.
    const bool nosology = calendar::isNosology(d.value(u"PARENT"_s));
    m_pages->setCurrentIndex(nosology ? 0 : 1);
    // While a record is being edited, only the page switches and the candidates are not read
    // again.
    if (d.isEditing())
        return;
    guarded([this, &d] { calendar::showCandidatesFor(dm(), d.value(u"INF_ID"_s)); });
}

void TfmSinf::hidePlaceholder() {
    // The row with key 0 stays in the data but is hidden in the tree.
    const QModelIndex placeholder = model()->indexOfKey(0);
    if (placeholder.isValid())
        view()->setRowHidden(placeholder.row(), placeholder.parent(), true);
}

void TfmSinf::newNosology() {
    // After calendar::addNosology, the nosology page is shown and its name edit takes focus.
    calendar::addNosology(dm());
    m_pages->setCurrentIndex(0);
    m_pages->findChild<QWidget*>(u"NNAMEEDIT"_s)->setFocus();
}

void TfmSinf::newProcedure() {
    // When addProcedure declines, the page and focus stay as they were.
    if (!calendar::addProcedure(dm(), focusedKey()))
        return;
    m_pages->setCurrentIndex(1);
    m_pages->findChild<QWidget*>(u"CODEDIT"_s)->setFocus();
}

void TfmSinf::done(int result) {
    // quIdNext is closed under guarded before the tree window itself closes.
    guarded([this] { dm().quIdNext().close(); });
    TreeWindow::done(result);
}

void showCalendarReference(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    TfmSinf w(dm, ui, parent);
    ui.exec(w);
}

void chooseProcedures(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    TfmSinf w(dm, ui, parent);
    // The same window with choosing enabled, so "Выбор процедур" links the selected procedures.
    w.enableChoose();
    ui.exec(w);
}

} // namespace vaccination
