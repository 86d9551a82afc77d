/*
 * Turns a GroupGrid into a report::TableReport. The title and band come first, then columns taken
 * from the view's header in visual order with hidden ones skipped. The rows come from a recursive
 * walk of the group model, and the grid's footer text closes the report. Without a dataset model
 * or a group model, only the title and band are filled.
 */
#include "forms/ListPrint.h"

#include "forms/GroupGrid.h"

#include <QHeaderView>

namespace forms {

report::TableReport listReport(const GroupGrid& grid, const QString& title) {
    report::TableReport r;
    r.title = title;
    r.band = grid.band();
    const DatasetModel* model = grid.datasetModel();
    const GroupModel* groups = grid.groupModel();
    if (!model || !groups)
        return r;
    const QTreeView* view = grid.view();
    // Columns in the order the header shows them, without the hidden ones.
    QList<int> shown;
    for (int v = 0; v < view->header()->count(); ++v) {
        // Maps the header's visual position to the model column. If column 3 was dragged to the
        // front, logicalIndex(0) is 3, so the print follows what the user sees.
        const int c = view->header()->logicalIndex(v);
        if (!view->isColumnHidden(c))
            shown << c;
    }
    for (int c : shown) {
        report::TableColumn col;
        col.title = model->headerData(c, Qt::Horizontal).toString();
        // The printed width is at least 20, so a column squeezed narrow on screen still gets room
        // on paper.
        col.width = std::max(20, view->columnWidth(c));
        // The alignment comes from the model's first row and applies to the whole printed column.
        // Only its horizontal bits are kept, and left is the default when the model gives none.
        const QVariant align = model->data(model->index(0, c), Qt::TextAlignmentRole);
        col.alignment =
            align.isValid() ? Qt::Alignment(align.toInt()) & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
        r.columns << col;
    }
    // Every row, collapsed groups included: the paper shows the whole list.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        const int n = groups->rowCount(parent);
        for (int i = 0; i < n; ++i) {
            const QModelIndex index = groups->index(i, 0, parent);
            // A group row is added before recursing into it, so each group header precedes its
            // members in depth-first order, nested groups included.
            if (groups->isGroup(index)) {
                r.rows << report::TableRow::group(groups->groupLevel(index), groups->groupText(index));
                walk(index);
            } else {
                // The group model's row is mapped back to the dataset model's row, which is what
                // the cell lookups below index.
                const int row = groups->sourceRow(index);
                QStringList cells;
                for (int c : shown) {
                    // A cell with a check state prints True or False in place of its text.
                    const QVariant check = model->data(model->index(row, c), Qt::CheckStateRole);
                    cells << (check.isValid() ? (check.toInt() == Qt::Checked ? QStringLiteral("True")
                                                                              : QStringLiteral("False"))
                                              : model->text(row, c));
                }
                r.rows << report::TableRow::data(cells);
            }
        }
    };
    // The walk starts from the invalid root index, the group model's top level.
    walk({});
    r.footer = grid.footerText();
    return r;
}

} // namespace forms
