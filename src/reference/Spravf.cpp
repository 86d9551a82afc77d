// The catalogue of reference books "Общие справочники".
#include "reference/Spravf.h"

#include "forms/DatasetModel.h"
#include "forms/Ui.h"
#include "reference/Admf.h"
#include "reference/Catalogue.h"
#include "reference/Drugf.h"
#include "reference/Orgf.h"
#include "reference/Otvf.h"
#include "reference/Sovminf.h"
#include "reference/Sprf.h"
#include "reference/Sserf.h"
#include "reference/Svozrf.h"
#include "reference/Uchf.h"
#include "reference/Uchsf.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace reference {

TfmSprav::TfmSprav(data::TdmS& dm, forms::Ui& ui, OtherRooms rooms, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_ui(ui), m_rooms(std::move(rooms)), m_list(new QTableView(this)) {
    setObjectName(QStringLiteral("TfmSprav"));
    setWindowTitle(u"Общие справочники"_s);
    resize(520, 480);
    data::Dataset& books = dm.taCoder();
    // The catalogue's only visible column is the book name.
    auto* model = new forms::DatasetModel(books, {{u"NAME_COD"_s, u"Название справочника"_s, 440}}, this);
    m_list->setObjectName(u"Grid"_s);
    m_list->setAccessibleName(u"Справочники"_s);
    m_list->setModel(model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: teal; color: yellow; }"));
    connect(m_list, &QTableView::doubleClicked, this, [this] { openCurrent(); });
    // Moving the selection moves the catalogue dataset's current row, so the dataset and
    // openCurrent read the same book.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [&books](const QModelIndex& at) {
                if (at.isValid())
                    books.setCurrentRow(at.row());
            });
    // The view starts on the row the dataset already stands on; with no current row nothing is
    // selected.
    if (books.currentRow() >= 0)
        m_list->selectRow(books.currentRow());

    auto* view = new QPushButton(u"Просмотр - (Enter)"_s, this);
    view->setObjectName(u"BrowseBtn"_s);
    view->setDefault(true);
    auto* print = new QPushButton(u"Печать - (F9)"_s, this);
    print->setObjectName(u"PrintBtn"_s);
    print->setToolTip(u"Печать справочника"_s);
    auto* exit = new QPushButton(u"Выход - (Esc)"_s, this);
    exit->setObjectName(u"ExitBtn"_s);
    connect(view, &QPushButton::clicked, this, [this] { openCurrent(); });
    // Exit closes the dialog through reject.
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(view);
    buttons->addWidget(print);
    buttons->addStretch(1);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    m_list->setFocus();
}

void TfmSprav::openCurrent() {
    data::Dataset& books = m_dm.taCoder();
    // The view's current row wins. Without one the dataset's own row is used, and with neither
    // nothing opens.
    const QModelIndex at = m_list->currentIndex();
    if (at.isValid())
        books.setCurrentRow(at.row());
    if (books.currentRow() < 0)
        return;
    // The number is SCOD_COD as an int, so a non-numeric value gives 0. The name is NAME_COD with
    // its padding trimmed.
    openBook(books.value(u"SCOD_COD"_s).toInt(), books.value(u"NAME_COD"_s).toString().trimmed());
}

void TfmSprav::openBook(int number, const QString& name) {
    // Each book window is opened with this dialog as its parent, and the whole dispatch runs
    // inside m_ui.guarded.
    m_ui.guarded([&] {
        switch (bookFor(number)) {
        case Book::Territories:
            showTerritories(m_dm, m_ui, this);
            break;
        case Book::Organizations:
            showOrganizations(m_dm, m_ui, this);
            break;
        case Book::AgeGroups:
            showAgeGroups(m_dm, m_ui, this);
            break;
        case Book::Calendar:
            // Calendar and work places come from the program through OtherRooms; an empty function
            // opens nothing.
            if (m_rooms.calendar)
                m_rooms.calendar(this);
            break;
        case Book::Reasons:
            showReasons(m_dm, m_ui, this);
            break;
        case Book::Series:
            showSeries(m_dm, m_ui, this);
            break;
        case Book::Compatible:
            showCompatible(m_dm, m_ui, this);
            break;
        case Book::Drugs:
            showDrugs(m_dm, m_ui, this);
            break;
        case Book::Sites:
            showSites(m_dm, m_ui, this);
            break;
        case Book::SiteStreets:
            showSiteStreets(m_dm, m_ui, this);
            break;
        case Book::WorkPlaces:
            if (m_rooms.workPlaces)
                m_rooms.workPlaces(this);
            break;
        case Book::CodeList:
            // Every book mapped to CodeList shares the generic list window and is told apart by
            // its number and name.
            showCodeList(m_dm, m_ui, number, name, this);
            break;
        // A number that bookFor maps to None opens nothing.
        case Book::None:
            break;
        }
    });
}

void TfmSprav::keyPressEvent(QKeyEvent* event) {
    // Return and the keypad Enter open the current book and are not passed on, so QDialog never
    // handles these keys itself.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openCurrent();
        return;
    }
    if (event->key() == Qt::Key_F9)
        return; // printing the catalogue has nothing to print yet
    QDialog::keyPressEvent(event);
}

void showCatalogue(data::TdmS& dm, forms::Ui& ui, int level, OtherRooms rooms, QWidget* parent) {
    // The catalogue is opened on its level before the window is built, as the constructor
    // requires.
    openCatalogue(dm, level);
    // The room callbacks move on into the window, which lives on the stack until exec returns.
    TfmSprav window(dm, ui, std::move(rooms), parent);
    ui.exec(window);
}

} // namespace reference
