// One run of the program as main() owns it, for the window tests: the scripted Ui, the login
// memory in a file of the test's own, the session and the program, with helpers that drive the
// login dialog.
#pragma once

#include "app/LoginMemory.h"
#include "app/MyConnectForm.h"
#include "app/Program.h"
#include "data/Session.h"
#include "forms/ScriptedUi.h"

#include <QLineEdit>
#include <QPushButton>

struct ProgramRun {
    explicit ProgramRun(const QString& dir, const QString& server = {},
                        const QDate& today = QDate(2002, 1, 20))
        : memory(app::LoginMemory::inFile(dir + QStringLiteral("/login.ini"))),
          session(today, dir + QStringLiteral("/default.sqlite")),
          program(ui, session, memory, server, dir + QStringLiteral("/default.sqlite")) {}
    forms::ScriptedUi ui;
    app::LoginMemory memory;
    data::Session session;
    app::Program program;
};

inline app::TfmMyConnect& loginDialog(QDialog& d) {
    return static_cast<app::TfmMyConnect&>(d);
}

// Fills the boxes and presses "Соединить" `times` times.
inline std::function<void(QDialog&)> typeAndConnect(const QString& user, const QString& password,
                                                    int times = 1) {
    return [=](QDialog& d) {
        auto& f = loginDialog(d);
        f.userEdit()->setText(user);
        f.passwordEdit()->setText(password);
        for (int i = 0; i < times; ++i)
            f.connectButton()->click();
    };
}
