/*
 * Shows the organizations dataset as a table of codes and names and reports the ORG_ID of the row
 * the user settles on. The constructor opens the dataset if needed, moves its current row to the
 * given code and selects that row in the view. chosen() reads the view's current index and falls
 * back to the dataset's current row.
 */
#include "app/OrgPick.h"

#include "data/Dataset.h"
#include "forms/DatasetModel.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace app {

OrgPick::OrgPick(data::Dataset& organizations, const QVariant& current, QWidget* parent)
    : QDialog(parent), m_ds(organizations), m_list(new QTableView(this)) {
    setObjectName(QStringLiteral("OrgPick"));
    setWindowTitle(QStringLiteral("Выбор организации"));
    // Opened before locating, so that the current code is searched among loaded rows.
    if (!m_ds.isActive())
        m_ds.open();
    auto* model = new forms::DatasetModel(m_ds,
                                          {{QStringLiteral("ORG_ID"), QStringLiteral("Код"), 60},
                                           {QStringLiteral("ORG_NAME"), QStringLiteral("Наименование"), 360}},
                                          this);
    m_list->setObjectName(QStringLiteral("OrgList"));
    m_list->setAccessibleName(QStringLiteral("Организации"));
    m_list->setModel(model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->verticalHeader()->hide();
    m_list->setColumnWidth(0, 60);
    m_list->setColumnWidth(1, 360);
    m_list->setMinimumSize(460, 300);
    // A null or invalid code leaves the dataset's current row as it was; any other code is passed
    // to locate on ORG_ID.
    if (current.isValid() && !current.isNull())
        m_ds.locate(QStringLiteral("ORG_ID"), current);
    if (m_ds.currentRow() >= 0)
        m_list->selectRow(m_ds.currentRow());

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click accepts like OK, and the double-clicked row is then the view's current index.
    connect(m_list, &QTableView::doubleClicked, this, &QDialog::accept);

    auto* all = new QVBoxLayout(this);
    all->addWidget(m_list);
    all->addWidget(buttons);
}

QVariant OrgPick::chosen() const {
    const QModelIndex at = m_list->currentIndex();
    // Falls back to the dataset's current row; for an empty list that is -1, which gives the
    // invalid QVariant below.
    const int row = at.isValid() ? at.row() : m_ds.currentRow();
    const int col = m_ds.fieldIndex(QStringLiteral("ORG_ID"));
    if (row < 0 || col < 0 || row >= m_ds.recordCount())
        return {};
    return m_ds.valueAt(row, col);
}

} // namespace app
