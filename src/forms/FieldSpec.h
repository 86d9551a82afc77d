// One row of a record editor as a window declares it: the field, the kind of control, the
// caption, the width in characters, the lookup or chooser behind a key, and whether the control
// is read-only or takes letters in upper case. makeFieldControl builds the bound control a item
// describes, so that every editor gets the same controls for the same kinds.
#pragma once

#include "data/Dataset.h"
#include "forms/Lookup.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class QWidget;

namespace forms {

class DataControl;
class Ui;

struct FieldSpec {
    enum class Kind {
        Auto,    // by the field's type: date, number, check box for a bit, text otherwise
        Text,    // DbEdit
        Number,  // DbNumberEdit
        Date,    // DbDateEdit
        Check,   // DbCheckBox
        Lookup,  // DbLookupCombo over `lookup`
        Chooser, // DbChooserEdit over `lookup`
        Display, // DbText: shown, never edited
        Spin,    // DbSpinEdit within minimum..maximum
        Radio    // DbRadioGroup of `items`
    };
    QString field;
    Kind kind = Kind::Auto;
    QString caption = {}; // empty: the field's name
    int width = 20;       // characters
    Lookup lookup = {};
    bool readOnly = false;
    bool upperCase = false;
    int maxLength = 0;                          // text: 0 is no limit
    QString name = {};                          // the control's objectName; empty: FIELD + "EDIT"
    bool clearable = true;                      // a lookup or chooser the user may empty
    QList<QPair<QString, QVariant>> items = {}; // a radio group's (caption, value)
    int minimum = 0, maximum = 9999;            // a spin edit's range

    QString objectName() const { return name.isEmpty() ? field.toUpper() + QStringLiteral("EDIT") : name; }
    QString shownCaption() const { return caption.isEmpty() ? field : caption; }
};

using FieldSpecs = QList<FieldSpec>;

// Builds the control a item describes, bound to `field` of `dataset`, named and sized; `control`
// receives its data-control side (what the editor commits).
QWidget* makeFieldControl(const FieldSpec& item, data::Dataset& dataset, Ui& ui, QWidget* parent,
                          DataControl*& control);

// Makes a control read-only (or not) the way its kind allows: a line edit stays selectable.
void setControlReadOnly(QWidget* control, bool readOnly);
// Whether the editor commits this control: it is enabled and not read-only.
bool controlWritable(const QWidget* control);

} // namespace forms
