/*
 * Builds the record dialog and the data-aware controls used by the reference windows. Each control
 * is parented to the owner, named after its field, bound to its dataset field at once and left
 * hidden. A record dialog shows them later.
 */
#include "reference/Controls.h"

#include "forms/DbCheckBox.h"
#include "forms/DbEdit.h"
#include "forms/DbLookupCombo.h"
#include "forms/ListWindow.h"
#include "forms/Ui.h"

namespace reference {

int recordDialogTitled(forms::ListWindow& window, const QString& caption, forms::RecordDialog::Mode mode) {
    // The dialog works over the window's own list dataset and record fields and is parented to the
    // window. The function returns whatever ui().exec returns.
    forms::RecordDialog dialog(*window.listDataset(), window.recordFields(), window.ui(), mode, &window);
    dialog.setWindowTitle(caption);
    return window.ui().exec(dialog);
}

QWidget* lookupOf(data::Dataset& dataset, const QString& field, data::Dataset& lookup, const QString& key,
                  const forms::GridColumns& columns, bool clearable, QWidget* owner) {
    // The lookup is opened first, so the combo has rows to offer once it is bound.
    if (!lookup.isActive())
        lookup.open();
    auto* box = new forms::DbLookupCombo(owner);
    // The name is the upper-cased field plus "EDIT": a field "uch_id" gives "UCH_IDEDIT".
    box->setObjectName(field.toUpper() + QStringLiteral("EDIT"));
    box->bind(dataset, field);
    box->setLookup(lookup, key, columns);
    box->setClearable(clearable);
    box->hide();
    return box;
}

QWidget* upperEditOf(data::Dataset& dataset, const QString& field, QWidget* owner) {
    auto* edit = new forms::DbEdit(owner);
    edit->setObjectName(field.toUpper() + QStringLiteral("EDIT"));
    edit->bind(dataset, field);
    edit->setUpperCase(true);
    edit->hide();
    return edit;
}

QWidget* checkOf(data::Dataset& dataset, const QString& field, const QString& text, QWidget* owner) {
    auto* box = new forms::DbCheckBox(text, owner);
    box->setObjectName(field.toUpper() + QStringLiteral("EDIT"));
    box->bind(dataset, field);
    box->hide();
    return box;
}

} // namespace reference
