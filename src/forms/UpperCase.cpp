/*
 * Raises to capitals what the user types into a line edit.
 */
#include "forms/UpperCase.h"

#include <QLineEdit>

namespace forms {

bool raiseTyped(QLineEdit& edit, const QString& typed) {
    const QString upper = typed.toUpper();
    // setText does not emit textEdited, so raising never triggers itself; "ab" with the cursor at
    // 2 becomes "AB", cursor still at 2.
    if (upper == typed)
        return false;
    const int pos = edit.cursorPosition();
    edit.setText(upper);
    edit.setCursorPosition(pos);
    return true;
}

void typeInCapitals(QLineEdit& edit) {
    QObject::connect(&edit, &QLineEdit::textEdited, &edit,
                     [&edit](const QString& typed) { raiseTyped(edit, typed); });
}

} // namespace forms
