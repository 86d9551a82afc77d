// Marks the data-entry control that has the focus in a dialog: aqua while it has it, its own
// colour again when it loses it. One filter per dialog, not a handler per control.
#pragma once

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPalette>
#include <QPointer>

class QWidget;

namespace forms {

class FocusMarker : public QObject {
    Q_OBJECT
public:
    static QColor markColour() { return QColor(0, 255, 255); }

    // Installs itself on the dialog and on every data-entry control in it, now and whenever the
    // dialog is shown again or gets new controls. The marker is a child of the dialog.
    static FocusMarker* install(QWidget* dialog);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusMarker(QWidget* dialog);
    void watchControls();
    static bool isDataEntry(const QWidget* w);
    // The control to colour for a focus event on `w` (a spin box's or combo box's inner edit
    // colours the whole control).
    static QWidget* controlOf(QWidget* w);
    void mark(QWidget* w);
    void unmark(QWidget* w);

    QWidget* m_dialog;
    QHash<QWidget*, QPalette> m_saved;
};

} // namespace forms
