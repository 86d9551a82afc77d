// A table model over a dataset: one row per dataset row, the columns a window declares. It
// follows every move, re-read, insert, delete and change of the dataset.
#pragma once

#include "data/Dataset.h"
#include "forms/GridColumn.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>

namespace forms {

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // With no columns given, every field of the dataset is a column (known once it is open).
    explicit DatasetModel(data::Dataset& dataset, GridColumns columns = {}, QObject* parent = nullptr);

    data::Dataset& dataset() const { return *m_ds; }
    const GridColumns& columns() const { return m_columns; }
    void setColumns(GridColumns columns);
    int columnOf(const QString& field) const; // -1 when not shown

    // The dataset column behind a model column (-1 when the dataset has no such field).
    int fieldColumn(int column) const;
    // The value as stored, for sorting and grouping.
    QVariant rawValue(int row, int column) const;
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void resetAll();
    void mapFields();
    GridColumn::Show showOf(int column) const;
    QPointer<data::Dataset> m_ds;
    GridColumns m_columns;
    bool m_allFields;
    QVector<int> m_fieldCol;
    int m_rows = 0;
    // The dataset row a model row shows: while an insert or removal is announced the dataset has
    // changed already and the model still shows the rows as they were.
    int datasetRow(int row) const;
    struct Announced {
        int change = 0; // 1 insert, -1 removal, 0 none
        int row = -1;
    } m_announced;
};

} // namespace forms
