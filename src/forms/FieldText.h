// How a field's value reads on the screen and on paper: dates dd.MM.yyyy, numbers in the Russian
// form, check marks as "True"/"False" where a text is needed.
#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

namespace forms {

QString fieldText(const QVariant& value);
// A bit column (0/1, or a boolean) read as checked.
bool isChecked(const QVariant& value);

} // namespace forms
