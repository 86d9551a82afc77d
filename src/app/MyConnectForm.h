// The login dialog "Регистрация": user name, password, server and the kind of account, three
// attempts. Each attempt is made by the session; the dialog only shows the outcome and moves the
// focus to the box that most likely holds the mistake.
#pragma once

#include "data/Session.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace forms {
class Ui;
}

namespace app {

class LoginMemory;

// One press of "Соединить", made by the session: its outcome says what to show and where the
// focus goes.
using LoginAttempt = std::function<data::AttemptResult(const data::LoginEntries&)>;
// The same press on an embedded file that does not exist, once the user agreed to make it: the
// session makes the database and logs into it.
using DatabaseMaker = LoginAttempt;

class TfmMyConnect : public QDialog {
    Q_OBJECT
public:
    // `server` pre-fills the server box (the program's argument); empty offers the last one used.
    TfmMyConnect(forms::Ui& ui, LoginMemory& memory, LoginAttempt attempt, DatabaseMaker maker,
                 const QString& server = {}, QWidget* parent = nullptr);

    data::LoginEntries entry() const;

    QLineEdit* userEdit() const { return m_user; }
    QLineEdit* passwordEdit() const { return m_password; }
    QComboBox* serverBox() const { return m_server; }
    QPushButton* connectButton() const { return m_connect; }
    void setOsAccount(bool os);

    // "Соединить".
    void tryConnect();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    // Whether the entries name an embedded file that does not exist yet.
    bool namesNewDatabase(const data::LoginEntries& e) const;
    // Asks whether to make it and checks that the first login was typed.
    bool agreeToNewDatabase(const data::LoginEntries& e);
    void moveFocus(data::LoginFocus focus, QWidget* focused);

    forms::Ui& m_ui;
    LoginMemory& m_memory;
    LoginAttempt m_attempt;
    DatabaseMaker m_maker;

    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QComboBox* m_server = nullptr;
    QRadioButton* m_windows = nullptr;
    QRadioButton* m_sqlServer = nullptr;
    QButtonGroup* m_auth = nullptr;
    QPushButton* m_connect = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace app
