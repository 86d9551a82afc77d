// What a field's lookup is: the dataset of choices, its key field, the columns a drop-down or a
// chooser lists, the field whose text stands for a key, and the chooser's title. The drop-down
// lookup, the chooser dialog and the chooser edit all take one of these.
#pragma once

#include "data/Dataset.h"
#include "forms/GridColumn.h"

#include <QPointer>
#include <QString>
#include <QVariant>

namespace forms {

struct Lookup {
    QPointer<data::Dataset> dataset = {};
    QString keyField = {};
    GridColumns columns = {};  // in the order listed; none: the display field alone
    QString displayField = {}; // empty: the first column's field
    QString title = {};        // the chooser's caption
    QString searchField = {};  // what typing searches; empty: the display field

    bool isSet() const { return dataset && !keyField.isEmpty(); }
    QString shownField() const;
    QString searchedField() const { return searchField.isEmpty() ? shownField() : searchField; }
    // The columns with the shown field first.
    GridColumns listColumns() const;
    // Opens the dataset when it is closed.
    void open() const;
    // The row holding this key; -1 when none does (or the key is empty).
    int rowOf(const QVariant& key) const;
    // The shown text of a key; empty when the lookup has no such row.
    QString textOf(const QVariant& key) const;
    // A field's value in the row of this key; invalid when there is none.
    QVariant valueOf(const QVariant& key, const QString& field) const;
};

} // namespace forms
