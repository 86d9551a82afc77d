// The rows a report runs over: a dataset's result (frDS and the form's own datasets) seen as a
// read-only table of named columns.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace data {
class Dataset;
}

namespace report {

class DataTable {
public:
    virtual ~DataTable() = default;
    virtual int rowCount() const = 0;
    virtual QStringList columnNames() const = 0;
    virtual int columnIndex(const QString& name) const = 0; // any letter case; -1 when none
    virtual QVariant value(int row, int column) const = 0;
};

// Rows kept in memory: what tests, the card's variables and small computed tables use.
class MemoryTable : public DataTable {
public:
    explicit MemoryTable(QStringList columns = {}) : m_columns(std::move(columns)) {}
    void addRow(QVariantList row) { m_rows.append(std::move(row)); }
    int rowCount() const override { return int(m_rows.size()); }
    QStringList columnNames() const override { return m_columns; }
    int columnIndex(const QString& name) const override;
    QVariant value(int row, int column) const override { return m_rows.value(row).value(column); }

private:
    QStringList m_columns;
    QVector<QVariantList> m_rows;
};

// An open dataset's rows as they stand; the dataset must stay open while the report is built.
class DatasetTable : public DataTable {
public:
    explicit DatasetTable(const data::Dataset& dataset) : m_ds(dataset) {}
    int rowCount() const override;
    QStringList columnNames() const override;
    int columnIndex(const QString& name) const override;
    QVariant value(int row, int column) const override;

private:
    const data::Dataset& m_ds;
};

} // namespace report
