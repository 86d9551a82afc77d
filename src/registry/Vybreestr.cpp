// The chooser of a register entry for the takeover.
#include "registry/Vybreestr.h"

#include "forms/DatasetModel.h"
#include "forms/UpperCase.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace registry {

TfmVybreestr::TfmVybreestr(data::Dataset& quReestr, QWidget* parent)
    : forms::TfmSingle(parent), m_ds(quReestr) {
    setObjectName(QStringLiteral("Vybreestrf"));
    setWindowTitle(QStringLiteral("Выбор пациента из БД ФОМС"));
    auto* layout = new QVBoxLayout(clientPanel());
    layout->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(clientPanel());
    m_search->setObjectName(QStringLiteral("SearchEdit"));
    layout->addWidget(new QLabel(QStringLiteral("Поиск"), clientPanel()));
    layout->addWidget(m_search);

    using Show = forms::GridColumn::Show;
    // Column widths are counted in average character widths; with a width of 7 pixels, for
    // example, the name column is 280 pixels.
    const int ch = fontMetrics().averageCharWidth();
    forms::GridColumns cols{
        {QStringLiteral("FIO"), QStringLiteral("Ф.И.О."), 40 * ch, Show::Text, false, true},
        {QStringLiteral("DATE"), QStringLiteral("Дата рож."), 12 * ch, Show::Date, false, true},
        {QStringLiteral("NUMBER"), QStringLiteral("№ полиса"), 10 * ch, Show::Number, false, true},
        {QStringLiteral("ADDRESS"), QStringLiteral("Адрес"), 50 * ch, Show::Text, false, true}};
    m_model = new forms::DatasetModel(quReestr, cols, this);
    m_view = new QTableView(clientPanel());
    m_view->setObjectName(QStringLiteral("Grid"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    int width = 0;
    for (int i = 0; i < cols.size(); ++i) {
        m_view->setColumnWidth(i, cols.at(i).width);
        width += cols.at(i).width;
    }
    // The minimum width is the columns' total plus 40, capped at 1000. The columns make 112
    // characters, so at 7 pixels a character that is 784 + 40 = 824.
    m_view->setMinimumSize(std::min(width + 40, 1000), 300);
    layout->addWidget(m_view);
    // The first entry gets focus, so OK pressed at once chooses it instead of giving 0.
    if (m_model->rowCount() > 0)
        m_view->setCurrentIndex(m_model->index(0, 0));

    // What is typed is taken in capitals, as the register keeps its names.
    connect(m_search, &QLineEdit::textEdited, this, &TfmVybreestr::searchTyped);
    // A double click accepts the dialog with the clicked row focused.
    connect(m_view, &QTableView::doubleClicked, this, &QDialog::accept);
}

// The first row whose name (column 0) starts with the typed text, ignoring case, gets focus; when
// no row matches, focus stays where it was. An empty box matches the first row.
void TfmVybreestr::searchTyped(const QString& text) {
    forms::raiseTyped(*m_search, text);
    const QString upper = text.toUpper();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->text(row, 0).toUpper().startsWith(upper)) {
            m_view->setCurrentIndex(m_model->index(row, 0));
            return;
        }
    }
}

// Model row and dataset row are taken as the same index. The result is 0 when nothing is focused,
// the list is empty, or the dataset has no ID column.
int TfmVybreestr::chosenId() const {
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid() || m_model->rowCount() == 0)
        return 0;
    const int id = m_ds.fieldIndex(QStringLiteral("ID"));
    return id < 0 ? 0 : m_ds.valueAt(current.row(), id).toInt();
}

} // namespace registry
