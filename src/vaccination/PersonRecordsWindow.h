// What the windows over one person's records share (the vaccination card, the exemptions, the
// serology results): the list of the person's records in a grid, the menus "&1 - Файл" and
// "&2 - Корректировка" with the tool bar "Инструменты", Insert / Ctrl+Delete / Enter / Esc, the
// question "Удалить запись?", the list read again for the person whenever the window becomes
// active (first shown, and each time a dialog opened from it closes) and closed with the window.
#pragma once

#include "forms/ListWindow.h"

#include <functional>

namespace vaccination {

class PersonRecordsWindow : public forms::ListWindow {
    Q_OBJECT
public:
    // `activate` reads the window's datasets for the person; `close` closes them.
    PersonRecordsWindow(data::TdmS& dm, forms::Ui& ui, data::Dataset& records,
                        const forms::GridColumns& columns, std::function<void(data::TdmS&)> activate,
                        std::function<void(data::TdmS&)> close, QWidget* parent = nullptr);

    // Reads the list again for the person (as on activation); a record being edited is left alone.
    void activated();
    void done(int result) override;

protected:
    // "Добавить" and "Изменить": a new record, or the current one in edit mode (a new one on an
    // empty list), in the window's record editor; the list is then read again.
    virtual void addRecord();
    virtual void editRecord();
    // The record editor over the list's current record, which is being entered or corrected.
    virtual void showRecord() {}
    bool confirmDeletion() override;

private:
    std::function<void(data::TdmS&)> m_activate;
    std::function<void(data::TdmS&)> m_close;
    bool m_closed = false;
};

} // namespace vaccination
