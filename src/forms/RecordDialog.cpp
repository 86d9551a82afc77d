/*
 * Builds a record dialog on the TfmRec base from a list of RecordField entries. A field without
 * its own control gets a plain edit through addFields. A field with a control borrows the window's
 * widget: the widget is moved into the client panel and its old parent is recorded. The destructor
 * hides each borrowed widget and hands it back to that parent, so the window keeps its control.
 * View mode is switched on only after every row exists.
 */
#include "forms/RecordDialog.h"

#include "forms/FieldLink.h"
#include "forms/FieldSpec.h"

#include <QLabel>

namespace forms {

RecordDialog::RecordDialog(data::Dataset& dataset, const RecordFields& fields, Ui& ui, Mode mode,
                           QWidget* parent)
    : TfmRec(dataset, ui, parent), m_mode(mode) {
    setObjectName(QStringLiteral("RecordDialog"));
    setWindowTitle(defaultCaption());
    // The width of "0" serves as one character: 20 characters at 7 pixels give 20 * 7 + 12 = 152
    // pixels minimum.
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (const RecordField& rf : fields) {
        const QString caption = rf.caption.isEmpty() ? rf.field : rf.caption;
        if (!rf.control) {
            // A missing caption falls back to the field name here and for borrowed controls.
            addFields({{.field = rf.field, .caption = caption, .width = rf.width, .readOnly = rf.readOnly}});
            continue;
        }
        // The window's own control stands in for the plain edit while the dialog is open.
        QWidget* w = rf.control;
        // The old parent is recorded before setParent, since that call replaces it.
        m_lent.append(Lent{w, w->parentWidget()});
        w->setParent(clientPanel());
        w->show();
        if (w->objectName().isEmpty())
            w->setObjectName(rf.field.toUpper() + QStringLiteral("EDIT"));
        // Widths below 4 characters are raised to 4.
        w->setMinimumWidth(std::max(4, rf.width) * charWidth + 12);
        w->setAccessibleName(caption);
        // The cast yields nullptr for a widget that is not a DataControl; the widget is registered
        // under the field either way.
        addControl(w, dynamic_cast<DataControl*>(w), rf.field);
        if (rf.readOnly)
            setControlReadOnly(w, true);
        addRow(caption, w);
    }
    // This runs last so that view-only also covers the borrowed controls added above.
    if (mode == Mode::View)
        setViewOnly(true);
}

RecordDialog::~RecordDialog() {
    giveBackControls();
}

void RecordDialog::giveBackControls() {
    for (Lent& l : m_lent) {
        // The QPointers become null if the control or its former parent has been destroyed; such
        // entries are skipped.
        if (l.ownerParent && l.control) {
            // Hiding first keeps the control from showing up in its old parent before the window
            // lays it out again.
            l.control->hide();
            l.control->setParent(l.ownerParent);
        }
    }
    m_lent.clear();
}

} // namespace forms
