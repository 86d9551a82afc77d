// One column of a list as a window declares it: the dataset field, the caption, the width, how
// the value is shown, and whether its group rows count their persons.
#pragma once

#include <QList>
#include <QString>

namespace forms {

struct GridColumn {
    enum class Show { Auto, Text, Number, Date, Check };
    QString field;
    QString caption; // empty: the field's name
    int width = 100; // in pixels
    Show show = Show::Auto;
    bool groupCount = false; // its group rows show "(Всего: 25 чел.)"
    bool visible = true;
};

using GridColumns = QList<GridColumn>;

} // namespace forms
