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

namespace reference {

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}
} // namespace

TfmDrug::TfmDrug(data::TdmS& dm, forms::Ui& ui, QWidget* parent) : forms::TfmDBsingleDev(dm, ui, parent) {
    setObjectName(QStringLiteral("TfmDrug"));
    setWindowTitle(s("Справочник медикаментов"));
    setWindowState(windowState() | Qt::WindowMaximized);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(6, 4, 6, 4);
    auto* label = new QLabel(s("Поиск медикаментов:"), this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(s("SearchEdit"));
    m_search->setAccessibleName(s("Поиск медикаментов"));
    label->setBuddy(m_search);
    m_go = new QToolButton(this);
    m_go->setObjectName(s("SearchBtn"));
    m_go->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_go->setToolTip(s("Нажмите клавишу Enter для поиска"));
    m_go->setAccessibleName(s("Поиск"));
    row->addWidget(label);
    row->addWidget(m_search, 1);
    row->addWidget(m_go);
    topArea()->addLayout(row);
    connect(m_go, &QToolButton::clicked, this, [this] { search(); });

    data::Dataset& drugs = dm.taDrug();
    setListDataset(drugs, {{s("DRUG_NAME"), s("Полное наименование"), 360},
                           {s("INVALID"), s("Снят"), 50, forms::GridColumn::Show::Check},
                           {s("FIRM_RFN"), s("Производитель"), 180},
                           {s("CNTRY_RFN"), s("Страна"), 100},
                           {s("NAME"), s("Краткое наименование"), 160},
                           {s("TRADE_RFN"), s("Торговое наименование"), 160},
                           {s("INTER_RFN"), s("МНН"), 200},
                           {s("GENT_RFN"), s("Общеуп. торговое наименование"), 200}});
    setKeyField(s("DRUG_ID"));
    grid().groupBy({s("INTER_RFN"), s("GENT_RFN")});
    grid().setColumnVisible(s("INTER_RFN"), false);
    grid().setColumnVisible(s("GENT_RFN"), false);
    grid().view()->setSelectionMode(QAbstractItemView::ExtendedSelection);

    // A search window: no editing menu, no editing keys.
    using namespace forms::commands;
    if (QMenu* editing = menu(QString::fromUtf8(forms::menus::Editing)))
        editing->menuAction()->setVisible(false);
    for (const char* c : {Insert, Delete, Edit, Post, Cancel, Refresh})
        command(QString::fromLatin1(c))->setVisible(false);
    unbindKey(Qt::Key_Insert, Qt::NoModifier);
    unbindKey(Qt::Key_Delete, Qt::ControlModifier);
    unbindKey(Qt::Key_Return, Qt::NoModifier);
    setDoubleClickCommand({});
    addChooseCommand(s("Выбор медикаментов"), {});
    m_search->setFocus();
}

TfmDrug::~TfmDrug() {
    dm().taDrug().close();
}

void TfmDrug::search() {
    if (significantCharacters(m_search->text()) < 3) {
        ui().message(shortSearchMessage());
        return;
    }
    if (!guarded([this] { searchDrugs(dm(), m_search->text()); }))
        return;
    grid().expandAll();
    grid().view()->setFocus();
}

void TfmDrug::chooseForVaccineType() {
    addChooseCommand(s("Выбор медикаментов"), [this] {
        QList<int> drugs;
        data::Dataset& d = dm().taDrug();
        const int id = d.fieldIndex(s("DRUG_ID"));
        for (int row : grid().selectedSourceRows())
            drugs << d.valueAt(row, id).toInt();
        linkDrugs(dm(), drugs);
    });
    enableChoose();
}

bool TfmDrug::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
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
    window.chooseForVaccineType();
    ui.exec(window);
}

} // namespace reference
