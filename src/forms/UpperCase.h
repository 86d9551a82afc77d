// Letters typed into a line edit are raised to capitals as they come ("Ёлкин" becomes "ЁЛКИН"),
// the cursor staying where it was: names, series and letter indexes are kept so.
#pragma once

#include <QString>

class QLineEdit;

namespace forms {

// From now on, every edit the user makes to `edit` is raised to capitals.
void typeInCapitals(QLineEdit& edit);
// Raises what the user just typed, if anything is not in capitals; true when it changed the text.
bool raiseTyped(QLineEdit& edit, const QString& typed);

} // namespace forms
