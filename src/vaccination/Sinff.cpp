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

namespace vaccination {

namespace {
QString s(const char* t) {
    return QString::fromUtf8(t);
}
using K = forms::FieldSpec::Kind;
} // namespace

TfmSinf::TfmSinf(data::TdmS& dm, forms::Ui& ui, QWidget* parent) : TreeWindow(dm, ui, parent) {
    setObjectName(QStringLiteral("TfmSinf"));
    setWindowTitle(QStringLiteral("Справочник прививок"));
    resize(1100, 680);
    setTree(dm.taSinf(), s("INF_ID"), s("PARENT"),
            {{s("NAME"), s("Наименование"), 300}, {s("COD"), s("Код"), 50}});
    setTopParent(-1);

    // The tree on the left, the page of the focused node on the right.
    auto* split = new QSplitter(this);
    split->addWidget(view());
    m_pages = new QStackedWidget(split);
    m_pages->setObjectName(s("Pages"));
    m_pages->addWidget(nosologyPage());
    m_pages->addWidget(procedurePage());
    split->addWidget(m_pages);
    split->setStretchFactor(1, 1);
    replaceGrid(split);

    using namespace forms::commands;
    const auto id = [](const char* n) {
        return QString::fromLatin1(n);
    };
    forms::CommandTable& t = commands();
    // The calendar's own inserts: a nosology with its assigned code, a procedure under the node.
    command(id(InsertSub))->setText(s("Новая нозология"));
    setHandler(id(InsertSub), [this] { newNosology(); });
    command(id(Insert))->setText(s("Новая прививка"));
    setHandler(id(Insert), [this] { newProcedure(); });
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
        command(id(c.name))->setText(s(c.caption));
    // The page is edited in place: "Изменить" starts, "Записать изменения" writes what was typed.
    setHandler(id(Edit), [this] {
        data::Dataset& d = this->dm().taSinf();
        if (d.currentRow() >= 0)
            d.edit();
    });
    setHandler(id(Post), [this] {
        commitControls();
        this->dm().taSinf().post();
    });
    setDoubleClickCommand({});
    t.setKey(Edit, QKeyCombination(Qt::Key(0)));

    addChooseCommand(s("Выбор процедур"), [this] {
        QList<int> keys;
        for (const QVariant& k : selectedKeys())
            keys.append(k.toInt());
        calendar::linkProcedures(this->dm(), keys);
    });
    // The menus as the calendar has them: file, editing, view.
    QMenu* file = menu(s(forms::menus::File));
    file->addAction(command(id(Exit)));
    menuBar()->removeAction(command(id(Exit)));
    menuBar()->insertMenu(menuBar()->actions().value(0), file);
    menu(s("&1 - Редактирование"))->setTitle(s("&2 - Редактирование"));
    menu(s("&2 - Вид"))->setTitle(s("&3 - Вид"));

    connect(&dm.taSinf(), &data::Dataset::currentRowChanged, this, [this] { focusChanged(); });
    connect(&dm.taSinf(), &data::Dataset::reread, this, [this] { hidePlaceholder(); });
    connect(model(), &QAbstractItemModel::modelReset, this, [this] { hidePlaceholder(); });
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] { hidePlaceholder(); });
    hidePlaceholder();
    view()->sortByColumn(-1, Qt::AscendingOrder);
    // On activation: the first row, and its page.
    guarded([&dm] { dm.taSinf().first(); });
    focusChanged();
}

QWidget* TfmSinf::bound(QWidget* parent, const QString& field, int kind, int width, int maximum) {
    forms::FieldSpec item{.field = field, .kind = K(kind), .width = width, .maximum = maximum};
    forms::DataControl* control = nullptr;
    QWidget* w = forms::makeFieldControl(item, dm().taSinf(), ui(), parent, control);
    if (control)
        m_controls.append(control);
    return w;
}

QWidget* TfmSinf::nosologyPage() {
    auto* page = new QGroupBox(s("Назначение процедуры"));
    page->setObjectName(s("NosologyPage"));
    auto* form = new QFormLayout(page);
    QWidget* code = bound(page, s("COD"), int(K::Display), 6);
    code->setObjectName(s("NCODEDIT"));
    form->addRow(s("Код:"), code);
    QWidget* name = bound(page, s("NAME"), int(K::Text), 40);
    name->setObjectName(s("NNAMEEDIT"));
    form->addRow(s("Наименование:"), name);
    QWidget* shortName = bound(page, s("N_SOCR"), int(K::Text), 15);
    shortName->setObjectName(s("NN_SOCREDIT"));
    form->addRow(s("Кр. наименование:"), shortName);
    form->addRow(s("Примечание:"), bound(page, s("MARK"), int(K::Text), 40));
    return page;
}

QWidget* TfmSinf::procedurePage() {
    auto* page = new QWidget;
    page->setObjectName(s("ProcedurePage"));
    auto* all = new QVBoxLayout(page);
    auto* calendarBox = new QGroupBox(s("Календарь прививки"), page);
    auto* form = new QFormLayout(calendarBox);
    auto* code = new QHBoxLayout;
    code->addWidget(bound(calendarBox, s("PCOD"), int(K::Display), 4));
    code->addWidget(bound(calendarBox, s("COD"), int(K::Number), 6));
    code->addStretch(1);
    form->addRow(s("Код:"), code);
    form->addRow(s("Наименование:"), bound(calendarBox, s("NAME"), int(K::Text), 40));
    form->addRow(s("Кр. наименование:"), bound(calendarBox, s("N_SOCR"), int(K::Text), 15));
    auto* flags = new QHBoxLayout;
    QWidget* vaccination = bound(calendarBox, s("L_PRIV"), int(K::Check), 10);
    vaccination->setProperty("text", s("Вакцинация"));
    QWidget* ends = bound(calendarBox, s("L_END"), int(K::Check), 10);
    ends->setProperty("text", s("Нозология завершена"));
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
    auto* timing = new QGroupBox(s("Сроки проведения"), calendarBox);
    auto* tg = new QGridLayout(timing);
    const QStringList units{s("лет"), s("мес."), s("дней"), s("часов")};
    for (int i = 0; i < units.size(); ++i)
        tg->addWidget(new QLabel(units[i], timing), 0, i + 1);
    tg->addWidget(new QLabel(s("минимальный:"), timing), 1, 0);
    spans(timing, tg, 1, {s("Y_1"), s("M_1"), s("D_1"), s("H_1")});
    tg->addWidget(new QLabel(s("максимальный:"), timing), 2, 0);
    spans(timing, tg, 2, {s("Y_2"), s("M_2"), s("D_2"), s("H_2")});
    form->addRow(timing);
    auto* next = new QGroupBox(s("Следующая"), calendarBox);
    auto* nf = new QFormLayout(next);
    forms::FieldSpec nextSpec{
        .field = s("ID_NEXT"),
        .kind = K::Lookup,
        .width = 40,
        .lookup = {&dm().quIdNext(),
                   s("INF_ID"),
                   {{s("NAME"), s("Наименование"), 280}, {s("N_SOCR"), s("Кр.наименование"), 105}}},
        .name = s("ID_NEXTEDIT"),
        .clearable = false};
    forms::DataControl* nextControl = nullptr;
    nf->addRow(s("Наименование:"), forms::makeFieldControl(nextSpec, dm().taSinf(), ui(), next, nextControl));
    m_controls.append(nextControl);
    auto* after = new QGridLayout;
    for (int i = 0; i < 3; ++i)
        after->addWidget(new QLabel(units[i], next), 0, i);
    spans(next, after, 1, {s("YY"), s("MM"), s("DD")}, 0);
    nf->addRow(s("через:"), after);
    form->addRow(next);
    all->addWidget(calendarBox);

    auto* planning = new QGroupBox(s("Алгоритм планирования"), page);
    auto* pf = new QFormLayout(planning);
    auto* limits = new QGridLayout;
    limits->addWidget(new QLabel(s("Минимальный"), planning), 0, 1, 1, 3);
    limits->addWidget(new QLabel(s("Максимальный"), planning), 0, 4, 1, 3);
    limits->addWidget(new QLabel(s("Возраст:"), planning), 1, 0);
    spans(planning, limits, 1, {s("MIY"), s("MIM"), s("MID"), s("MAY"), s("MAM"), s("MAD")});
    limits->addWidget(new QLabel(s("Интервал:"), planning), 2, 0);
    spans(planning, limits, 2, {s("INMIY"), s("INMIM"), s("INMID"), s("INMAY"), s("INMAM"), s("INMAD")});
    pf->addRow(limits);
    forms::FieldSpec sex{.field = s("POL"),
                         .kind = K::Radio,
                         .caption = s("Пол"),
                         .items = {{s("Муж."), 1}, {s("Жен."), 0}, {s("Все"), 2}}};
    forms::DataControl* sexControl = nullptr;
    pf->addRow(forms::makeFieldControl(sex, dm().taSinf(), ui(), planning, sexControl));
    m_controls.append(sexControl);
    auto lookup = [this, planning, pf](const char* field, data::Dataset& list, const char* key,
                                       const char* name, const char* caption, const char* title) {
        forms::FieldSpec item{.field = s(field),
                              .kind = K::Lookup,
                              .width = 30,
                              .lookup = {&list, s(key), {{s(name), s(title), 220}, {s(key), s("Код"), 60}}}};
        forms::DataControl* c = nullptr;
        pf->addRow(s(caption), forms::makeFieldControl(item, dm().taSinf(), ui(), planning, c));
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
    for (forms::DataControl* c : m_controls) {
        const QString problem = c->commit();
        if (!problem.isEmpty())
            throw data::Refusal(problem);
    }
}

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
    if (!d.isActive() || d.currentRow() < 0)
        return;
    const bool nosology = calendar::isNosology(d.value(s("PARENT")));
    m_pages->setCurrentIndex(nosology ? 0 : 1);
    if (d.isEditing())
        return;
    guarded([this, &d] { calendar::showCandidatesFor(dm(), d.value(s("INF_ID"))); });
}

void TfmSinf::hidePlaceholder() {
    const QModelIndex placeholder = model()->indexOfKey(0);
    if (placeholder.isValid())
        view()->setRowHidden(placeholder.row(), placeholder.parent(), true);
}

void TfmSinf::newNosology() {
    calendar::addNosology(dm());
    m_pages->setCurrentIndex(0);
    m_pages->findChild<QWidget*>(s("NNAMEEDIT"))->setFocus();
}

void TfmSinf::newProcedure() {
    if (!calendar::addProcedure(dm(), focusedKey()))
        return;
    m_pages->setCurrentIndex(1);
    m_pages->findChild<QWidget*>(s("CODEDIT"))->setFocus();
}

void TfmSinf::done(int result) {
    guarded([this] { dm().quIdNext().close(); });
    TreeWindow::done(result);
}

void showCalendarReference(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    TfmSinf w(dm, ui, parent);
    ui.exec(w);
}

void chooseProcedures(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    TfmSinf w(dm, ui, parent);
    w.enableChoose();
    ui.exec(w);
}

} // namespace vaccination
