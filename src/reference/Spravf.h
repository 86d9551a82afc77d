// The catalogue of reference books "Общие справочники": the books of one level of the coder;
// Enter opens the current book in its own window or in the code-list window.
#pragma once

#include "data/TdmS.h"
#include "reference/Grf.h"

#include <QDialog>
#include <functional>

class QTableView;
class QPushButton;

namespace forms {
class Ui;
}

namespace reference {

// The windows of other rooms a book opens, handed over by the program.
struct OtherRooms {
    std::function<void(QWidget* parent)> workPlaces; // book 104
    std::function<void(QWidget* parent)> calendar;   // books 18 and 28
};

class TfmSprav : public QDialog {
    Q_OBJECT
public:
    // The catalogue must be open on its level (openCatalogue).
    TfmSprav(data::TdmS& dm, forms::Ui& ui, OtherRooms rooms, QWidget* parent = nullptr);

    QTableView* list() const { return m_list; }
    // Opens the book of the current row; a number no window serves opens nothing.
    void openCurrent();
    // Opens a book by its catalogue number and name.
    void openBook(int number, const QString& name);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    data::TdmS& m_dm;
    forms::Ui& m_ui;
    OtherRooms m_rooms;
    QTableView* m_list;
};

// The catalogue of one level, from the main window's commands.
void showCatalogue(data::TdmS& dm, forms::Ui& ui, int level, OtherRooms rooms, QWidget* parent = nullptr);

} // namespace reference
