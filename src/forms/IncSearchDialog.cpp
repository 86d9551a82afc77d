/*
 * Builds a small dialog over a GroupGrid with a combo box of the grid's visible columns and a line
 * edit. Every change to the text asks the grid to search incrementally in the chosen column. Each
 * combo item carries its model column as item data, and search reads it back through currentData.
 * A failed search turns the typed text red, and a hit or an empty text clears the colour.
 */
#include "forms/IncSearchDialog.h"

#include "forms/GroupGrid.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace forms {

IncSearchDialog::IncSearchDialog(GroupGrid& grid, QWidget* parent) : QDialog(parent), m_grid(grid) {
    setObjectName(QStringLiteral("IncSearchDialog"));
    setWindowTitle(QStringLiteral("Пошаговый поиск"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_column = new QComboBox(this);
    m_column->setObjectName(QStringLiteral("SearchColumn"));
    if (const DatasetModel* model = grid.datasetModel()) {
        // Only columns not hidden in the view are offered, so the item positions and the model
        // columns can differ: with column 1 hidden, the items carry 0 and 2.
        for (int c = 0; c < model->columnCount(); ++c)
            if (!grid.view()->isColumnHidden(c))
                m_column->addItem(model->headerData(c, Qt::Horizontal).toString(), c);
        const int current = grid.view()->currentIndex().column();
        // Preselects the column of the view's current cell. When there is no current index (column
        // -1) or that column is hidden, findData returns -1 and the combo keeps its first item.
        const int at = m_column->findData(current);
        if (at >= 0)
            m_column->setCurrentIndex(at);
    }
    form->addRow(QStringLiteral("Поле:"), m_column);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("SearchText"));
    form->addRow(QStringLiteral("Искать:"), m_text);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));
    layout->addWidget(buttons);
    // The Close button's rejected signal is routed to accept, so closing the dialog reports
    // Accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    connect(m_text, &QLineEdit::textChanged, this, &IncSearchDialog::search);
}

void IncSearchDialog::search() {
    // Empty text is never searched and clears the red. Otherwise the text turns red only when
    // searchIncrementally returns false.
    if (!m_text->text().isEmpty() &&
        !m_grid.searchIncrementally(m_text->text(), m_column->currentData().toInt()))
        m_text->setStyleSheet(QStringLiteral("color: red;"));
    else
        m_text->setStyleSheet({});
}

} // namespace forms
