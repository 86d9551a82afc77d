// The chooser of a register entry: the entries the register search found, a search field that
// moves to the first name starting with what is typed; OK chooses the focused entry.
#pragma once

#include "data/Dataset.h"
#include "forms/TfmSingle.h"

class QLineEdit;
class QTableView;

namespace forms {
class DatasetModel;
}

namespace registry {

class TfmVybreestr : public forms::TfmSingle {
    Q_OBJECT
public:
    // Over the register search's result (quReestr), which the caller has run.
    explicit TfmVybreestr(data::Dataset& quReestr, QWidget* parent = nullptr);

    // The register entry's ID of the focused row; 0 when the list is empty.
    int chosenId() const;
    QTableView* list() const { return m_view; }
    QLineEdit* searchBox() const { return m_search; }

private:
    void searchTyped(const QString& text);
    data::Dataset& m_ds;
    forms::DatasetModel* m_model;
    QTableView* m_view;
    QLineEdit* m_search;
};

} // namespace registry
