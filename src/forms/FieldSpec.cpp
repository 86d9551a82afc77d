/*
 * Turns a FieldSpec into a bound data-aware control. makeFieldControl picks the kind, from the
 * field's type when it is Auto, creates the control and binds it to the dataset field. It reports
 * the control's DataControl side through the out parameter, then names and sizes it and makes it
 * read-only when asked. setControlReadOnly and controlWritable test the kinds in the same order
 * (line edit, chooser, spin box, anything else by its enabled state), so a control made read-only
 * by one reads as not writable by the other.
 */
#include "forms/FieldSpec.h"

#include "forms/DbCheckBox.h"
#include "forms/DbChooserEdit.h"
#include "forms/DbDateEdit.h"
#include "forms/DbEdit.h"
#include "forms/DbLookupCombo.h"
#include "forms/DbNumberEdit.h"
#include "forms/DbRadioGroup.h"
#include "forms/DbSpinEdit.h"
#include "forms/DbText.h"

#include <QFontMetrics>

namespace forms {

namespace {

// A field the dataset lacks is treated as text, and any type not listed below also yields Text.
FieldSpec::Kind kindOfType(const data::Dataset& ds, const QString& field) {
    const int f = ds.fieldIndex(field);
    switch (f >= 0 ? ds.fieldType(f) : QMetaType::QString) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return FieldSpec::Kind::Date;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Short:
        return FieldSpec::Kind::Number;
    case QMetaType::Bool:
        return FieldSpec::Kind::Check;
    default:
        return FieldSpec::Kind::Text;
    }
}

// Binds the control, stores it as the caller's DataControl and returns it with its own type, so
// each case assigns the widget in one expression.
template <class Control>
Control* bound(Control* c, data::Dataset& ds, const QString& field, DataControl*& out) {
    c->bind(ds, field);
    out = c;
    return c;
}

} // namespace

QWidget* makeFieldControl(const FieldSpec& item, data::Dataset& ds, Ui& ui, QWidget* parent,
                          DataControl*& control) {
    // Cleared first, so the Display kind, which is not passed through bound, leaves the caller
    // with no control to commit.
    control = nullptr;
    QWidget* w = nullptr;
    const FieldSpec::Kind kind = item.kind == FieldSpec::Kind::Auto ? kindOfType(ds, item.field) : item.kind;
    switch (kind) {
    // kindOfType never returns Auto; it is listed with Text so that the switch covers every kind.
    case FieldSpec::Kind::Auto:
    case FieldSpec::Kind::Text: {
        auto* e = new DbEdit(parent);
        e->setUpperCase(item.upperCase);
        if (item.maxLength > 0)
            e->setMaxLength(item.maxLength);
        w = bound(e, ds, item.field, control);
        break;
    }
    case FieldSpec::Kind::Number:
        w = bound(new DbNumberEdit(parent), ds, item.field, control);
        break;
    case FieldSpec::Kind::Date:
        w = bound(new DbDateEdit(parent), ds, item.field, control);
        break;
    case FieldSpec::Kind::Check:
        w = bound(new DbCheckBox(item.shownCaption(), parent), ds, item.field, control);
        break;
    case FieldSpec::Kind::Lookup: {
        auto* b = new DbLookupCombo(parent);
        // The lookup is opened before use, and the combo gets its source only when the lookup has
        // a dataset after that.
        item.lookup.open();
        if (item.lookup.dataset)
            b->setLookup(*item.lookup.dataset, item.lookup.keyField, item.lookup.columns,
                         item.lookup.displayField);
        b->setClearable(item.clearable);
        w = bound(b, ds, item.field, control);
        break;
    }
    case FieldSpec::Kind::Chooser: {
        auto* c = new DbChooserEdit(ui, parent);
        item.lookup.open();
        c->setLookup(item.lookup);
        c->setClearable(item.clearable);
        w = bound(c, ds, item.field, control);
        break;
    }
    case FieldSpec::Kind::Display: {
        auto* t = new DbText(parent);
        t->bind(ds, item.field);
        // A display control takes no focus, so tabbing passes over it.
        t->setFocusPolicy(Qt::NoFocus);
        w = t;
        break;
    }
    case FieldSpec::Kind::Spin: {
        auto* s = new DbSpinEdit(parent);
        s->setRange(item.minimum - 1, item.maximum);
        w = bound(s, ds, item.field, control);
        break;
    }
    case FieldSpec::Kind::Radio:
        w = bound(new DbRadioGroup(item.shownCaption(), item.items, parent), ds, item.field, control);
        break;
    }
    w->setObjectName(item.objectName());
    w->setAccessibleName(item.shownCaption());
    // The width is counted in widths of the digit 0 in the control's own font. For example, width
    // 20 at 7 pixels per digit gives 20*7+12 = 152 pixels, and widths under 4 count as 4.
    const int charWidth = QFontMetrics(w->font()).horizontalAdvance(QLatin1Char('0'));
    // Check boxes and radio groups get no minimum width here, so their captions decide their size.
    if (kind != FieldSpec::Kind::Check && kind != FieldSpec::Kind::Radio)
        w->setMinimumWidth(std::max(4, item.width) * charWidth + 12);
    if (item.readOnly)
        setControlReadOnly(w, true);
    return w;
}

// Line edits, choosers and spin boxes keep their focus and text selection when read-only; every
// other control is disabled instead.
void setControlReadOnly(QWidget* w, bool readOnly) {
    if (auto* line = qobject_cast<QLineEdit*>(w))
        line->setReadOnly(readOnly);
    else if (auto* chooser = qobject_cast<DbChooserEdit*>(w))
        chooser->setReadOnly(readOnly);
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        spin->setReadOnly(readOnly);
    else
        w->setEnabled(!readOnly);
}

// A disabled control is never writable, and for kinds without a read-only flag, being enabled is
// enough.
bool controlWritable(const QWidget* w) {
    if (!w || !w->isEnabled())
        return false;
    if (auto* line = qobject_cast<const QLineEdit*>(w))
        return !line->isReadOnly();
    if (auto* chooser = qobject_cast<const DbChooserEdit*>(w))
        return !chooser->isReadOnly();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return !spin->isReadOnly();
    return true;
}

} // namespace forms
