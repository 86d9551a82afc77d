// The OK and "Отмена" pair that closes every data-entry dialog, so that they look, are named and
// answer alike (tests find them as OKBtn and CancelBtn).
#pragma once

class QBoxLayout;
class QDialog;
class QPushButton;

namespace forms {

struct OkCancel {
    QPushButton* ok;
    QPushButton* cancel;
};

// Adds the pair at the end of `row`, OK the default button; OK accepts the dialog and "Отмена"
// rejects it (through the dialog's own accept and reject).
OkCancel addOkCancel(QDialog& dialog, QBoxLayout& row);

} // namespace forms
