// The one chooser: a titled, searchable list over a dataset. Typing in the search box moves to the
// first row that starts with the text in the search column; OK (or Enter, or a double click)
// chooses the current row, which stays the dataset's current row when the dialog closes. Closed
// without a choice, the dataset stands where it stood before.
#pragma once

#include "data/Dataset.h"
#include "forms/GridColumn.h"
#include "forms/Lookup.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QTableView;

namespace forms {

class DatasetModel;
class Ui;

class ChooserDialog : public QDialog {
    Q_OBJECT
public:
    ChooserDialog(data::Dataset& dataset, const QString& title, const GridColumns& columns,
                  const QString& searchField = {}, QWidget* parent = nullptr);
    // Over a lookup, standing on the row of `current` (when the lookup has it).
    ChooserDialog(const Lookup& lookup, const QVariant& current, QWidget* parent = nullptr);

    // Shows the chooser of a lookup through the Ui, standing on `current` and searching for
    // `typed`; the key chosen, or nothing when it was closed without a choice.
    static std::optional<QVariant> choose(Ui& ui, const Lookup& lookup, const QVariant& current,
                                          const QString& typed = {}, QWidget* parent = nullptr);

    void done(int result) override;

    QLineEdit* searchBox() const { return m_search; }
    QTableView* view() const { return m_view; }
    // Moves to the first row whose search field starts with `text`, ignoring case.
    bool search(const QString& text);
    // The chosen row's value of a field (after the dialog was accepted).
    QVariant chosen(const QString& field) const;

private:
    void syncFromDataset();
    data::Dataset& m_ds;
    DatasetModel* m_model;
    QLineEdit* m_search;
    QTableView* m_view;
    QString m_searchField;
    int m_startRow = -1;
};

} // namespace forms
