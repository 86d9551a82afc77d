/*
 * Shows a dataset as a read-only, single-selection table under a search box, and keeps the table's
 * current row and the dataset's current row in step both ways. A change of row in the view moves
 * the dataset unless the dataset is editing. A move of the dataset moves the view through
 * syncFromDataset. The lookup constructor opens the lookup's dataset before the model is built,
 * then stands on the row of the given key. choose runs the dialog through the Ui and reads the key
 * field of the dataset's current row. done puts the dataset back on its starting row when the
 * dialog ends without OK.
 */
#include "forms/ChooserDialog.h"

#include "forms/DatasetModel.h"
#include "forms/FieldText.h"
#include "forms/Ui.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace forms {

ChooserDialog::ChooserDialog(data::Dataset& dataset, const QString& title, const GridColumns& columns,
                             const QString& searchField, QWidget* parent)
    : QDialog(parent), m_ds(dataset), m_startRow(dataset.isActive() ? dataset.currentRow() : -1) {
    setObjectName(QStringLiteral("ChooserDialog"));
    setWindowTitle(title);
    resize(520, 420);
    auto* layout = new QVBoxLayout(this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("SearchBox"));
    auto* label = new QLabel(QStringLiteral("Поиск:"), this);
    label->setBuddy(m_search);
    layout->addWidget(label);
    layout->addWidget(m_search);
    m_model = new DatasetModel(dataset, columns, this);
    // With no search field given, the first column's field is searched; with no columns either,
    // the field stays empty.
    m_searchField = searchField.isEmpty() && !m_model->columns().isEmpty() ? m_model->columns().first().field
                                                                           : searchField;
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("ChooserList"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: #008080; color: yellow; }"));
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_view->setColumnWidth(c, m_model->columns().at(c).width);
    layout->addWidget(m_view, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_view, &QTableView::doubleClicked, this, &QDialog::accept);
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& t) { search(t); });
    // The row check keeps the two directions from chasing each other: a dataset move sets the
    // view's index, which fires this again on the row the dataset already stands on.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && !m_ds.isEditing() && m_ds.currentRow() != current.row())
                    m_ds.setCurrentRow(current.row());
            });
    connect(&m_ds, &data::Dataset::currentRowChanged, this, &ChooserDialog::syncFromDataset);
    // The view starts on whatever row the dataset stood on when the dialog was built.
    syncFromDataset();
    m_search->setFocus();
}

namespace {
// Runs inside the delegating constructor's initializer list, so the dataset is open before the
// DatasetModel reads its fields and row count; a lookup with no dataset throws std::logic_error.
data::Dataset& openedLookup(const Lookup& lookup) {
    if (!lookup.dataset)
        throw std::logic_error("a chooser without a lookup dataset");
    lookup.open();
    return *lookup.dataset;
}
} // namespace

ChooserDialog::ChooserDialog(const Lookup& lookup, const QVariant& current, QWidget* parent)
    : ChooserDialog(openedLookup(lookup), lookup.title, lookup.listColumns(), lookup.searchedField(),
                    parent) {
    // A negative row means the key was not found, and the dataset keeps the row it already had.
    const int row = lookup.rowOf(current);
    if (row >= 0 && !m_ds.isEditing())
        m_ds.setCurrentRow(row);
    syncFromDataset();
}

std::optional<QVariant> ChooserDialog::choose(Ui& ui, const Lookup& lookup, const QVariant& current,
                                              const QString& typed, QWidget* parent) {
    ChooserDialog dialog(lookup, current, parent);
    // setText does not emit textEdited, so the search is run by hand to move to the typed text.
    if (!typed.isEmpty()) {
        dialog.searchBox()->setText(typed);
        dialog.search(typed);
    }
    if (ui.exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    const QVariant key = dialog.chosen(lookup.keyField);
    // Even after OK, no key comes back when the dataset is closed or has no current row.
    if (!key.isValid())
        return std::nullopt;
    return key;
}

// Every way of closing passes through here: OK, Cancel, Escape and a double click. The start row
// is restored only if it still exists and the dataset is not editing.
void ChooserDialog::done(int result) {
    // Closed without a choice, the list stands where it stood.
    if (result != QDialog::Accepted && m_ds.isActive() && !m_ds.isEditing() && m_startRow >= 0 &&
        m_startRow < m_ds.recordCount())
        m_ds.setCurrentRow(m_startRow);
    QDialog::done(result);
}

void ChooserDialog::syncFromDataset() {
    const int row = m_ds.isActive() ? m_ds.currentRow() : -1;
    if (row >= 0 && m_view->currentIndex().row() != row)
        m_view->setCurrentIndex(m_model->index(row, std::max(0, m_view->currentIndex().column())));
}

// Scans from the top and stops at the first prefix match. For example, "ab" finds "Abcd" before
// "abx" when "Abcd" comes first. Moving the view's index also moves the dataset through the
// currentRowChanged connection. It returns false for empty text or a search field not among the
// columns.
bool ChooserDialog::search(const QString& text) {
    const int column = m_model->columnOf(m_searchField);
    if (column < 0 || text.isEmpty())
        return false;
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->text(r, column).startsWith(text, Qt::CaseInsensitive)) {
            m_view->setCurrentIndex(m_model->index(r, column));
            return true;
        }
    return false;
}

QVariant ChooserDialog::chosen(const QString& field) const {
    // The dataset's current row is read, not the view's selection. The two agree because every
    // view move is passed on to the dataset.
    return m_ds.isActive() && m_ds.currentRow() >= 0 ? m_ds.value(field) : QVariant();
}

} // namespace forms
