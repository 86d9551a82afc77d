// The filter dialog "Установка/Снятие фильтра": a value per column; the list shows only the rows
// whose values start with what was given ("%" stands for any run of characters, dates are typed
// day.month.year). Emptying every value takes the filter off.
#pragma once

#include <QDialog>
#include <QMap>

class QLineEdit;

namespace forms {

class GroupGrid;
class Ui;

class FilterDialog : public QDialog {
    Q_OBJECT
public:
    // `conditions` are the values given last time, by field.
    FilterDialog(GroupGrid& grid, const QMap<QString, QString>& conditions, Ui& ui,
                 QWidget* parent = nullptr);
    QLineEdit* valueBox(const QString& field) const;
    QMap<QString, QString> conditions() const;
    // Applies the values to the grid (an empty set shows every row).
    void apply();
    void clearAll();

    // Closing with OK applies the values, however the dialog is closed.
    void done(int result) override;

    // Whether `text` matches `pattern`: from the start, ignoring case, "%" for any run.
    static bool matches(const QString& text, const QString& pattern);

private:
    GroupGrid& m_grid;
    QMap<QString, QLineEdit*> m_boxes;
};

} // namespace forms
