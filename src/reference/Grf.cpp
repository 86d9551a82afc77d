// The vaccine types "Справочник типов вакцин".
#include "reference/Grf.h"

#include "forms/DbEdit.h"
#include "forms/DbNumberEdit.h"
#include "forms/DbText.h"
#include "forms/GroupGrid.h"
#include "forms/Ui.h"
#include "reference/Drugf.h"
#include "reference/VaccineTypes.h"

#include <QAction>
#include <QActionGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace reference {

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}
} // namespace

TfmGr::TfmGr(data::TdmS& dm, forms::Ui& ui, ProcedureChooser chooseProcedures, QWidget* parent)
    : forms::TfmDBsingleDev(dm, ui, parent), m_chooseProcedures(std::move(chooseProcedures)) {
    setObjectName(QStringLiteral("TfmGr"));
    setWindowTitle(s("Справочник типов вакцин"));
    resize(1000, 680);
    data::Dataset& types = dm.taGr();
    if (!types.isActive())
        types.open();
    setListDataset(types, {{s("NAME"), s("Наименование"), 260}, {s("INF_NAME"), s("Нозология"), 200}});
    setKeyField(s("CODE"));
    grid().groupBy({s("INF_NAME")});
    grid().setColumnVisible(s("INF_NAME"), false);

    // The list on the left, the type's record beside it, the two pages below.
    const int at = mainLayout()->indexOf(&grid());
    mainLayout()->removeWidget(&grid());
    auto* split = new QSplitter(Qt::Vertical, this);
    auto* upper = new QSplitter(Qt::Horizontal, split);
    upper->addWidget(&grid());
    upper->addWidget(recordPanel());
    upper->setStretchFactor(0, 1);
    m_pages = new QStackedWidget(split);
    m_procedures = new forms::GroupGrid(m_pages);
    m_procedures->setObjectName(s("ProceduresGrid"));
    m_procedures->setDataset(dm.taVacpr(), {{s("INF_NAME"), s("Наименование процедуры"), 240},
                                            {s("N_SOCR"), s("Прививка"), 100},
                                            {s("Y_1"), s("Мин. год"), 60},
                                            {s("M_1"), s("Мин. мес"), 60},
                                            {s("D_1"), s("Мин. дн"), 60},
                                            {s("H_1"), s("Мин. час"), 60},
                                            {s("Y_2"), s("Макс. год"), 60},
                                            {s("M_2"), s("Макс. мес"), 60},
                                            {s("D_2"), s("Макс. дн"), 60},
                                            {s("H_2"), s("Макс. час"), 60}});
    m_procedures->setBand(s("Процедуры: минимальные и максимальные сроки проведения"));
    m_drugs = new forms::GroupGrid(m_pages);
    m_drugs->setObjectName(s("DrugsGrid"));
    m_drugs->setDataset(dm.taVacmed(), {{s("DRUG_NAME"), s("Наименование"), 420},
                                        {s("CNTRY_RSN"), s("Страна"), 80},
                                        {s("INTER_RFN"), s("МНН"), 200},
                                        {s("GENT_RFN"), s("Торговое наименование"), 200}});
    m_drugs->groupBy({s("INTER_RFN"), s("GENT_RFN")});
    m_drugs->setColumnVisible(s("INTER_RFN"), false);
    m_drugs->setColumnVisible(s("GENT_RFN"), false);
    m_pages->addWidget(m_procedures);
    m_pages->addWidget(m_drugs);
    split->addWidget(upper);
    split->addWidget(m_pages);
    mainLayout()->insertWidget(at, split, 1);

    // The type's links follow the type in hand.
    connect(&types, &data::Dataset::currentRowChanged, this, [this] { followVaccineType(this->dm()); });
    connect(&types, &data::Dataset::reread, this, [this] { followVaccineType(this->dm()); });
    followVaccineType(dm);

    using namespace forms::commands;
    command(QString::fromLatin1(Insert))->setText(s("Новый тип вакцины"));
    command(QString::fromLatin1(Delete))->setText(s("Удалить вакцину"));
    command(QString::fromLatin1(Edit))->setText(s("Корректировка"));
    command(QString::fromLatin1(Locate))->setText(s("&1 - Поиск"));
    setHandler(QString::fromLatin1(Insert), [this] { newType(); });
    setHandler(QString::fromLatin1(Delete), [this] { deleteType(); });
    setHandler(QString::fromLatin1(Edit), [this, &types] {
        if (types.currentRow() >= 0)
            types.edit();
        if (m_nameEdit)
            m_nameEdit->setFocus();
    });
    // The "&1 - Файл" menu holds only "Выход".
    for (const char* c : {Print, Save})
        command(QString::fromLatin1(c))->setVisible(false);
    const QString editing = QString::fromUtf8(forms::menus::Editing);
    addCommand(
        s("AddPrBtn"), s("Добавить процедуры"), editing, [this] { addLinks(); }, QKeySequence(Qt::Key_F3));
    addCommand(
        s("DelPrBtn"), s("Удалить процедуры"), editing, [this] { removeLinks(); }, QKeySequence(Qt::Key_F4));
    bindKey(Qt::Key_F3, Qt::NoModifier, s("AddPrBtn"));
    bindKey(Qt::Key_F4, Qt::NoModifier, s("DelPrBtn"));
    const QString view = QString::fromUtf8(forms::menus::View);
    QAction* procs = addCommand(
        s("ProcPageBtn"), s("Процедуры"), view, [this] { showPage(Page::Procedures); },
        QKeySequence(Qt::Key_F1));
    QAction* meds = addCommand(
        s("DrugPageBtn"), s("Медикаменты"), view, [this] { showPage(Page::Drugs); },
        QKeySequence(Qt::Key_F2));
    bindKey(Qt::Key_F1, Qt::NoModifier, s("ProcPageBtn"));
    bindKey(Qt::Key_F2, Qt::NoModifier, s("DrugPageBtn"));
    auto* pages = new QActionGroup(this);
    for (QAction* a : {procs, meds}) {
        a->setCheckable(true);
        pages->addAction(a);
    }
    placeOnBar(QString::fromUtf8(forms::toolbars::Navigator), {QString(), s("AddPrBtn"), s("DelPrBtn")});
    showPage(Page::Procedures);
}

TfmGr::~TfmGr() {
    dm().taVacpr().close();
    dm().taVacmed().close();
}

QWidget* TfmGr::recordPanel() {
    data::Dataset& types = dm().taGr();
    auto* box = new QGroupBox(s("Тип вакцины"), this);
    auto* form = new QFormLayout(box);
    auto* code = new forms::DbText(box);
    code->setObjectName(s("CODEEDIT"));
    code->bind(types, s("CODE"));
    form->addRow(s("Код"), code);
    auto text = [&](const char* field, const char* caption, bool upper) {
        auto* e = new forms::DbEdit(box);
        e->setObjectName(s(field) + s("EDIT"));
        e->setAccessibleName(s(caption));
        e->setUpperCase(upper);
        e->bind(types, s(field));
        form->addRow(s(caption), e);
        return e;
    };
    auto number = [&](const char* field, const char* caption) {
        auto* e = new forms::DbNumberEdit(box);
        e->setObjectName(s(field) + s("EDIT"));
        e->setAccessibleName(s(caption));
        e->bind(types, s(field));
        form->addRow(s(caption), e);
    };
    m_nameEdit = text("NAME", "Наименование", true);
    text("NZNAME", "Нозология", false);
    text("ED", "Ед.изм.", false);
    number("DOZA", "Доза");
    number("SPIRT", "Спирт");
    number("SPRIC", "Шприц");
    number("ROZLIV", "Коэф-т розлива");
    number("PCENT", "% при планировании");
    return box;
}

TfmGr::Page TfmGr::page() const {
    return m_pages->currentWidget() == m_drugs ? Page::Drugs : Page::Procedures;
}

void TfmGr::showPage(Page page) {
    m_pages->setCurrentWidget(page == Page::Drugs ? static_cast<QWidget*>(m_drugs) : m_procedures);
    command(page == Page::Drugs ? s("DrugPageBtn") : s("ProcPageBtn"))->setChecked(true);
}

void TfmGr::newType() {
    dm().taGr().insert();
    if (m_nameEdit)
        m_nameEdit->setFocus();
}

void TfmGr::deleteType() {
    data::Dataset& types = dm().taGr();
    if (types.currentRow() < 0 || !ui().ask(s("Удалить запись?")))
        return;
    types.remove();
}

void TfmGr::addLinks() {
    data::Dataset& types = dm().taGr();
    if (types.isEditing())
        types.post();
    if (types.currentRow() < 0)
        return;
    if (page() == Page::Drugs) {
        chooseDrugs(dm(), ui(), this);
        m_drugs->expandAll();
        return;
    }
    const QVariant code = types.value(s("CODE"));
    const bool hadNosology = !types.value(s("INF_NAME")).toString().trimmed().isEmpty();
    if (!m_chooseProcedures) {
        ui().error(s("Справочник прививок недоступен"));
        return;
    }
    m_chooseProcedures(this);
    regroupAfterProcedures(dm(), code, hadNosology);
    grid().followDataset();
}

void TfmGr::removeLinks() {
    if (page() == Page::Drugs) {
        if (dm().taVacmed().currentRow() >= 0 && ui().ask(s("Удалить препарат?")))
            removeDrugLink(dm());
        return;
    }
    if (dm().taVacpr().currentRow() >= 0 && ui().ask(s("Удалить процедуру?")))
        removeProcedureLink(dm());
}

void showVaccineTypes(data::TdmS& dm, forms::Ui& ui, ProcedureChooser chooseProcedures, QWidget* parent) {
    TfmGr window(dm, ui, std::move(chooseProcedures), parent);
    ui.exec(window);
}

} // namespace reference
