// The vaccination plan "План прививок".
#include "vaccination/Planf.h"

#include "data/Dataset.h"
#include "db/procedures/Procedures.h"
#include "forms/GroupGrid.h"
#include "forms/Ui.h"
#include "vaccination/Pprivf.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace vaccination {

namespace {

// The plan is read through the stored procedure PLANPRIV. It takes the period D1–D2 and three
// filters, and readPlan sets all five parameters before each open.
data::DatasetDecl planDecl() {
    using T = QMetaType::Type;
    return data::DatasetDecl::make(u"spPlan"_s, data::Kind::Procedure)
        .call(u"PLANPRIV"_s)
        .param(u"D1"_s, T::QDate)
        .param(u"D2"_s, T::QDate)
        .param(u"UCH_ID"_s, T::Int)
        .param(u"INF_ID"_s, T::Int)
        .param(u"VOZR"_s, T::Int);
}

// An invalid date, such as a reporting period left unset, falls back to today, so the edit never
// starts empty. The display format matches the one readPlan uses in the print title.
QDateEdit* dateEdit(const QString& name, const QDate& date, QWidget* parent) {
    auto* e = new QDateEdit(date.isValid() ? date : QDate::currentDate(), parent);
    e->setObjectName(name);
    e->setCalendarPopup(true);
    e->setDisplayFormat(u"dd.MM.yyyy"_s);
    return e;
}

QComboBox* choiceBox(const QString& name, QWidget* parent) {
    auto* b = new QComboBox(parent);
    b->setObjectName(name);
    // The first choice carries a null QVariant, and readPlan passes that null as the filter
    // parameter when "(все)" is chosen.
    b->addItem(u"(все)"_s, QVariant());
    return b;
}

// Every row of a reference dataset as a choice: its text field and its key.
void addChoices(QComboBox& box, data::Dataset& ds, const QString& key, const QString& text,
                const std::function<bool(int row)>& accept = {}) {
    // The reference is opened here if nothing has read it yet, so the box can be filled from it.
    if (!ds.isActive())
        ds.open();
    const int k = ds.fieldIndex(key), t = ds.fieldIndex(text);
    // Each accepted row adds its trimmed text as the label and its key as the item's data. With no
    // accept function, every row is accepted.
    for (int row = 0; row < ds.recordCount(); ++row)
        if (!accept || accept(row))
            box.addItem(ds.valueAt(row, t).toString().trimmed(), ds.valueAt(row, k));
}

} // namespace

TfmPlan::TfmPlan(data::TdmS& dm, forms::Ui& ui, CardWindow cardWindow, QWidget* parent)
    : TfmDBsingleDev(dm, ui, parent), m_plan(std::make_unique<data::Dataset>(dm.connection(), planDecl())),
      m_openCard(std::move(cardWindow)) {
    setObjectName(u"TfmPlan"_s);
    setWindowTitle(u"План прививок"_s);
    db::Procedures* procedures = &dm.procedures();
    // The plan's procedure calls go through the dataset module's procedures. The result's columns,
    // rows and return value are handed back as the dataset's answer.
    m_plan->setProcedureRunner([procedures](const QString& name, const QVariantMap& args) {
        const db::ProcResult r = procedures->call(name, args);
        return data::ProcedureAnswer{r.columns, r.rows, r.returnValue};
    });

    const data::RunValues& run = dm.run();
    // The period starts as the run's reporting period.
    m_from = dateEdit(u"D1EDIT"_s, run.PeriodBegin, this);
    m_to = dateEdit(u"D2EDIT"_s, run.PeriodEnd, this);
    m_site = choiceBox(u"UCHBOX"_s, this);
    m_age = choiceBox(u"VOZRBOX"_s, this);
    m_infection = choiceBox(u"INFBOX"_s, this);
    auto* conditions = new QHBoxLayout;
    conditions->addWidget(new QLabel(u"Период с"_s, this));
    conditions->addWidget(m_from);
    conditions->addWidget(new QLabel(u"по"_s, this));
    conditions->addWidget(m_to);
    conditions->addWidget(new QLabel(u"Участок"_s, this));
    conditions->addWidget(m_site);
    conditions->addWidget(new QLabel(u"Возраст"_s, this));
    conditions->addWidget(m_age);
    conditions->addWidget(new QLabel(u"Инфекция"_s, this));
    conditions->addWidget(m_infection);
    auto* show = new QPushButton(u"Показать"_s, this);
    show->setObjectName(u"ShowBtn"_s);
    conditions->addWidget(show);
    conditions->addStretch();
    topArea()->addLayout(conditions);
    // readPlan runs under guarded, so its refusal of a reversed period does not escape the click
    // handler.
    connect(show, &QPushButton::clicked, this, [this] { guarded([this] { readPlan(); }); });

    using Show = forms::GridColumn::Show;
    setListDataset(*m_plan, {{u"UCH_NAME"_s, u"Участок"_s, 140, Show::Text},
                             {u"FIO"_s, u"Ф.И.О."_s, 220, Show::Text},
                             {u"DATAR"_s, u"Дата рождения"_s, 90, Show::Date},
                             {u"NOSOLOGY"_s, u"Инфекция"_s, 160, Show::Text},
                             {u"PROC"_s, u"Прививка"_s, 160, Show::Text},
                             {u"DUE"_s, u"Срок"_s, 90, Show::Date},
                             {u"LATEST"_s, u"Не позднее"_s, 90, Show::Date},
                             {u"STATUS"_s, u"Состояние"_s, 100, Show::Text}});
    // ID is the person's key, and openCard reads it to load the person.
    setKeyField(u"ID"_s);
    // The list is read only: what it offers is the person's card, not the record editor.
    using namespace forms::commands;
    // Commands the list does not have come back null and are skipped.
    for (const char* c : {Insert, Delete, Post, Cancel})
        if (QAction* a = command(c))
            a->setVisible(false);
    // Enter and a double click open the card of the row's person.
    setHandler(Edit, [this] { openCard(); });
    setHandler(Refresh, [this] { readPlan(); });
    // The choices are filled before the first read, so every filter is on "(все)" then and the
    // first list covers the whole reporting period.
    guarded([this] {
        fillChoices();
        readPlan();
    });
    // A group per site, under the site's name (its number when the reference has no name).
    grid().groupBy({u"UCH_NAME"_s});
    // readPlan expands the groups again after each read.
    grid().expandAll();
}

TfmPlan::~TfmPlan() = default;

void TfmPlan::fillChoices() {
    addChoices(*m_site, dm().taUch(), u"UCH_ID"_s, u"UCH_NAME"_s);
    addChoices(*m_age, dm().taS_vozr(), u"COD_COD"_s, u"NAME_COD"_s);
    data::Dataset& kinds = dm().taSinf();
    if (!kinds.isActive())
        kinds.open();
    // The two field indices are looked up once and captured by the filter below.
    const int parent = kinds.fieldIndex(u"PARENT"_s), id = kinds.fieldIndex(u"INF_ID"_s);
    // Only the infections themselves: the plan narrows by infection, not by one procedure.
    addChoices(*m_infection, kinds, u"INF_ID"_s, u"NAME"_s, [&kinds, parent, id](int row) {
        // Only top-level rows (PARENT -1) are offered, and the row with INF_ID 0 is left out. For
        // example, a row with PARENT -1 and INF_ID 5 is offered, but a procedure under it with
        // PARENT 5 is not.
        return kinds.valueAt(row, parent).toInt() == -1 && kinds.valueAt(row, id).toInt() != 0;
    });
}

void TfmPlan::readPlan() {
    const QDate from = m_from->date(), to = m_to->date();
    // The refusal comes before the dataset is touched, so the list already shown stays as it was.
    if (to < from)
        throw data::Refusal(u"Начало периода плана позже его конца"_s);
    data::Dataset& plan = *m_plan;
    // Closing first makes the open below read again with the new parameters.
    plan.close();
    plan.setParam(u"D1"_s, from);
    plan.setParam(u"D2"_s, to);
    plan.setParam(u"UCH_ID"_s, m_site->currentData());
    plan.setParam(u"INF_ID"_s, m_infection->currentData());
    plan.setParam(u"VOZR"_s, m_age->currentData());
    plan.open();
    // The title repeats the two dates in the edits' dd.MM.yyyy format.
    setPrintTitle(
        u"План прививок с %1 по %2"_s.arg(from.toString(u"dd.MM.yyyy"_s), to.toString(u"dd.MM.yyyy"_s)));
    grid().expandAll();
}

void TfmPlan::openCard() {
    data::Dataset& plan = *m_plan;
    // With no open list or no current row there is no person to open.
    if (!plan.isActive() || plan.currentRow() < 0)
        return;
    const int id = plan.value(u"ID"_s).toInt();
    // A row without a positive ID names no person, so the card is not opened.
    if (id <= 0)
        return;
    // The person is loaded into the dataset module before the card opens, because the card reads
    // the person from there.
    dm().loadPerson(id);
    if (m_openCard)
        m_openCard(dm(), ui(), this);
}

void showPlan(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    // Passing showVaccinations makes Enter in the plan open the vaccination card modally over the
    // plan.
    TfmPlan w(dm, ui, showVaccinations, parent);
    ui.exec(w);
}

} // namespace vaccination
