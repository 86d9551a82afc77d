/*
 * Builds the modal dialog shell with a fixed border: a vertical layout holds the client panel
 * above a bottom frame with OK and Cancel pushed to the right. The dialog is centred on its
 * owner's window each time it is shown.
 */
#include "forms/TfmSingle.h"

#include "forms/DialogButtons.h"
#include "forms/FocusMarker.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace forms {

TfmSingle::TfmSingle(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmSingle"));
    setModal(true);
    // A fixed dialog border: no resizing, no maximising.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    // SetFixedSize makes the dialog take its contents' size hint, so it cannot be resized and it
    // grows as controls are added to the client panel.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("ClientPanel"));
    layout->addWidget(m_client, 1);

    m_bottom = new QFrame(this);
    m_bottom->setObjectName(QStringLiteral("BottomPanel"));
    m_bottom->setFrameShape(QFrame::NoFrame);
    auto* buttons = new QHBoxLayout(m_bottom);
    buttons->setContentsMargins(0, 4, 0, 0);
    // The stretch pushes OK and Cancel to the right edge.
    buttons->addStretch(1);
    const OkCancel pair = addOkCancel(*this, *buttons);
    m_ok = pair.ok;
    m_cancel = pair.cancel;
    layout->addWidget(m_bottom);
    FocusMarker::install(this);
}

void TfmSingle::showEvent(QShowEvent* event) {
    // This runs after the base showEvent, on every show. When neither an owner nor a screen gives
    // a valid rectangle, the dialog stays where it is.
    QDialog::showEvent(event);
    // Centred on the main window (the owner), or on the screen when there is none.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = owner ? owner->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
    if (area.isValid()) {
        QRect r = frameGeometry();
        r.moveCenter(area.center());
        move(r.topLeft());
    }
}

} // namespace forms
