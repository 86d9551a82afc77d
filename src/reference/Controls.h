// The few data-aware controls the reference windows place in their record dialogs themselves: a
// drop-down lookup of a code, an upper-case name edit, a check box. Each is bound at once and
// hidden until a record dialog shows it.
#pragma once

#include "data/Dataset.h"
#include "forms/GridColumn.h"
#include "forms/RecordDialog.h"

class QWidget;

namespace forms {
class ListWindow;
}

namespace reference {

// The window's generic record dialog under a caption of the book's own, whatever command opened
// it ("Ввод/изменение записи").
int recordDialogTitled(forms::ListWindow& window, const QString& caption, forms::RecordDialog::Mode mode);

// A lookup of `field` among the rows of `lookup` by `key`; it lists `columns`, opens on typing and
// may be cleared only when `clearable`. The lookup dataset is opened when it is not.
QWidget* lookupOf(data::Dataset& dataset, const QString& field, data::Dataset& lookup, const QString& key,
                  const forms::GridColumns& columns, bool clearable, QWidget* owner);
QWidget* upperEditOf(data::Dataset& dataset, const QString& field, QWidget* owner);
QWidget* checkOf(data::Dataset& dataset, const QString& field, const QString& text, QWidget* owner);

} // namespace reference
