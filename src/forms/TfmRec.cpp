/*
 * Builds a record editor over a dataset's current record. Controls made from field specs, or
 * placed by hand, are registered as entries and laid out in a form that is made on first use. On
 * OK the entries are committed one by one and the record is posted under the Ui's guard. done()
 * decides what happens to the record on every close.
 */
#include "forms/TfmRec.h"

#include "forms/FieldLink.h"
#include "forms/Ui.h"

#include <QFormLayout>
#include <QLabel>

namespace forms {

TfmRec::TfmRec(QWidget* parent) : TfmSingle(parent) {
    setObjectName(QStringLiteral("TfmRec"));
    setWindowTitle(defaultCaption());
}

TfmRec::TfmRec(data::Dataset& dataset, Ui& ui, QWidget* parent) : TfmRec(parent) {
    m_ds = &dataset;
    m_ui = &ui;
}

QFormLayout* TfmRec::form() {
    if (!m_form) {
        m_form = new QFormLayout(clientPanel());
        m_form->setContentsMargins(0, 0, 0, 0);
        m_form->setLabelAlignment(Qt::AlignLeft);
    }
    return m_form;
}

QWidget* TfmRec::make(const FieldSpec& item) {
    // Only the constructor that takes a dataset and a Ui can make fields; the parent-only frame
    // throws here.
    if (!m_ds || !m_ui)
        throw std::logic_error("a record editor without a dataset");
    DataControl* control = nullptr;
    QWidget* w = makeFieldControl(item, *m_ds, *m_ui, clientPanel(), control);
    // Controls made after setViewOnly(true) start read-only as well.
    if (m_viewOnly)
        setControlReadOnly(w, true);
    m_entries.append({item.field, w, control});
    return w;
}

void TfmRec::addFields(const FieldSpecs& specs) {
    for (const FieldSpec& item : specs) {
        QWidget* w = make(item);
        // A check box or a radio group carries its own caption.
        const bool captioned = item.kind == FieldSpec::Kind::Check || item.kind == FieldSpec::Kind::Radio ||
                               (item.kind == FieldSpec::Kind::Auto && m_ds->hasField(item.field) &&
                                m_ds->fieldType(m_ds->fieldIndex(item.field)) == QMetaType::Bool);
        // Check boxes, radio groups and Auto fields over a Bool column get no separate label; the
        // widget then spans the whole form row.
        addRow(captioned ? QString() : item.shownCaption(), w);
    }
}

void TfmRec::addRow(const QString& caption, QWidget* widget) {
    if (caption.isEmpty()) {
        form()->addRow(widget);
        return;
    }
    auto* label = new QLabel(caption, clientPanel());
    label->setBuddy(widget);
    form()->addRow(label, widget);
}

void TfmRec::addRow(const QString& caption, QLayout* layout) {
    if (caption.isEmpty())
        form()->addRow(layout);
    else
        form()->addRow(caption, layout);
}

void TfmRec::addControl(QWidget* widget, DataControl* control, const QString& boundTo) {
    QString field = boundTo;
    // When no name is given, the field of a FieldLink that is a direct child of the widget is
    // used. Failing that, the entry's field name stays empty.
    if (field.isEmpty() && widget)
        if (auto* link = widget->findChild<FieldLink*>(QString(), Qt::FindDirectChildrenOnly))
            field = link->field();
    m_entries.append({field, widget, control});
    if (m_viewOnly && widget)
        setControlReadOnly(widget, true);
}

QWidget* TfmRec::control(const QString& field) const {
    // The comparison ignores letter case, and the first registered entry for the field wins.
    for (const Entry& e : m_entries)
        if (e.field.compare(field, Qt::CaseInsensitive) == 0)
            return e.widget;
    return nullptr;
}

void TfmRec::setViewOnly(bool viewOnly) {
    m_viewOnly = viewOnly;
    for (const Entry& e : m_entries)
        if (e.widget)
            setControlReadOnly(e.widget, viewOnly);
}

bool TfmRec::save() {
    // Without a record, or in view-only mode, there is nothing to write, so closing succeeds.
    if (!m_ds || !m_ui || m_viewOnly)
        return true;
    bool saved = false;
    const bool ran = m_ui->guarded([&] {
        for (const Entry& e : m_entries) {
            if (!e.control || !controlWritable(e.widget))
                continue;
            const QString problem = e.control->commit();
            // The first refused value stops the save: its message is shown, its control gets the
            // focus, and nothing is posted.
            if (!problem.isEmpty()) {
                m_ui->error(problem);
                e.widget->setFocus();
                return;
            }
        }
        if (!checkRecord())
            return;
        // On failure the editor stays open with what was typed, so nothing is lost.
        if (m_ds->isEditing())
            m_ds->post();
        saved = true;
        recordSaved();
    });
    // saved is set only after checkRecord has passed and any post has returned. A refused value, a
    // false checkRecord or a failed post therefore all give false.
    return ran && saved;
}

void TfmRec::done(int result) {
    if (m_ds) {
        // Whatever closes the editor, the record is left posted or cancelled, never half-edited.
        if (result == Accepted) {
            // A failed save returns before the base done(), so the dialog stays open.
            if (!save())
                return;
        } else if (m_ds->isEditing() && !m_viewOnly) {
            try {
                // A failing cancel is ignored, so that the dialog still closes.
                m_ds->cancel();
            } catch (const std::exception&) {
            }
        }
    }
    TfmSingle::done(result);
}

} // namespace forms
