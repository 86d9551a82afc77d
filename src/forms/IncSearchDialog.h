// The incremental search dialog "Пошаговый поиск": the grid moves to the first row whose value in
// the chosen column starts with what has been typed so far.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace forms {

class GroupGrid;

class IncSearchDialog : public QDialog {
    Q_OBJECT
public:
    explicit IncSearchDialog(GroupGrid& grid, QWidget* parent = nullptr);
    QComboBox* columnBox() const { return m_column; }
    QLineEdit* textBox() const { return m_text; }

private:
    void search();
    GroupGrid& m_grid;
    QComboBox* m_column;
    QLineEdit* m_text;
};

} // namespace forms
