// Tables over memory and over an open dataset.
#include "report/DataTable.h"

#include "data/Dataset.h"

namespace report {

// A linear search that ignores letter case; when two columns share a name the first one wins, and
// -1 means no column matches.
int MemoryTable::columnIndex(const QString& name) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DatasetTable::rowCount() const {
    // A dataset that is not active counts as having no rows, so a report over a closed dataset
    // runs over zero rows.
    return m_ds.isActive() ? m_ds.recordCount() : 0;
}

QStringList DatasetTable::columnNames() const {
    return m_ds.fieldNames();
}

int DatasetTable::columnIndex(const QString& name) const {
    return m_ds.fieldIndex(name);
}

QVariant DatasetTable::value(int row, int column) const {
    return m_ds.valueAt(row, column);
}

} // namespace report
