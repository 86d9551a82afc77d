/*
 * Answers the Lookup's questions from its dataset: which field stands for a key, the order of the
 * listed columns, and a key's row, field value and shown text. valueOf and textOf both go through
 * rowOf, which scans the rows one by one, so each call costs up to recordCount comparisons. None
 * of these opens the dataset; rowOf gives -1 on a closed one, so open() has to come first.
 */
#include "forms/Lookup.h"

#include "data/FieldValues.h"
#include "forms/FieldText.h"

namespace forms {

QString Lookup::shownField() const {
    // The fallback order is the display field, then the first column's field, then the key field
    // itself.
    if (!displayField.isEmpty())
        return displayField;
    return columns.isEmpty() ? keyField : columns.first().field;
}

GridColumns Lookup::listColumns() const {
    const QString shown = shownField();
    GridColumns cols;
    for (const GridColumn& c : columns)
        if (c.field.compare(shown, Qt::CaseInsensitive) == 0)
            cols.prepend(c);
        else
            cols.append(c);
    // With no columns at all, one column of the shown field is made, titled by the lookup's title
    // or the field name, 240 wide.
    if (cols.isEmpty())
        cols.append(GridColumn{shown, title.isEmpty() ? shown : title, 240});
    return cols;
}

void Lookup::open() const {
    if (dataset && !dataset->isActive())
        dataset->open();
}

int Lookup::rowOf(const QVariant& key) const {
    // An invalid or null key returns before any scan, so an empty field never matches a row.
    if (!dataset || !dataset->isActive() || !key.isValid() || key.isNull())
        return -1;
    const int k = dataset->fieldIndex(keyField);
    // A key field the dataset lacks gives k = -1, which ends the loop at once; otherwise the first
    // matching row wins.
    for (int r = 0; k >= 0 && r < dataset->recordCount(); ++r)
        if (data::fields::same(dataset->valueAt(r, k), key))
            return r;
    return -1;
}

QVariant Lookup::valueOf(const QVariant& key, const QString& field) const {
    const int r = rowOf(key);
    const int f = dataset ? dataset->fieldIndex(field) : -1;
    // An invalid QVariant comes back when the key has no row or the field is not in the dataset.
    return r >= 0 && f >= 0 ? dataset->valueAt(r, f) : QVariant();
}

QString Lookup::textOf(const QVariant& key) const {
    return fieldText(valueOf(key, shownField())).trimmed();
}

} // namespace forms
