// The drugs "Справочник медикаментов".
#include "reference/Drugf.h"

#include "forms/GroupGrid.h"
#include "forms/Ui.h"
#include "reference/DrugSearch.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace reference {

// The window opens maximized, with a search row above the drug grid.
TfmDrug::TfmDrug(data::TdmS& dm, forms::Ui& ui, QWidget* parent) : forms::TfmDBsingleDev(dm, ui, parent) {
    setObjectName(QStringLiteral("TfmDrug"));
    setWindowTitle(u"Справочник медикаментов"_s);
    setWindowState(windowState() | Qt::WindowMaximized);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(6, 4, 6, 4);
    auto* label = new QLabel(u"Поиск медикаментов:"_s, this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(u"SearchEdit"_s);
    m_search->setAccessibleName(u"Поиск медикаментов"_s);
    label->setBuddy(m_search);
    m_go = new QToolButton(this);
    m_go->setObjectName(u"SearchBtn"_s);
    m_go->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_go->setToolTip(u"Нажмите клавишу Enter для поиска"_s);
    m_go->setAccessibleName(u"Поиск"_s);
    row->addWidget(label);
    row->addWidget(m_search, 1);
    row->addWidget(m_go);
    topArea()->addLayout(row);
    // The button runs the same search as pressing Enter in the box.
    connect(m_go, &QToolButton::clicked, this, [this] { search(); });

    data::Dataset& drugs = dm.taDrug();
    setListDataset(drugs, {{u"DRUG_NAME"_s, u"Полное наименование"_s, 360},
                           {u"INVALID"_s, u"Снят"_s, 50, forms::GridColumn::Show::Check},
                           {u"FIRM_RFN"_s, u"Производитель"_s, 180},
                           {u"CNTRY_RFN"_s, u"Страна"_s, 100},
                           {u"NAME"_s, u"Краткое наименование"_s, 160},
                           {u"TRADE_RFN"_s, u"Торговое наименование"_s, 160},
                           {u"INTER_RFN"_s, u"МНН"_s, 200},
                           {u"GENT_RFN"_s, u"Общеуп. торговое наименование"_s, 200}});
    setKeyField(u"DRUG_ID"_s);
    // The grid groups by INTER_RFN and then GENT_RFN. Both columns are hidden, so those names show
    // only through the grouping.
    grid().groupBy({u"INTER_RFN"_s, u"GENT_RFN"_s});
    grid().setColumnVisible(u"INTER_RFN"_s, false);
    grid().setColumnVisible(u"GENT_RFN"_s, false);
    // Extended selection lets several drugs be chosen at once for linking.
    grid().view()->setSelectionMode(QAbstractItemView::ExtendedSelection);

    // A search window: no editing menu, no editing keys.
    using namespace forms::commands;
    // The editing menu is hidden only when the window has one.
    if (QMenu* editing = menu(QString::fromUtf8(forms::menus::Editing)))
        editing->menuAction()->setVisible(false);
    for (const char* c : {Insert, Delete, Edit, Post, Cancel, Refresh})
        command(QString::fromLatin1(c))->setVisible(false);
    // The Insert, Ctrl+Delete and plain Return key bindings are removed, and a double click runs
    // no command.
    unbindKey(Qt::Key_Insert, Qt::NoModifier);
    unbindKey(Qt::Key_Delete, Qt::ControlModifier);
    unbindKey(Qt::Key_Return, Qt::NoModifier);
    setDoubleClickCommand({});
    // The choose command starts with no action; chooseForVaccineType calls addChooseCommand again
    // with the linking action and then enables it.
    addChooseCommand(u"Выбор медикаментов"_s, {});
    m_search->setFocus();
}

TfmDrug::~TfmDrug() {
    // The drug dataset is closed, so its search result does not outlive the window.
    dm().taDrug().close();
}

void TfmDrug::search() {
    // The length is checked here as well, so a short text shows the message directly instead of
    // raising the Refusal that searchDrugs throws.
    if (significantCharacters(m_search->text()) < 3) {
        ui().message(shortSearchMessage());
        return;
    }
    // When the guarded search fails, the grid is neither expanded nor focused.
    if (!guarded([this] { searchDrugs(dm(), m_search->text()); }))
        return;
    grid().expandAll();
    grid().view()->setFocus();
}

void TfmDrug::chooseForVaccineType() {
    // The DRUG_ID of each selected row is read by source row, because the grid shows groups and
    // not dataset rows. linkDrugs then skips drugs that are already linked.
    addChooseCommand(u"Выбор медикаментов"_s, [this] {
        QList<int> drugs;
        data::Dataset& d = dm().taDrug();
        const int id = d.fieldIndex(u"DRUG_ID"_s);
        for (int row : grid().selectedSourceRows())
            drugs << d.valueAt(row, id).toInt();
        linkDrugs(dm(), drugs);
    });
    enableChoose();
}

bool TfmDrug::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Return or Enter in the search box runs the search. A plain Space in the grid moves back
        // to the box with its text selected for retyping. Both keys are consumed.
        if (watched == m_search && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            search();
            return true;
        }
        if (watched == grid().view() && key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            m_search->setFocus();
            m_search->selectAll();
            return true;
        }
    }
    return forms::TfmDBsingleDev::eventFilter(watched, event);
}

void showDrugs(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    TfmDrug window(dm, ui, parent);
    ui.exec(window);
}

void chooseDrugs(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    TfmDrug window(dm, ui, parent);
    // Selection mode is set before the window runs.
    window.chooseForVaccineType();
    ui.exec(window);
}

} // namespace reference
