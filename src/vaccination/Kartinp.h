// Card input mode "Режим ввода и корректировки учетных карт": a person found by policy number,
// card number or name (in the registry, then in the insurance fund's register, else entered as a
// new card) is opened for correction in the same window, saved with Enter and dropped with Esc;
// F1-F3 open the saved card's vaccinations, exemptions and serology. A new card is written only
// when it is saved, and a new card that seems registered already is pointed out first.
#pragma once

#include "data/TdmS.h"
#include "forms/TfmSingle.h"
#include "forms/Ui.h"

#include <functional>

class QAction;
class QLineEdit;

namespace registry {
class PersonFields;
}

namespace vaccination {

// The windows of a saved card that F1, F2 and F3 open for the person in quPeople; the program
// passes them in (they belong to other windows), a missing one refuses with a message.
struct CardWindows {
    std::function<void(QWidget* parent)> vaccinations;
    std::function<void(QWidget* parent)> exemptions;
    std::function<void(QWidget* parent)> serology;
};

class TfmKartinp : public forms::TfmSingle {
    Q_OBJECT
public:
    TfmKartinp(data::TdmS& dm, forms::Ui& ui, CardWindows cards = {}, QWidget* parent = nullptr);
    ~TfmKartinp() override;

    // A card is open exactly while quPeople is.
    bool cardOpen() const;

    QLineEdit* policyEdit() const { return m_policy; }
    QLineEdit* cardEdit() const { return m_card; }
    QLineEdit* nameEdit() const { return m_name; }
    registry::PersonFields& fields() const { return *m_fields; }

    // The commands, as their buttons, keys and tool bar run them.
    void searchByPolicy();
    void searchByCard();
    void searchByName();
    void saveCard();
    void dropCard();
    void exitWindow();              // F10: closes only when no card is open
    void openCardWindow(int which); // 1 vaccinations, 2 exemptions, 3 serology

    static QString tooShortText() { return QStringLiteral("Введите больше символов для поиска!!!"); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void openCard(int id);
    void newCard();
    void cardClosed();
    void fillSearchEdits();
    // A chooser of registry persons over a search's result; the chosen person's ID or 0.
    int choosePerson(data::Dataset& found, const QString& idField, bool byCard);
    // The register chooser and the takeover; true when the search ends here.
    bool chooseFromRegister();
    bool searchPeopleThenRegister(const QString& fio, qint64 peopleNumber, qint64 registerNumber);

    data::TdmS& m_dm;
    forms::Ui& m_ui;
    CardWindows m_cards;
    QLineEdit* m_policy;
    QLineEdit* m_card;
    QLineEdit* m_name;
    registry::PersonFields* m_fields;
};

} // namespace vaccination
