/*
 * Writes the chosen model columns to a worksheet: captions on row 0, each model row one sheet row
 * lower, numbers as numbers and the rest as the grid's text.
 */
#include "registry/GridExport.h"

#include "formats/Xls4Writer.h"

namespace registry {

bool exportGrid(const forms::DatasetModel& model, const QList<int>& columns, const QString& path,
                QString* error) {
    formats::Xls4Writer sheet;
    for (int i = 0; i < columns.size(); ++i) {
        const int c = columns.at(i);
        // The model width divided by 7, at least 4: 70 gives 10, 21 gives 4.
        sheet.setColumnWidth(i, std::max(4, model.columns().at(c).width / 7));
        sheet.addText(0, i, model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    }
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int i = 0; i < columns.size(); ++i) {
            const int c = columns.at(i);
            const QVariant raw = model.rawValue(row, c);
            if (raw.isNull())
                continue;
            // A cell counts as numeric when the model gives it a text alignment; its raw value
            // must also convert to double, else the shown text is written.
            const bool number = model.data(model.index(row, c), Qt::TextAlignmentRole).isValid();
            bool ok = false;
            const double v = raw.toDouble(&ok);
            if (number && ok)
                sheet.addNumber(row + 1, i, v);
            else
                sheet.addText(row + 1, i, model.text(row, c));
        }
    }
    return sheet.save(path, error);
}

} // namespace registry
