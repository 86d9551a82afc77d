// The locate dialog "Поиск" of the list windows: a text found at the start of any shown column's
// value, ignoring case; the default button finds the next match after the current row.
#pragma once

#include <QDialog>

class QLineEdit;
class QLabel;

namespace forms {

class GroupGrid;

class LocateDialog : public QDialog {
    Q_OBJECT
public:
    explicit LocateDialog(GroupGrid& grid, QWidget* parent = nullptr);
    QLineEdit* textBox() const { return m_text; }
    // Finds the next match; says so in the dialog when there is none.
    bool findNext();

private:
    GroupGrid& m_grid;
    QLineEdit* m_text;
    QLabel* m_result;
};

} // namespace forms
