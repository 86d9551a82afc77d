// The column set-up of the patient list.
#include "registry/ColumnSetup.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace registry {

// Fills a two-column table, caption and visibility tick, one row per grid column, and reports each
// tick change through show.
TfmColumnSetup::TfmColumnSetup(const forms::GridColumns& columns,
                               std::function<void(const QString&, bool)> show, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TfmColumnSetup"));
    setWindowTitle(QStringLiteral("Настройка колонок"));
    auto* layout = new QVBoxLayout(this);
    m_table = new QTableWidget(int(columns.size()), 2, this);
    m_table->setObjectName(QStringLiteral("Columns"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Поле"), QStringLiteral("Видим")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int i = 0; i < columns.size(); ++i) {
        auto* caption = new QTableWidgetItem(columns.at(i).caption);
        // The caption cell can't be edited or selected; it carries the column's field under
        // Qt::UserRole so the tick handler can name the column.
        caption->setFlags(Qt::ItemIsEnabled);
        caption->setData(Qt::UserRole, columns.at(i).field);
        auto* visible = new QTableWidgetItem;
        visible->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        visible->setCheckState(columns.at(i).visible ? Qt::Checked : Qt::Unchecked);
        m_table->setItem(i, 0, caption);
        m_table->setItem(i, 1, visible);
    }
    // Connected only after the table is filled, so setting the starting tick states calls show for
    // none of them; changes in the caption column are ignored.
    connect(m_table, &QTableWidget::itemChanged, this, [this, show](QTableWidgetItem* item) {
        if (item->column() != 1)
            return;
        show(m_table->item(item->row(), 0)->data(Qt::UserRole).toString(), item->checkState() == Qt::Checked);
    });
    layout->addWidget(m_table);
    resize(360, 480);
    // Centres the dialog on the primary screen's free area; without a primary screen it keeps its
    // default place.
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}

} // namespace registry
