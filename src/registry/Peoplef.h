// The patient list "Работа с медицинскими картами амбулаторного больного": the registry's entry
// point. It finds persons by name, policy number or card number, hands the chosen person to the
// windows that work on one person, adds, corrects and deletes cards, takes persons over from the
// insurance fund's register, narrows the list with the filter and saves it as a worksheet.
//
// The main window opens it with showPeople(dm, ui, parent, windows), handing over the windows of
// the per-person commands that other rooms build (vaccinations, exemptions, serology, calendar,
// card print), or creates a TfmPeople and shows it through the Ui itself.
#pragma once

#include "data/TdmS.h"
#include "forms/TfmDB.h"
#include "forms/Ui.h"
#include "registry/PeopleSearch.h"

#include <QHash>
#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;

namespace report {
struct PersonReportFiles;
}

namespace registry {

class TfmDfiltr;

// The per-person commands whose windows live in other rooms; each is run with quPeople loaded.
inline constexpr char vaccinationsCommand[] = "PrivBtn";          // "Прививки", F1
inline constexpr char exemptionsCommand[] = "MedotvBtn";          // "Медотводы", F2
inline constexpr char serologyCommand[] = "SerolBtn";             // "Серология", F3
inline constexpr char calendarCommand[] = "CldBtn";               // "Нац. календарь", F4
inline constexpr char printCardCommand[] = "PrintKardBtn";        // "&2 - Печать карты", F5
inline constexpr char printCertificateCommand[] = "PrintCertBtn"; // "Печать сертификата", Ctrl+F5
inline constexpr char importCommand[] = "ImportBtn";   // "&1 - Импорт из БД ФОМС", Ctrl+Insert
inline constexpr char deleteCardCommand[] = "DelKard"; // "Удалить карту", Ctrl+Delete
inline constexpr char columnsCommand[] = "ColumnsBtn"; // "&3 - Настройка колонок"
inline constexpr char historyCommand[] = "HistoryBtn"; // "История изменений", F6

class TfmPeople : public forms::TfmDB {
    Q_OBJECT
public:
    TfmPeople(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);
    ~TfmPeople() override;

    // The window a per-person command opens (created, shown modally and released by `open`).
    // A command without one loads the person and does nothing more.
    using PersonWindow = std::function<void(data::TdmS&, forms::Ui&, QWidget* parent)>;
    void setPersonWindow(const QString& command, PersonWindow open);

    QLineEdit* searchBox() const { return m_search; }
    SearchKind searchKind() const;
    void setSearchKind(SearchKind kind);
    // The filter dialog of this showing; null until the filter command first runs.
    TfmDfiltr* filterDialog() const { return m_filter.get(); }

    // The commands' work, as the menus run it.
    void search();
    void importFromRegister();
    void exportGrid();
    void showColumnSetup();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool windowKey(QKeyEvent* event) override;

private:
    void opening();
    void newCard();
    void correctCard();
    void deleteCard();
    void filter();
    void personCommand(const QString& command, bool needsPerson);
    // The selected person's card or certificate (of nobody, identifier 0, when the list is empty).
    void printPersonReport(const report::PersonReportFiles& files);
    void setColumnShown(const QString& field, bool shown);

    QLineEdit* m_search;
    QCheckBox* m_kinds[3];
    forms::GridColumns m_columns;
    std::unique_ptr<TfmDfiltr> m_filter;
    QHash<QString, PersonWindow> m_personWindows;
    bool m_opened = false;
};

// The per-person windows by command name (vaccinationsCommand, ...).
using PersonWindows = QHash<QString, TfmPeople::PersonWindow>;

// Creates the patient list, shows it modally and maximised through the Ui, and releases it.
void showPeople(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr, const PersonWindows& windows = {});

} // namespace registry
