// Card input mode "Режим ввода и корректировки учетных карт".
#include "vaccination/Kartinp.h"

#include "forms/ChooserDialog.h"
#include "registry/PeopleSearch.h"
#include "registry/PersonFields.h"
#include "registry/Vybreestr.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vaccination {

namespace {

// The text of a search edit as a whole number; -1000 counts as none, as it always has.
bool wholeNumber(const QString& text, qint64& n) {
    // Spaces are removed first, so a number typed in groups such as "12 345" reads as 12345. Any
    // other non-digit, empty text or a value beyond qint64 makes the result false. Text that reads
    // exactly -1000 is refused too, although n has already been set to it.
    QString digits = text;
    digits.remove(QLatin1Char(' '));
    bool ok = false;
    n = digits.toLongLong(&ok);
    return ok && n != -1000;
}

// A null field value gives an empty string, so a person with no card number shows an empty card
// edit.
QString textOf(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

} // namespace

TfmKartinp::TfmKartinp(data::TdmS& dm, forms::Ui& ui, CardWindows cards, QWidget* parent)
    : forms::TfmSingle(parent), m_dm(dm), m_ui(ui), m_cards(std::move(cards)) {
    setObjectName(QStringLiteral("TfmKartinp"));
    setWindowTitle(QStringLiteral("Режим ввода и корректировки учетных карт"));
    QWidget* panel = clientPanel();
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    // The tool bar above: exit and the saved card's windows.
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each command gets a window-wide shortcut, so F1-F3 and F10 also work while the focus is in a
    // search edit or in the person's fields.
    auto command = [&](const char* name, const char* text, Qt::Key key, auto handler) {
        QAction* a = bar->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromUtf8(name));
        a->setShortcut(QKeySequence(key));
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, handler);
    };
    command("ExitBtn", "&Выход (F10)", Qt::Key_F10, [this] { exitWindow(); });
    command("PrivBtn", "F1 - Прививки", Qt::Key_F1, [this] { openCardWindow(1); });
    command("NeprBtn", "F2 - Непривитость", Qt::Key_F2, [this] { openCardWindow(2); });
    command("SerolBtn", "F3 - Серология", Qt::Key_F3, [this] { openCardWindow(3); });
    // The tool bar goes into the window's own layout at index 0, above the client panel rather
    // than inside it.
    static_cast<QVBoxLayout*>(this->layout())->insertWidget(0, bar);

    // The three searches, each with its button; Enter in the edit runs it.
    auto* searches = new QHBoxLayout;
    layout->addLayout(searches);
    // Builds one search column: a caption, an edit and a "..." button that runs the search. The
    // button takes no focus, so Tab moves only between the edits, and the event filter on the edit
    // lets Enter run the same search.
    auto search = [&](const char* name, const char* caption, void (TfmKartinp::*run)()) {
        auto* box = new QVBoxLayout;
        auto* edit = new QLineEdit(panel);
        edit->setObjectName(QString::fromUtf8(name));
        edit->setAccessibleName(QString::fromUtf8(caption));
        auto* l = new QLabel(QString::fromUtf8(caption), panel);
        l->setBuddy(edit);
        auto* row = new QHBoxLayout;
        auto* button = new QToolButton(panel);
        button->setObjectName(QString::fromUtf8(name) + QStringLiteral("Btn"));
        button->setText(QStringLiteral("..."));
        button->setAccessibleName(QString::fromUtf8(caption));
        button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(edit, 1);
        row->addWidget(button);
        box->addWidget(l);
        box->addLayout(row);
        searches->addLayout(box);
        connect(button, &QToolButton::clicked, this, run);
        edit->installEventFilter(this);
        return edit;
    };
    m_policy = search("SPNUMBEREDIT", "№ полиса", &TfmKartinp::searchByPolicy);
    m_card = search("NKARTEDIT", "№ карты", &TfmKartinp::searchByCard);
    m_name = search("FIOEDIT", "Ф.И.О. пациента:", &TfmKartinp::searchByName);
    // Only the name column, at index 2, gets a stretch factor, so it takes the spare width while
    // the policy and card columns keep their natural size.
    searches->setStretch(2, 3);
    // The name is typed in capitals, as the registry keeps names.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int pos = m_name->cursorPosition();
            m_name->setText(upper);
            m_name->setCursorPosition(pos);
        }
    });

    // The fields stay disabled until openCard or newCard has loaded a card, and cardClosed
    // disables them again.
    m_fields = new registry::PersonFields(dm, ui, false, panel);
    layout->addWidget(m_fields);
    m_fields->setEnabled(false);

    // The buttons never close the window.
    okButton()->setText(QStringLiteral("Сохранить карту (Enter)"));
    okButton()->setObjectName(QStringLiteral("SaveBtn"));
    // Drops the connections from this button to the window, so Save runs only saveCard and the
    // window stays open. The cancel button below is rebound the same way, to dropCard.
    disconnect(okButton(), nullptr, this, nullptr);
    connect(okButton(), &QPushButton::clicked, this, &TfmKartinp::saveCard);
    cancelButton()->setText(QStringLiteral("Отмена (Esc)"));
    cancelButton()->setObjectName(QStringLiteral("DropBtn"));
    disconnect(cancelButton(), nullptr, this, nullptr);
    connect(cancelButton(), &QPushButton::clicked, this, &TfmKartinp::dropCard);

    // A card left open by the window before starts from nothing.
    if (dm.quPeople().isActive()) {
        if (dm.quPeople().isEditing())
            dm.quPeople().cancel();
        dm.quPeople().close();
    }
    m_policy->setFocus();
}

TfmKartinp::~TfmKartinp() {
    // Whatever was left unsaved is not written by the next window that opens the person.
    data::Dataset& p = m_dm.quPeople();
    if (p.isEditing())
        p.cancel();
    p.close();
}

bool TfmKartinp::cardOpen() const {
    return m_dm.quPeople().isActive();
}

bool TfmKartinp::eventFilter(QObject* watched, QEvent* event) {
    // While a search edit has the focus, Enter runs its search, not the save.
    if (watched == m_policy || watched == m_card || watched == m_name) {
        if (event->type() == QEvent::KeyPress) {
            // Taken here, so that the key does not go on to the dialog after the search has
            // opened a card and moved the focus into it.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (watched == m_policy)
                    searchByPolicy();
                else if (watched == m_card)
                    searchByCard();
                else
                    searchByName();
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            // Entering a search edit stops Save from being the default, so Enter reaches the edit.
            // Leaving the edit makes Save the default again, so Enter in the person's fields saves
            // the card.
            okButton()->setDefault(false);
            okButton()->setAutoDefault(false);
        } else if (event->type() == QEvent::FocusOut) {
            okButton()->setDefault(true);
        }
    }
    return forms::TfmSingle::eventFilter(watched, event);
}

// Esc with a modifier, and every other key, go on to the base handler.
void TfmKartinp::keyPressEvent(QKeyEvent* event) {
    // Esc drops the card and never closes the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        dropCard();
        event->accept();
        return;
    }
    forms::TfmSingle::keyPressEvent(event);
}

// A yes to the first question saves the card, and a yes to the second drops it. A card still open
// afterwards keeps the window open. That happens after a refused check, a failed post, a
// registered card opened instead, or two noes.
void TfmKartinp::closeEvent(QCloseEvent* event) {
    // Closed by its frame with a card open: the card is saved, dropped, or the window stays.
    if (cardOpen()) {
        if (m_ui.ask(QStringLiteral("Карта не сохранена. Сохранить ее?"))) {
            saveCard();
        } else if (m_ui.ask(QStringLiteral("Закрыть окно без сохранения карты?"))) {
            dropCard();
        }
        if (cardOpen()) {
            event->ignore();
            return;
        }
    }
    event->accept();
    forms::TfmSingle::done(QDialog::Rejected);
}

// With a card open, F10 does nothing and shows no message.
void TfmKartinp::exitWindow() {
    if (!cardOpen())
        forms::TfmSingle::done(QDialog::Rejected);
}

// The edits double as editors for FIO and NKART: saveCard reads those two fields back from m_name
// and m_card, so the edits must show the loaded person.
void TfmKartinp::fillSearchEdits() {
    const data::Dataset& p = m_dm.quPeople();
    m_policy->setText(textOf(p.value(QStringLiteral("NUMBER"))));
    m_card->setText(textOf(p.value(QStringLiteral("NKART"))));
    m_name->setText(textOf(p.value(QStringLiteral("FIO"))));
}

// A missing person throws a Refusal inside the guarded step. Any failure closes quPeople, so
// cardOpen() stays false and the fields stay disabled. On success the person is in edit state and
// the focus goes to DATAREDIT when PersonFields has it.
void TfmKartinp::openCard(int id) {
    data::Dataset& p = m_dm.quPeople();
    if (!m_ui.guarded([&] {
            m_dm.loadPerson(id);
            if (p.isEmpty())
                throw data::Refusal(QStringLiteral("Пациент не найден в регистре!!!"));
            fillSearchEdits();
            m_fields->setUpCascade();
            p.edit();
        })) {
        p.close();
        return;
    }
    m_fields->setEnabled(true);
    if (QWidget* birth = m_fields->findChild<QWidget*>(QStringLiteral("DATAREDIT")))
        birth->setFocus();
}

// When the question is refused, nothing changes. NUMBER comes from the policy edit when it holds a
// whole number and is 0 otherwise: "45 67" gives 4567 and "abc" gives 0. A name search that found
// nobody starts the card with the typed name.
void TfmKartinp::newCard() {
    if (!m_ui.ask(
            QStringLiteral("Завести новую карту?\nВ случае подтверждения ввода будет заведена новая карта "
                           "амбулаторного пациента."),
            QStringLiteral("Ввод нового пациента")))
        return;
    data::Dataset& p = m_dm.quPeople();
    qint64 number = 0;
    if (!wholeNumber(m_policy->text(), number))
        number = 0;
    // The card is entered here and written only when it is saved: a card dropped with Esc
    // leaves no person behind.
    if (!m_ui.guarded([&] {
            m_dm.loadPerson(-1);
            p.insert();
            p.setValue(QStringLiteral("SEX"), 0);
            p.setValue(QStringLiteral("NUMBER"), number);
            p.setValue(QStringLiteral("FIO"), m_name->text().trimmed());
            p.setValue(QStringLiteral("DATAR"), QDate(1950, 1, 1));
            fillSearchEdits();
            m_fields->setUpCascade();
        })) {
        // A failed start goes through cardClosed, which also empties the three edits.
        cardClosed();
        return;
    }
    m_fields->setEnabled(true);
    m_policy->setFocus();
}

void TfmKartinp::cardClosed() {
    data::Dataset& p = m_dm.quPeople();
    if (p.isEditing())
        p.cancel();
    p.close();
    m_policy->clear();
    m_card->clear();
    m_name->clear();
    m_fields->setEnabled(false);
    m_policy->setFocus();
}

// The checks run in order, and each failure leaves the card open: first the name, then the card
// number, then PersonFields' own commit. All of this happens before anything is written.
void TfmKartinp::saveCard() {
    if (!cardOpen())
        return;
    data::Dataset& p = m_dm.quPeople();
    const QString name = m_name->text().trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('%'))) {
        m_ui.error(QStringLiteral("Введите Ф.И.О. пациента без знака «%»!!!"));
        m_name->setFocus();
        return;
    }
    QVariant card(QMetaType(QMetaType::Int)); // an empty card number stays empty
    const QString cardText = m_card->text().trimmed();
    if (!cardText.isEmpty()) {
        bool ok = false;
        // Spaces inside the card number are ignored: "1 024" becomes 1024, while "10a" or a value
        // beyond int is refused.
        const int n = QString(cardText).remove(QLatin1Char(' ')).toInt(&ok);
        if (!ok) {
            m_ui.error(QStringLiteral("№ карты должен быть целым числом!!!"));
            m_card->setFocus();
            return;
        }
        card = n;
    }
    const QString wrong = m_fields->commit();
    // Non-empty text from commit is an error; it is shown as it is, and the card stays open.
    if (!wrong.isEmpty()) {
        m_ui.error(wrong);
        return;
    }
    bool saved = m_ui.guarded([&] {
        // Edit state is restored if the dataset has left it, because FIO and NKART are written
        // here from the search edits.
        if (!p.isEditing())
            p.edit();
        p.setValue(QStringLiteral("FIO"), name);
        p.setValue(QStringLiteral("NKART"), card);
    });
    if (!saved)
        return;
    // A new card of someone registered already: the registered card may be opened instead.
    const std::optional<int> instead = registry::registeredInstead(p, m_ui);
    if (!instead)
        return;
    if (*instead > 0) {
        openCard(*instead);
        return;
    }
    // On failure the card stays open with what was typed.
    if (!m_ui.guarded([&p] { p.post(); }))
        return;
    cardClosed();
}

void TfmKartinp::dropCard() {
    if (cardOpen())
        cardClosed();
}

void TfmKartinp::openCardWindow(int which) {
    if (!cardOpen())
        return;
    const QVariant id = m_dm.quPeople().value(QStringLiteral("ID"));
    // A card that has not been posted has a null or non-positive ID, and the other windows need a
    // saved person.
    if (id.isNull() || id.toInt() <= 0) {
        m_ui.message(
            QStringLiteral("Новая карта еще не сохранена: сохраните ее, затем откройте ее снова!!!"));
        return;
    }
    // Any value of which other than 1 or 2 picks serology.
    const std::function<void(QWidget*)>& open = which == 1   ? m_cards.vaccinations
                                                : which == 2 ? m_cards.exemptions
                                                             : m_cards.serology;
    if (!open) {
        m_ui.message(QStringLiteral("Это окно недоступно в данной версии программы."));
        return;
    }
    open(this);
}

// An empty result returns 0 without showing the chooser, and so does a cancelled chooser. Widths
// are counted in average characters: with a 7-pixel average, a 50-character column is 350 pixels.
int TfmKartinp::choosePerson(data::Dataset& found, const QString& idField, bool byCard) {
    if (found.isEmpty())
        return 0;
    const int ch = fontMetrics().averageCharWidth();
    using Show = forms::GridColumn::Show;
    forms::GridColumns cols;
    auto col = [&](const char* field, const char* title, int width, Show show) {
        cols.append({QString::fromUtf8(field), QString::fromUtf8(title), width * ch, show, false, true});
    };
    // The card search leads with the card number. The other searches lead with the name and show
    // the district.
    if (byCard) {
        col("NKART", "№ карты", 10, Show::Number);
        col("FIO", "Ф.И.О.", 50, Show::Text);
        col("SP_NUMBER", "№ полиса", 10, Show::Number);
        col("DATAR", "Дата рожд.", 10, Show::Date);
        col("ADDRESS", "Адрес", 50, Show::Text);
    } else {
        col("FIO", "Ф.И.О.", 50, Show::Text);
        col("DATAR", "Дата рожд.", 10, Show::Date);
        col("UCH_ID", "№ участка", 10, Show::Number);
        col("ADDRESS", "Адрес", 50, Show::Text);
        col("NUMBER", "№ полиса", 10, Show::Number);
    }
    forms::ChooserDialog chooser(found, QStringLiteral("Выбор пациента"), cols, QStringLiteral("FIO"), this);
    chooser.setObjectName(QStringLiteral("VybPeople"));
    if (m_ui.exec(chooser) != QDialog::Accepted)
        return 0;
    // The ID comes from idField: ID for quVybPeople and IDP for quVybPeople2.
    return chooser.chosen(idField).toInt();
}

// False means nothing was taken (empty register, cancelled chooser or ID 0), and the caller goes
// on. Otherwise the entry goes to spInsfromfoms. A failed call or a returned ID of 0 or less ends
// the search. A positive ID opens that card.
bool TfmKartinp::chooseFromRegister() {
    data::Dataset& r = m_dm.quReestr();
    if (r.isEmpty())
        return false;
    registry::TfmVybreestr chooser(r, this);
    if (m_ui.exec(chooser) != QDialog::Accepted || chooser.chosenId() == 0)
        return false;
    int id = 0;
    if (!m_ui.guarded([&] {
            data::Dataset& sp = m_dm.spInsfromfoms();
            sp.setParam(QStringLiteral("ID"), chooser.chosenId());
            sp.execute();
            id = sp.returnValue();
        }))
        return true;
    if (id <= 0)
        m_ui.error(QStringLiteral("Ошибка выбора из БД ФОМС!"));
    else
        openCard(id);
    return true;
}

// The chain of a policy or a name search: the registry's persons first, then the fund's register.
// True when the search ended there: a card opened, a register entry taken over or a failure shown.
bool TfmKartinp::searchPeopleThenRegister(const QString& fio, qint64 peopleNumber, qint64 registerNumber) {
    // The registry and the register queries get separate numbers, so each caller sets what each of
    // them is matched on.
    int id = 0;
    if (!m_ui.guarded([&] {
            data::Dataset& people = m_dm.quVybPeople();
            people.close();
            people.setParam(QStringLiteral("FIO"), fio);
            people.setParam(QStringLiteral("NUMBER"), peopleNumber);
            people.open();
            id = choosePerson(people, QStringLiteral("ID"), false);
        }))
        return true;
    if (id > 0) {
        openCard(id);
        return true;
    }
    if (!m_ui.guarded([&] {
            data::Dataset& r = m_dm.quReestr();
            r.close();
            r.setParam(QStringLiteral("FIO"), fio);
            r.setParam(QStringLiteral("NUMBER"), registerNumber);
            r.open();
        }))
        return true;
    return chooseFromRegister();
}

void TfmKartinp::searchByPolicy() {
    // An open card blocks every search and shows the same message. Text that is not a whole number
    // ends the search silently.
    if (registry::significantLength(m_policy->text()) < 3 || cardOpen()) {
        m_ui.message(tooShortText());
        return;
    }
    qint64 number = 0;
    if (!wholeNumber(m_policy->text(), number))
        return;
    // When the chain did not end, the focus moves to the card edit, the next search to try.
    if (!searchPeopleThenRegister(QStringLiteral("111"), number, number))
        m_card->setFocus();
}

void TfmKartinp::searchByCard() {
    // One significant character is enough here, unlike the other two searches.
    if (registry::significantLength(m_card->text()) == 0 || cardOpen()) {
        m_ui.message(tooShortText());
        return;
    }
    qint64 number = 0;
    if (!wholeNumber(m_card->text(), number))
        return;
    int id = 0;
    if (!m_ui.guarded([&] {
            data::Dataset& people = m_dm.quVybPeople2();
            people.close();
            people.setParam(QStringLiteral("NKART"), number);
            people.open();
            id = choosePerson(people, QStringLiteral("IDP"), true);
        }))
        return;
    if (id > 0) {
        openCard(id);
        return;
    }
    m_name->setFocus(); // the fund's register knows no card numbers
}

void TfmKartinp::searchByName() {
    // The typed name becomes a pattern for both queries. When nobody is found or chosen, newCard
    // offers a card for the typed name.
    if (registry::significantLength(m_name->text()) < 3 || cardOpen()) {
        m_ui.message(tooShortText());
        return;
    }
    if (!searchPeopleThenRegister(registry::namePattern(m_name->text()), -111, -11111))
        newCard();
}

} // namespace vaccination
