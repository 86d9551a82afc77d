/*
 * A combo box whose drop-down is a table over a dataset. setDataset builds the model and view from
 * the column list, and the box then stands for the code field's value in the current row. code()
 * reads that value through the row index, setCode finds the row by a linear scan in rowOf, and key
 * handling turns typing into a search of the open list.
 */
#include "app/CityChooser.h"

#include "data/Dataset.h"
#include "forms/DatasetModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

namespace app {

CityChooser::CityChooser(const QString& title, forms::GridColumns columns, const QString& codeField,
                         QWidget* parent)
    : QComboBox(parent), m_title(title), m_columns(std::move(columns)), m_codeField(codeField) {
    setEditable(false);
    setToolTip(title);
    setAccessibleDescription(title);
    // activated fires only on a user's pick, and setCode goes through setCurrentIndex, so setCode
    // never emits chosen.
    connect(this, &QComboBox::activated, this, [this](int) { emit chosen(code()); });
}

void CityChooser::setDataset(data::Dataset& dataset) {
    m_ds = &dataset;
    // Widths are given in characters, as the lists of the address book count them.
    const int charWidth = fontMetrics().averageCharWidth();
    forms::GridColumns shown = m_columns;
    for (forms::GridColumn& c : shown)
        c.width = c.width * charWidth + 8;
    auto* model = new forms::DatasetModel(dataset, shown, this);
    auto* view = new QTableView(this);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(false);
    view->setWindowTitle(m_title);
    view->setAccessibleName(m_title);
    setModel(model);
    setView(view);
    setModelColumn(0);
    int total = 0;
    for (int i = 0; i < shown.size(); ++i) {
        view->setColumnWidth(i, shown.at(i).width);
        total += shown.at(i).width;
    }
    view->setMinimumWidth(total + 24);
    // No row is shown until setCode names one.
    setCurrentIndex(-1);
}

int CityChooser::rowOf(const QString& code) const {
    // No dataset, an empty code, a closed dataset or a missing code column each give -1, which
    // setCode turns into an empty box. Otherwise the first matching row wins.
    if (!m_ds || code.isEmpty() || !m_ds->isActive())
        return -1;
    const int col = m_ds->fieldIndex(m_codeField);
    if (col < 0)
        return -1;
    for (int r = 0; r < m_ds->recordCount(); ++r)
        if (m_ds->valueAt(r, col).toString() == code)
            return r;
    return -1;
}

QString CityChooser::code() const {
    const int row = currentIndex();
    // An index past the last record gives an empty code rather than a read out of range.
    if (!m_ds || row < 0 || !m_ds->isActive() || row >= m_ds->recordCount())
        return {};
    const int col = m_ds->fieldIndex(m_codeField);
    return col < 0 ? QString() : m_ds->valueAt(row, col).toString();
}

void CityChooser::setCode(const QString& code) {
    setCurrentIndex(rowOf(code));
}

void CityChooser::showPopup() {
    QComboBox::showPopup();
    if (auto* table = qobject_cast<QTableView*>(view()))
        table->horizontalHeader()->show();
}

void CityChooser::keyPressEvent(QKeyEvent* event) {
    // Deleting would leave the owner without a code: the keys that clear are ignored.
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        event->accept();
        return;
    }
    // Typing opens the list and searches it by the first column.
    const QString typed = event->text();
    // Ctrl combinations and non-printable keys go on to the base class.
    if (!typed.isEmpty() && typed.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier)) {
        showPopup();
        view()->keyboardSearch(typed);
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace app
