/*
 * Keeps a control in step with one field of a dataset. bind connects the dataset's move, re-read,
 * state, row and field signals to showAgain, which calls the control's show callback unless the
 * link is itself writing. write and beginEdit raise m_writing around their dataset calls, so the
 * control does not redraw from its own echo. value, fieldType and canWrite check for a bound
 * dataset and a known field before each dataset call.
 */
#include "forms/FieldLink.h"

#include "data/Dataset.h"

#include <QWidget>

namespace forms {

FieldLink::FieldLink(QWidget* control, std::function<void()> show)
    : QObject(control), m_control(control), m_show(std::move(show)) {}

void FieldLink::bind(data::Dataset* dataset, const QString& field) {
    // Rebinding first drops every connection from the old dataset to this link, so a control never
    // answers two datasets.
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = dataset;
    m_field = field;
    if (m_ds) {
        connect(m_ds, &data::Dataset::currentRowChanged, this, &FieldLink::showAgain);
        connect(m_ds, &data::Dataset::reread, this, &FieldLink::showAgain);
        connect(m_ds, &data::Dataset::stateChanged, this, &FieldLink::showAgain);
        connect(m_ds, &data::Dataset::rowChanged, this, [this](int row) {
            // While the row is edited, each field says itself when it changes; showing the whole
            // row again would wipe what the user is still typing into another control.
            if (m_ds && row == m_ds->currentRow() && !m_ds->isEditing())
                showAgain();
        });
        connect(m_ds, &data::Dataset::fieldChanged, this, [this](const QString& f) {
            // An empty field name counts as a change of every field, and names match ignoring
            // case.
            if (f.compare(m_field, Qt::CaseInsensitive) == 0 || f.isEmpty())
                showAgain();
        });
    }
    // Shows the new binding's value at once, or an empty value when bound to nothing.
    showAgain();
}

void FieldLink::showAgain() {
    if (!m_writing)
        m_show();
}

QVariant FieldLink::value() const {
    if (!m_ds || !m_ds->isActive() || m_ds->currentRow() < 0 || !m_ds->hasField(m_field))
        return {};
    return m_ds->value(m_field);
}

QMetaType::Type FieldLink::fieldType() const {
    if (!m_ds || !m_ds->hasField(m_field))
        return QMetaType::UnknownType;
    return m_ds->fieldType(m_ds->fieldIndex(m_field));
}

// While the dataset is editing, writing is allowed even when its current row is negative.
bool FieldLink::canWrite() const {
    return m_ds && m_ds->isActive() && !m_ds->isReadOnly() && m_ds->hasField(m_field) &&
           (m_ds->currentRow() >= 0 || m_ds->isEditing());
}

void FieldLink::beginEdit() {
    if (canWrite() && !m_ds->isEditing()) {
        m_writing = true;
        // The flag is cleared on an exception too, before the exception is passed on, so later
        // signals still reach the control.
        try {
            m_ds->edit();
        } catch (...) {
            m_writing = false;
            throw;
        }
        m_writing = false;
    }
}

void FieldLink::write(const QVariant& v) {
    if (!canWrite())
        return;
    const QVariant old = value();
    // Equal means both null, or both non-null and equal. Writing null over null, or 5 over 5, does
    // nothing and does not start editing.
    if (old.isNull() == v.isNull() && (v.isNull() || old == v))
        return;
    m_writing = true;
    try {
        if (!m_ds->isEditing())
            m_ds->edit();
        m_ds->setValue(m_field, v);
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
}

void nameControl(QWidget* control, const QString& objectName, const QString& label) {
    control->setObjectName(objectName);
    control->setAccessibleName(label);
}

} // namespace forms
