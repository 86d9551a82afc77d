// The column set-up of the patient list: one line per grid column with its caption and whether
// it is shown; ticking or clearing shows or hides the column at once. Nothing is kept.
#pragma once

#include "forms/GridColumn.h"

#include <QDialog>
#include <functional>

class QTableWidget;

namespace registry {

class TfmColumnSetup : public QDialog {
    Q_OBJECT
public:
    // `show` is called with the column's field and its new visibility.
    TfmColumnSetup(const forms::GridColumns& columns, std::function<void(const QString&, bool)> show,
                   QWidget* parent = nullptr);
    QTableWidget* table() const { return m_table; }

private:
    QTableWidget* m_table;
};

} // namespace registry
