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

using namespace Qt::StringLiterals;

namespace reference {

// The vaccine types are opened only if they are not open already. The grid groups by INF_NAME and
// hides that column.
TfmGr::TfmGr(data::TdmS& dm, forms::Ui& ui, ProcedureChooser chooseProcedures, QWidget* parent)
    : forms::TfmDBsingleDev(dm, ui, parent), m_chooseProcedures(std::move(chooseProcedures)) {
    setObjectName(QStringLiteral("TfmGr"));
    setWindowTitle(u"Справочник типов вакцин"_s);
    resize(1000, 680);
    data::Dataset& types = dm.taGr();
    if (!types.isActive())
        types.open();
    setListDataset(types, {{u"NAME"_s, u"Наименование"_s, 260}, {u"INF_NAME"_s, u"Нозология"_s, 200}});
    setKeyField(u"CODE"_s);
    grid().groupBy({u"INF_NAME"_s});
    grid().setColumnVisible(u"INF_NAME"_s, false);

    // The list on the left, the type's record beside it, the two pages below.
    const int at = mainLayout()->indexOf(&grid());
    mainLayout()->removeWidget(&grid());
    auto* split = new QSplitter(Qt::Vertical, this);
    auto* upper = new QSplitter(Qt::Horizontal, split);
    upper->addWidget(&grid());
    upper->addWidget(recordPanel());
    // Stretch factor 1 on the grid gives it the extra width when the splitter grows.
    upper->setStretchFactor(0, 1);
    m_pages = new QStackedWidget(split);
    m_procedures = new forms::GroupGrid(m_pages);
    m_procedures->setObjectName(u"ProceduresGrid"_s);
    // Each procedure shows its minimum and maximum terms split into years, months, days and hours.
    m_procedures->setDataset(dm.taVacpr(), {{u"INF_NAME"_s, u"Наименование процедуры"_s, 240},
                                            {u"N_SOCR"_s, u"Прививка"_s, 100},
                                            {u"Y_1"_s, u"Мин. год"_s, 60},
                                            {u"M_1"_s, u"Мин. мес"_s, 60},
                                            {u"D_1"_s, u"Мин. дн"_s, 60},
                                            {u"H_1"_s, u"Мин. час"_s, 60},
                                            {u"Y_2"_s, u"Макс. год"_s, 60},
                                            {u"M_2"_s, u"Макс. мес"_s, 60},
                                            {u"D_2"_s, u"Макс. дн"_s, 60},
                                            {u"H_2"_s, u"Макс. час"_s, 60}});
    m_procedures->setBand(u"Процедуры: минимальные и максимальные сроки проведения"_s);
    m_drugs = new forms::GroupGrid(m_pages);
    m_drugs->setObjectName(u"DrugsGrid"_s);
    m_drugs->setDataset(dm.taVacmed(), {{u"DRUG_NAME"_s, u"Наименование"_s, 420},
                                        {u"CNTRY_RSN"_s, u"Страна"_s, 80},
                                        {u"INTER_RFN"_s, u"МНН"_s, 200},
                                        {u"GENT_RFN"_s, u"Торговое наименование"_s, 200}});
    m_drugs->groupBy({u"INTER_RFN"_s, u"GENT_RFN"_s});
    m_drugs->setColumnVisible(u"INTER_RFN"_s, false);
    m_drugs->setColumnVisible(u"GENT_RFN"_s, false);
    // The procedures are the stack's first page and the drugs its second.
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
    // The standard commands keep their handlers' places but take vaccine-type captions and the
    // handlers below.
    command(QString::fromLatin1(Insert))->setText(u"Новый тип вакцины"_s);
    command(QString::fromLatin1(Delete))->setText(u"Удалить вакцину"_s);
    command(QString::fromLatin1(Edit))->setText(u"Корректировка"_s);
    command(QString::fromLatin1(Locate))->setText(u"&1 - Поиск"_s);
    setHandler(QString::fromLatin1(Insert), [this] { newType(); });
    setHandler(QString::fromLatin1(Delete), [this] { deleteType(); });
    // Edit puts the current type into editing only when a row exists, but moves focus to the name
    // edit either way.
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
    // F3 and F4 add and remove links on the page shown. They are set both as the commands'
    // shortcuts and through bindKey.
    addCommand(
        u"AddPrBtn"_s, u"Добавить процедуры"_s, editing, [this] { addLinks(); }, QKeySequence(Qt::Key_F3));
    addCommand(
        u"DelPrBtn"_s, u"Удалить процедуры"_s, editing, [this] { removeLinks(); }, QKeySequence(Qt::Key_F4));
    bindKey(Qt::Key_F3, Qt::NoModifier, u"AddPrBtn"_s);
    bindKey(Qt::Key_F4, Qt::NoModifier, u"DelPrBtn"_s);
    const QString view = QString::fromUtf8(forms::menus::View);
    QAction* procs = addCommand(
        u"ProcPageBtn"_s, u"Процедуры"_s, view, [this] { showPage(Page::Procedures); },
        QKeySequence(Qt::Key_F1));
    QAction* meds = addCommand(
        u"DrugPageBtn"_s, u"Медикаменты"_s, view, [this] { showPage(Page::Drugs); },
        QKeySequence(Qt::Key_F2));
    bindKey(Qt::Key_F1, Qt::NoModifier, u"ProcPageBtn"_s);
    bindKey(Qt::Key_F2, Qt::NoModifier, u"DrugPageBtn"_s);
    // The action group makes the two page commands mutually exclusive checks. showPage checks the
    // one matching the page it shows.
    auto* pages = new QActionGroup(this);
    for (QAction* a : {procs, meds}) {
        a->setCheckable(true);
        pages->addAction(a);
    }
    placeOnBar(QString::fromUtf8(forms::toolbars::Navigator), {QString(), u"AddPrBtn"_s, u"DelPrBtn"_s});
    // The procedures page is shown first.
    showPage(Page::Procedures);
}

TfmGr::~TfmGr() {
    // The two link datasets are closed with the window. The type list itself is left open.
    dm().taVacpr().close();
    dm().taVacmed().close();
}

QWidget* TfmGr::recordPanel() {
    data::Dataset& types = dm().taGr();
    auto* box = new QGroupBox(u"Тип вакцины"_s, this);
    auto* form = new QFormLayout(box);
    // The code is shown read-only through DbText, so only the fields below can be edited.
    auto* code = new forms::DbText(box);
    code->setObjectName(u"CODEEDIT"_s);
    code->bind(types, u"CODE"_s);
    form->addRow(u"Код"_s, code);
    // The helpers capture box and form by reference, so they are only usable while this function
    // runs.
    auto text = [&](const char* field, const char* caption, bool upper) {
        auto* e = new forms::DbEdit(box);
        e->setObjectName(QString::fromUtf8(field) + u"EDIT"_s);
        e->setAccessibleName(QString::fromUtf8(caption));
        e->setUpperCase(upper);
        e->bind(types, QString::fromUtf8(field));
        form->addRow(QString::fromUtf8(caption), e);
        return e;
    };
    auto number = [&](const char* field, const char* caption) {
        auto* e = new forms::DbNumberEdit(box);
        e->setObjectName(QString::fromUtf8(field) + u"EDIT"_s);
        e->setAccessibleName(QString::fromUtf8(caption));
        e->bind(types, QString::fromUtf8(field));
        form->addRow(QString::fromUtf8(caption), e);
    };
    // Only the name is forced to upper case. Its edit is kept so the new-type and edit commands
    // can focus it.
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
    // Any page other than the drugs counts as the procedures.
    return m_pages->currentWidget() == m_drugs ? Page::Drugs : Page::Procedures;
}

void TfmGr::showPage(Page page) {
    // The cast gives both branches of the conditional one pointer type.
    m_pages->setCurrentWidget(page == Page::Drugs ? static_cast<QWidget*>(m_drugs) : m_procedures);
    command(page == Page::Drugs ? u"DrugPageBtn"_s : u"ProcPageBtn"_s)->setChecked(true);
}

void TfmGr::newType() {
    dm().taGr().insert();
    if (m_nameEdit)
        m_nameEdit->setFocus();
}

void TfmGr::deleteType() {
    data::Dataset& types = dm().taGr();
    // Nothing happens without a current type or when the user declines.
    if (types.currentRow() < 0 || !ui().ask(u"Удалить запись?"_s))
        return;
    types.remove();
}

void TfmGr::addLinks() {
    data::Dataset& types = dm().taGr();
    // Pending edits of the type are posted first, so links are added to a saved type. Without a
    // current type nothing is added.
    if (types.isEditing())
        types.post();
    if (types.currentRow() < 0)
        return;
    if (page() == Page::Drugs) {
        // The drug window runs for its whole selection. Afterwards the drug groups are expanded to
        // show the new links.
        chooseDrugs(dm(), ui(), this);
        m_drugs->expandAll();
        return;
    }
    // The type's code and whether it had a nosology are read before the chooser runs, because
    // regroupAfterProcedures needs the state from before the procedures were added.
    const QVariant code = types.value(u"CODE"_s);
    const bool hadNosology = !types.value(u"INF_NAME"_s).toString().trimmed().isEmpty();
    if (!m_chooseProcedures) {
        ui().error(u"Справочник прививок недоступен"_s);
        return;
    }
    m_chooseProcedures(this);
    regroupAfterProcedures(dm(), code, hadNosology);
    // The grid then follows the dataset's current row.
    grid().followDataset();
}

void TfmGr::removeLinks() {
    // Only the link of the page shown is removed, and only with a current link and the user's
    // consent.
    if (page() == Page::Drugs) {
        if (dm().taVacmed().currentRow() >= 0 && ui().ask(u"Удалить препарат?"_s))
            removeDrugLink(dm());
        return;
    }
    if (dm().taVacpr().currentRow() >= 0 && ui().ask(u"Удалить процедуру?"_s))
        removeProcedureLink(dm());
}

void showVaccineTypes(data::TdmS& dm, forms::Ui& ui, ProcedureChooser chooseProcedures, QWidget* parent) {
    // The chooser is moved into the window, which lives only for this call.
    TfmGr window(dm, ui, std::move(chooseProcedures), parent);
    ui.exec(window);
}

} // namespace reference
