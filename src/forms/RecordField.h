// One entry of a record dialog's field list: the field, the edit's width in characters, the
// caption beside it, whether it is only shown, and the window's own control for it (a lookup, a
// list of fixed items, an upper-case edit) when the plain edit will not do.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace forms {

struct RecordField {
    QString field = {};
    int width = 20; // characters
    QString caption = {};
    bool readOnly = false;
    QPointer<QWidget> control = {}; // the window's own control, already bound to the field; or none
};

using RecordFields = QList<RecordField>;

} // namespace forms
