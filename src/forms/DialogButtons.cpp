/*
 * Builds a dialog's OK and cancel buttons into a given row and wires them to the dialog's accept
 * and reject. It returns both buttons so that a caller can change them further.
 */
#include "forms/DialogButtons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace forms {

OkCancel addOkCancel(QDialog& dialog, QBoxLayout& row) {
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("OKBtn"));
    // As the default button, OK also answers Enter in the dialog.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), &dialog);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    row.addWidget(ok);
    row.addWidget(cancel);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return {ok, cancel};
}

} // namespace forms
