/*
 * Presents a dataset as a flat table model. m_rows is the model's own row count and changes only
 * between the begin and end of a row or reset notification. Dataset signals are turned into
 * single-row inserts, removals and changes when the counts agree, and into a full reset when they
 * do not. While an insert or removal is being announced, m_announced makes datasetRow map model
 * rows to the dataset's already-changed rows. Columns come from the window or, when none are
 * given, from every field. Their dataset field indexes are cached in m_fieldCol and filled in late
 * if the dataset opens after mapping.
 */
#include "forms/DatasetModel.h"

#include "data/Dataset.h"
#include "forms/FieldText.h"

namespace forms {

DatasetModel::DatasetModel(data::Dataset& dataset, GridColumns columns, QObject* parent)
    : QAbstractTableModel(parent), m_ds(&dataset), m_columns(std::move(columns)),
      m_allFields(m_columns.isEmpty()) {
    mapFields();
    m_rows = m_ds->isActive() ? m_ds->recordCount() : 0;
    connect(m_ds, &data::Dataset::reread, this, &DatasetModel::resetAll);
    connect(m_ds, &data::Dataset::rowInserted, this, [this](int row) {
        // A single insert is trusted only when the dataset has exactly one row more and the row
        // lies within 0..m_rows. For example, with 5 rows, an insert at 5 (an append) is
        // announced, while one reported at 7 resets the model.
        if (m_ds->recordCount() != m_rows + 1 || row < 0 || row > m_rows)
            return resetAll();
        // The dataset holds the new row already; until the insert is announced the model shows
        // the rows as they were.
        m_announced = {1, row};
        // During beginInsertRows, an insert at 2 over 5 rows maps model rows 2..4 to dataset rows
        // 3..5, so attached views still read the old contents.
        beginInsertRows({}, row, row);
        m_rows = m_ds->recordCount();
        m_announced = {};
        endInsertRows();
    });
    connect(m_ds, &data::Dataset::rowRemoved, this, [this](int row) {
        // A removal must leave exactly one row fewer and name a row the model shows.
        if (m_ds->recordCount() != m_rows - 1 || row < 0 || row >= m_rows)
            return resetAll();
        // With row 2 of 5 being removed, model row 2 reads nothing (dataset row -1) and model rows
        // 3..4 read dataset rows 2..3.
        m_announced = {-1, row};
        beginRemoveRows({}, row, row);
        m_rows = m_ds->recordCount();
        m_announced = {};
        endRemoveRows();
    });
    connect(m_ds, &data::Dataset::rowChanged, this, [this](int row) {
        if (row >= 0 && row < m_rows)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(m_ds, &data::Dataset::fieldChanged, this, [this](const QString&) {
        // The changed field's name is not used; the whole current row is repainted.
        const int row = m_ds->currentRow();
        if (row >= 0 && row < m_rows)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(m_ds, &data::Dataset::stateChanged, this, [this](data::State) {
        // A cancelled insert or a closed dataset changes the row count without a row signal.
        const int rows = m_ds->isActive() ? m_ds->recordCount() : 0;
        if (rows != m_rows)
            resetAll();
    });
}

void DatasetModel::setColumns(GridColumns columns) {
    beginResetModel();
    m_columns = std::move(columns);
    m_allFields = m_columns.isEmpty();
    mapFields();
    endResetModel();
}

void DatasetModel::mapFields() {
    // All-fields mode rebuilds the columns from the dataset's field names, each captioned by its
    // own name; a closed dataset gives no columns.
    if (m_allFields) {
        m_columns.clear();
        if (m_ds->isActive())
            for (const QString& f : m_ds->fieldNames())
                m_columns.append(GridColumn{f, f});
    }
    m_fieldCol.clear();
    for (const GridColumn& c : m_columns)
        m_fieldCol.append(m_ds->isActive() ? m_ds->fieldIndex(c.field) : -1);
}

void DatasetModel::resetAll() {
    beginResetModel();
    mapFields();
    m_rows = m_ds->isActive() ? m_ds->recordCount() : 0;
    endResetModel();
}

int DatasetModel::columnOf(const QString& field) const {
    // Field names are matched ignoring case, and the first matching column wins.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DatasetModel::fieldColumn(int column) const {
    if (column < 0 || column >= m_fieldCol.size())
        return -1;
    // Fields become known when the dataset opens; a column declared before that maps late.
    if (m_fieldCol.at(column) < 0 && m_ds->isActive())
        const_cast<DatasetModel*>(this)->m_fieldCol[column] = m_ds->fieldIndex(m_columns.at(column).field);
    return m_fieldCol.at(column);
}

int DatasetModel::datasetRow(int row) const {
    if (m_announced.change > 0 && row >= m_announced.row)
        return row + 1;
    if (m_announced.change < 0 && row >= m_announced.row)
        return row == m_announced.row ? -1 : row - 1;
    return row;
}

QVariant DatasetModel::rawValue(int row, int column) const {
    // A column with its own value function is computed from the dataset row index and never reads
    // a field.
    if (column >= 0 && column < m_columns.size() && m_columns.at(column).value) {
        const int at = row < 0 || row >= m_rows ? -1 : datasetRow(row);
        return at < 0 ? QVariant() : m_columns.at(column).value(at);
    }
    const int f = fieldColumn(column);
    if (f < 0 || row < 0 || row >= m_rows)
        return {};
    const int at = datasetRow(row);
    return at < 0 ? QVariant() : m_ds->valueAt(at, f);
}

GridColumn::Show DatasetModel::showOf(int column) const {
    const GridColumn::Show s = m_columns.at(column).show;
    if (s != GridColumn::Show::Auto)
        return s;
    const int f = fieldColumn(column);
    // Auto resolves from the field's type: Int, LongLong and Double show as Number, QDate and
    // QDateTime as Date, Bool as Check, and anything else as Text, a column without a field
    // included.
    switch (f < 0 ? QMetaType::UnknownType : m_ds->fieldType(f)) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return GridColumn::Show::Number;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return GridColumn::Show::Date;
    case QMetaType::Bool:
        return GridColumn::Show::Check;
    default:
        return GridColumn::Show::Text;
    }
}

QString DatasetModel::text(int row, int column) const {
    const QVariant v = rawValue(row, column);
    if (showOf(column) == GridColumn::Show::Check)
        return isChecked(v) ? QStringLiteral("True") : QStringLiteral("False");
    if (showOf(column) == GridColumn::Show::Date && v.metaType().id() == QMetaType::QString)
        return fieldText(QVariant(QDate::fromString(v.toString().left(10), Qt::ISODate)));
    return fieldText(v);
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    const GridColumn::Show show = showOf(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // A Check column gives no display text, so the view draws only its check box from
        // CheckStateRole.
        return show == GridColumn::Show::Check ? QVariant() : QVariant(text(index.row(), index.column()));
    case Qt::EditRole:
        return rawValue(index.row(), index.column());
    case Qt::CheckStateRole:
        if (show == GridColumn::Show::Check)
            return isChecked(rawValue(index.row(), index.column())) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ForegroundRole:
        if (index.column() < m_columns.size() && m_columns.at(index.column()).colour) {
            const int at = datasetRow(index.row());
            const QColor c = at < 0 ? QColor() : m_columns.at(index.column()).colour(at);
            // An invalid colour from the column's function gives no foreground, and the view's
            // default colour is used.
            return c.isValid() ? QVariant(c) : QVariant();
        }
        return {};
    case Qt::TextAlignmentRole:
        if (show == GridColumn::Show::Number)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and out-of-range sections fall back to the base class; a column with no
    // caption shows its field name.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        const GridColumn& c = m_columns.at(section);
        return c.caption.isEmpty() ? c.field : c.caption;
    }
    return {};
}

} // namespace forms
