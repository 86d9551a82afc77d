// The grouping grid of the list windows: a group panel above the header (drag a column header
// into it to group by that column, several for nested groups), a navy band over the columns, a
// read-only tree of group rows and data rows, and a footer with the row count. Clicking a header
// sorts (Shift adds a further sort column); typing searches the focused column incrementally;
// selected cells go to the clipboard. The grid's current row and the dataset's cursor stay one.
#pragma once

#include "forms/DatasetModel.h"
#include "forms/GroupModel.h"

#include <QPointer>
#include <QTreeView>
#include <QWidget>
#include <functional>

class QLabel;
class QFrame;
class QHBoxLayout;

namespace forms {

class GroupPanel;

class GroupGrid : public QWidget {
    Q_OBJECT
public:
    explicit GroupGrid(QWidget* parent = nullptr);
    ~GroupGrid() override;

    // Shows the dataset with these columns (every field when none are given).
    void setDataset(data::Dataset& dataset, const GridColumns& columns = {});
    data::Dataset* dataset() const;
    DatasetModel* datasetModel() const { return m_model; }
    GroupModel* groupModel() const { return m_groups; }
    QTreeView* view() const { return m_view; }

    // The caption over all columns (the navy band); none when empty.
    void setBand(const QString& caption);
    QString band() const;
    // The column whose footer cell shows the count of shown rows; -1 for none (the default is
    // the first column).
    void setFooterColumn(int column);
    QString footerText() const;
    void setGroupPanelVisible(bool visible);

    // Grouping by fields, outermost first; what dragging headers into the group panel does.
    void groupBy(const QStringList& fields);
    void addGroup(int column); // column of the dataset model
    void removeGroup(int column);
    QStringList groupFields() const;
    // Sorting: the first key replaces, Shift-clicks add.
    void sortBy(const QString& field, Qt::SortOrder order = Qt::AscendingOrder, bool add = false);
    void expandAll();
    void collapseAll();
    void setColumnVisible(const QString& field, bool visible);

    // The focused row: true when it is a group row (or there is none).
    bool currentIsGroup() const;
    int currentSourceRow() const; // -1 on a group row or none
    // Moves the focus to the row of the dataset's cursor (expanding its groups).
    void followDataset();

    // Incremental search in the focused column (or `column` of the dataset model): the first row
    // from the current one whose text starts with `text`, ignoring case. Returns false (and stays)
    // when there is none.
    bool searchIncrementally(const QString& text, int column = -1);
    // The next row after the current one (in display order, wrapping) where any shown column's
    // text starts with `text`, ignoring case; what the locate dialog finds.
    bool findNext(const QString& text);
    // Shows only the rows for which `accept` holds; an empty function shows every row again.
    void setRowFilter(std::function<bool(int sourceRow)> accept);
    // Moves the focus to a dataset row (expanding its groups).
    void focusSourceRow(int sourceRow);
    QString searchText() const { return m_search; }
    // The dataset rows of the selected data rows, in display order (the current row when none is
    // selected); what a chooser that allows several takes.
    QList<int> selectedSourceRows() const;
    // The selected cells as tab-separated lines; what goes to the clipboard.
    QString selectedText() const;
    void copySelection();

signals:
    // A double click on a data row.
    void rowActivated(int sourceRow);
    void groupingChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void currentChanged(const QModelIndex& current);
    void focusSourceRow(int sourceRow, int column);
    void headerClicked(int section);
    void startHeaderDrag(int section);
    void updateFooter();
    void placeFooter();
    void restoreExpanded(const QStringList& paths);
    QStringList expandedPaths() const;
    QString pathOf(const QModelIndex& index) const;

    friend class GroupPanel;
    QPointer<DatasetModel> m_model;
    GroupModel* m_groups = nullptr;
    QTreeView* m_view;
    GroupPanel* m_panel;
    QLabel* m_band;
    QFrame* m_footer;
    QLabel* m_footerLabel;
    int m_footerColumn = 0;
    QString m_search;
    int m_pressSection = -1;
    QPoint m_pressPos;
    bool m_syncing = false;
};

} // namespace forms
