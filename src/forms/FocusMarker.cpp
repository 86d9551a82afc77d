/*
 * Colours the focused data-entry control of a dialog. One object filters the dialog and each line
 * edit, spin box, combo box and text editor in it. The dialog's Show and ChildPolished events make
 * it look again for new controls. FocusIn and FocusOut on a control colour or restore the widget
 * that controlOf picks. m_saved keeps each widget's palette from before its first marking, so that
 * unmarking can restore it.
 */
#include "forms/FocusMarker.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace forms {

FocusMarker* FocusMarker::install(QWidget* dialog) {
    auto* m = new FocusMarker(dialog);
    dialog->installEventFilter(m);
    m->watchControls();
    return m;
}

FocusMarker::FocusMarker(QWidget* dialog) : QObject(dialog), m_dialog(dialog) {}

bool FocusMarker::isDataEntry(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w);
}

QWidget* FocusMarker::controlOf(QWidget* w) {
    QWidget* target = w;
    // Walks up to the window and keeps the outermost spin box or combo box found on the way, so a
    // combo box's inner line edit resolves to the combo box.
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p))
            target = p;
        if (p->isWindow())
            break;
    }
    return target;
}

void FocusMarker::watchControls() {
    const auto children = m_dialog->findChildren<QWidget*>();
    for (QWidget* w : children)
        if (isDataEntry(w))
            w->installEventFilter(this); // installing twice keeps one filter
}

void FocusMarker::mark(QWidget* w) {
    // The palette is saved only the first time, so a repeated focus-in never saves the marked
    // colours as the control's own. The entry is removed when the widget is destroyed.
    if (!m_saved.contains(w)) {
        m_saved.insert(w, w->palette());
        connect(w, &QObject::destroyed, this, [this, w] { m_saved.remove(w); });
    }
    // Starts from the saved palette, not the current one, so any other colours the widget had stay
    // as they were.
    QPalette p = m_saved.value(w);
    p.setColor(QPalette::Base, markColour());
    p.setColor(QPalette::Button, markColour());
    w->setPalette(p);
}

void FocusMarker::unmark(QWidget* w) {
    if (m_saved.contains(w))
        w->setPalette(m_saved.value(w));
}

bool FocusMarker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_dialog) {
        if (event->type() == QEvent::Show || event->type() == QEvent::ChildPolished)
            watchControls();
        return false;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return false;
    if (event->type() == QEvent::FocusIn)
        mark(controlOf(w));
    else if (event->type() == QEvent::FocusOut)
        unmark(controlOf(w));
    // Focus events are only watched, never consumed.
    return false;
}

} // namespace forms
