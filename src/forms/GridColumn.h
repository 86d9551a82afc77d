// One column of a list as a window declares it: the dataset field, the caption, the width, how
// the value is shown, and whether its group rows count their persons.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace forms {

struct GridColumn {
    enum class Show { Auto, Text, Number, Date, Check };
    QString field;
    QString caption; // empty: the field's name
    int width = 100; // in pixels
    Show show = Show::Auto;
    bool groupCount = false; // its group rows show "(Всего: 25 чел.)"
    bool visible = true;
    // A column the window works out for each dataset row instead of reading a field, and the
    // colour of its text (none: the grid's own).
    std::function<QVariant(int datasetRow)> value = {};
    std::function<QColor(int datasetRow)> colour = {};
};

using GridColumns = QList<GridColumn>;

} // namespace forms
