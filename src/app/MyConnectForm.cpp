/*
 * A login dialog. The constructor fills the boxes from LoginMemory, and tryConnect reads them into
 * data::LoginEntries. It hands them to m_maker when the server names a database file that does not
 * exist yet, and to m_attempt otherwise. The data::AttemptResult that comes back decides the error
 * number and message shown, where the focus goes, whether the login is remembered, and whether and
 * how the dialog closes. Only a connected attempt is written to memory.
 */
#include "app/MyConnectForm.h"

#include "app/LoginMemory.h"
#include "db/DbError.h"
#include "db/Target.h"
#include "forms/Ui.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace app {

TfmMyConnect::TfmMyConnect(forms::Ui& ui, LoginMemory& memory, LoginAttempt attempt, DatabaseMaker maker,
                           const QString& server, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_memory(memory), m_attempt(std::move(attempt)), m_maker(std::move(maker)) {
    setObjectName(QStringLiteral("TfmMyConnect"));
    setWindowTitle(u"Регистрация"_s);
    build();

    // The servers offered: the local database first, then those used before.
    const QString local = LoginMemory::defaultDatabaseFile();
    QStringList offered{local};
    for (const QString& s : m_memory.servers())
        if (!offered.contains(s))
            offered << s;
    // The local file always comes first and appears once, however the remembered list is ordered.
    m_server->addItems(offered);

    m_user->setText(m_memory.lastUser());
    m_password->clear();
    QString chosen = server;
    if (chosen.isEmpty())
        chosen = m_memory.lastServer();
    if (chosen.isEmpty())
        chosen = local;
    // The server shown is the one passed in, else the last one used, else the local file. On an
    // editable combo this may be text that is not in the list.
    m_server->setCurrentText(chosen);
    // The second authentication button is the starting choice; setOsAccount can switch it.
    m_sqlServer->setChecked(true);
}

void TfmMyConnect::build() {
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* product = new QLabel(u"Программа \"Веламт - Торвелин\""_s, this);
    product->setObjectName(QStringLiteral("ProductLabel"));
    auto* prompt = new QLabel(u"Введите Ваше пользовательское имя и пароль"_s, this);
    prompt->setObjectName(QStringLiteral("PromptLabel"));
    auto* lines = new QVBoxLayout;
    lines->addWidget(product);
    lines->addWidget(prompt);
    auto* head = new QHBoxLayout;
    head->addWidget(icon, 0, Qt::AlignTop);
    head->addLayout(lines, 1);

    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("UserEdit"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("PasswordEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    // Each typed character shows as "*", whatever the style's own mask.
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    m_server = new QComboBox(this);
    m_server->setObjectName(QStringLiteral("ServerBox"));
    m_server->setEditable(true);
    // A typed server is not added to the list; only remember stores it for next time.
    m_server->setInsertPolicy(QComboBox::NoInsert);
    m_server->setMinimumContentsLength(28);
    m_server->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    auto* boxes = new QFormLayout;
    boxes->addRow(u"&Имя пользователя:"_s, m_user);
    boxes->addRow(u"&Пароль:"_s, m_password);
    boxes->addRow(u"&Сервер:"_s, m_server);
    // The combo's editor is what the user types into: it carries the box's name too.
    m_server->lineEdit()->setAccessibleName(u"Сервер:"_s);

    auto* group = new QGroupBox(u"Аутентификация"_s, this);
    group->setObjectName(QStringLiteral("AuthGroup"));
    m_windows = new QRadioButton(QStringLiteral("Windows"), group);
    m_windows->setObjectName(QStringLiteral("WindowsAuth"));
    m_sqlServer = new QRadioButton(QStringLiteral("SQL Server"), group);
    m_sqlServer->setObjectName(QStringLiteral("SqlServerAuth"));
    m_auth = new QButtonGroup(this);
    // The ids matter: entry() takes id 0 as the operating-system account.
    m_auth->addButton(m_windows, 0);
    m_auth->addButton(m_sqlServer, 1);
    auto* radios = new QVBoxLayout(group);
    radios->addWidget(m_windows);
    radios->addWidget(m_sqlServer);
    radios->addStretch();

    auto* middle = new QHBoxLayout;
    middle->addLayout(boxes, 1);
    middle->addWidget(group);

    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    m_connect = new QPushButton(u"Соединить"_s, this);
    m_connect->setObjectName(QStringLiteral("ConnectBtn"));
    m_connect->setDefault(true);
    m_connect->setAutoDefault(true);
    m_cancel = new QPushButton(u"Отмена"_s, this);
    m_cancel->setObjectName(QStringLiteral("CancelBtn"));
    m_cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_connect);
    buttons->addWidget(m_cancel);

    auto* all = new QVBoxLayout(this);
    all->addLayout(head);
    all->addLayout(middle);
    all->addWidget(line);
    all->addLayout(buttons);
    // The dialog keeps the size its layout asks for and cannot be resized.
    all->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_connect, &QPushButton::clicked, this, &TfmMyConnect::tryConnect);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmMyConnect::setOsAccount(bool os) {
    (os ? m_windows : m_sqlServer)->setChecked(true);
}

data::LoginEntries TfmMyConnect::entry() const {
    // User and server are trimmed; the password is passed exactly as typed.
    return {m_user->text().trimmed(), m_password->text(), m_server->currentText().trimmed(),
            m_auth->checkedId() == 0};
}

void TfmMyConnect::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // With a remembered user name and no password yet, typing starts in the password box.
    if (!m_user->text().isEmpty() && m_password->text().isEmpty())
        m_password->setFocus();
    else
        m_user->setFocus();
}

bool TfmMyConnect::namesNewDatabase(const data::LoginEntries& e) const {
    const db::Target target = db::Target::parse(e.server, LoginMemory::defaultDatabaseFile());
    // Only a file target that does not exist counts; a server target never makes a new database.
    return !target.isServer() && !QFileInfo::exists(target.file);
}

bool TfmMyConnect::agreeToNewDatabase(const data::LoginEntries& e) {
    const db::Target target = db::Target::parse(e.server, LoginMemory::defaultDatabaseFile());
    // The question names the file that the target resolved to, not the text as typed.
    if (!m_ui.ask(u"Базы данных в файле «%1» нет.\nСоздать новую базу данных?"_s.arg(target.file)))
        return false;
    // The new database's first login is whoever creates it: there is no built-in account.
    if (e.user.isEmpty() || e.password.isEmpty()) {
        m_ui.error(u"Для новой базы данных введите имя пользователя и пароль её первого пользователя."_s);
        (e.user.isEmpty() ? m_user : m_password)->setFocus();
        // Focus goes to the user box if it is empty, otherwise to the password box.
        return false;
    }
    return true;
}

void TfmMyConnect::tryConnect() {
    // Which box had the focus when the attempt was asked for decides where it goes after a refusal.
    QWidget* focused = focusWidget();
    const data::LoginEntries e = entry();
    const bool makeNew = namesNewDatabase(e);
    // Declining, or leaving the credentials incomplete, leaves the dialog open without an attempt.
    if (makeNew && !agreeToNewDatabase(e))
        return;
    data::AttemptResult r;
    // When guarded reports failure, the dialog stays open and nothing is remembered.
    if (!m_ui.guarded([&] { r = makeNew ? m_maker(e) : m_attempt(e); }))
        return;
    // A refusal, or an after-connect step that failed on an open session: the number, the focus,
    // then the message, and the dialog stays for the next attempt unless they are used up.
    if (r.databaseError) {
        m_ui.number(r.number);
        moveFocus(r.focus, focused);
    }
    if (!r.text.isEmpty())
        m_ui.error(r.text);
    // The login is remembered even when an after-connect step failed, since the session did open.
    if (r.connected)
        m_memory.remember(e.user, e.server);
    if (r.connected && !r.databaseError)
        done(QDialog::Accepted);
    else if (r.closeDialog)
        done(r.connected ? QDialog::Accepted : QDialog::Rejected);
}

void TfmMyConnect::moveFocus(data::LoginFocus focus, QWidget* focused) {
    switch (focus) {
    case data::LoginFocus::Password:
        m_password->setFocus();
        break;
    case data::LoginFocus::PasswordUnlessUser:
        (focused == m_user ? m_user : m_password)->setFocus();
        break;
    case data::LoginFocus::Server:
        m_server->setFocus();
        break;
    case data::LoginFocus::Unchanged:
        break;
    }
}

} // namespace app
