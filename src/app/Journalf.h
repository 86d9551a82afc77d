// The change journal window "Журнал изменений": the journal for a period, narrowed by login,
// table and person, each change's old and new values side by side, and a vaccination deleted by
// mistake put back. Opened for one person it is "История изменений" of that person.
#pragma once

#include "data/TdmS.h"
#include "db/ChangeJournal.h"
#include "forms/Ui.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace app {

class DatePicker;

class TfmJournal : public QDialog {
    Q_OBJECT
public:
    // personId 0: the whole journal; otherwise the history of that person.
    TfmJournal(data::TdmS& dm, forms::Ui& ui, int personId = 0, QWidget* parent = nullptr);

    // Reads the journal again with the filters as they stand.
    void refresh();
    // Puts back the vaccination whose deletion the current row records, after asking.
    void restoreVaccination();

    QTableWidget* list() const { return m_list; }
    QTableWidget* details() const { return m_details; }
    const QList<db::journal::Entry>& entries() const { return m_entries; }

private:
    void showDetails();

    data::TdmS& m_dm;
    forms::Ui& m_ui;
    DatePicker* m_from;
    DatePicker* m_to;
    QLineEdit* m_login;
    QComboBox* m_table;
    QLineEdit* m_person;
    QTableWidget* m_list;
    QTableWidget* m_details;
    QPushButton* m_restore;
    QList<db::journal::Entry> m_entries;
};

// "История изменений" of the person loaded in quPeople.
void showPersonHistory(data::TdmS& dm, forms::Ui& ui, QWidget* parent);

} // namespace app
