// The attach dialog "Подключение файла Базы Данных".
#include "app/Podklf.h"

#include "db/AttachFile.h"
#include "db/DbError.h"
#include "forms/Ui.h"

#include <QApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace app {

namespace {
// Builds one of the dialog's line edits with its object name, its accessible name and the common
// minimum width of 360 pixels.
QLineEdit* box(const char* name, const QString& accessible, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAccessibleName(accessible);
    e->setMinimumWidth(360);
    return e;
}
} // namespace

TfmPodkl::TfmPodkl(forms::Ui& ui, const QString& defaultFile, QWidget* parent)
    : forms::TfmSingle(parent), m_ui(ui), m_defaultFile(defaultFile) {
    setObjectName(QStringLiteral("TfmPodkl"));
    setWindowTitle(u"Подключение файла Базы Данных"_s);
    QWidget* client = clientPanel();
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* label = new QLabel(u"Путь к базе данных"_s, client);
    layout->addWidget(label);
    auto* fileRow = new QHBoxLayout;
    m_file = box("FileEdit", u"Путь к базе данных"_s, client);
    // The file box starts with the hint text, selected so that the first keystroke replaces it;
    // browse() and done() treat the unchanged hint as no path.
    m_file->setText(db::attachHint());
    m_file->selectAll();
    label->setBuddy(m_file);
    m_browse = new QToolButton(client);
    m_browse->setObjectName(QStringLiteral("BrowseBtn"));
    m_browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_browse->setToolTip(u"Проводник"_s);
    m_browse->setAccessibleName(u"Проводник"_s);
    connect(m_browse, &QToolButton::clicked, this, &TfmPodkl::browse);
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_browse);
    layout->addLayout(fileRow);

    // Where the registry goes: this workstation's registry file, or an empty database on a server.
    auto* where = new QGroupBox(u"Куда подключить"_s, client);
    auto* form = new QFormLayout(where);
    m_server = box("ServerEdit", u"Сервер"_s, where);
    // Only the file name of the default file is shown, and only while the box is empty, which is
    // the case that sends the registry to that file.
    m_server->setPlaceholderText(u"файл этого компьютера: "_s + QFileInfo(defaultFile).fileName());
    m_server->setToolTip(
        u"Пусто - файл базы данных этого компьютера; сервер[:порт] - база rodmi на сервере"_s);
    m_user = box("UserEdit", u"Имя пользователя"_s, where);
    m_password = box("PasswordEdit", u"Пароль"_s, where);
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(u"&Сервер:"_s, m_server);
    form->addRow(u"&Имя пользователя:"_s, m_user);
    form->addRow(u"&Пароль:"_s, m_password);
    layout->addWidget(where);
    m_file->setFocus();
}

void TfmPodkl::browse() {
    forms::FileRequest request;
    request.caption = u"Файл базы данных"_s;
    request.filter = u"Файлы БД (*.dat *.sqlite *.db);;Все файлы (*)"_s;
    // A typed path opens the file dialog in that path's folder; an empty box or the hint leaves
    // the request's directory unset.
    const QString current = m_file->text().trimmed();
    if (!current.isEmpty() && current != db::attachHint())
        request.directory = QFileInfo(current).absolutePath();
    const QString chosen = m_ui.openFile(request);
    // An empty result keeps the box as it was.
    if (!chosen.isEmpty())
        m_file->setText(chosen);
}

void TfmPodkl::done(int result) {
    if (result != QDialog::Accepted) {
        forms::TfmSingle::done(result);
        return;
    }
    const QString path = m_file->text().trimmed();
    // Only a missing path keeps the dialog open; success and a DbError both reach the done() call
    // at the end.
    if (path.isEmpty() || path == db::attachHint()) {
        m_ui.error(db::attachNoPathMessage());
        m_file->setFocus();
        m_file->selectAll();
        return;
    }
    const db::Target destination = db::Target::parse(m_server->text(), m_defaultFile);
    const db::Credentials credentials{m_user->text().trimmed(), m_password->text(), false};
    // The password is cleared before the attempt, so it does not stay in the box whatever the
    // outcome.
    m_password->clear();
    try {
        // The wait cursor is restored on both paths: after the attach returns and in the DbError
        // handler.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const db::AttachResult r = db::attachRegistryFile(path, destination, credentials);
        QApplication::restoreOverrideCursor();
        // AlreadyAttached gets its own message; any other result is reported as attached.
        m_ui.message(r == db::AttachResult::AlreadyAttached ? db::alreadyAttachedMessage()
                                                            : db::attachedMessage());
    } catch (const db::DbError& e) {
        QApplication::restoreOverrideCursor();
        m_ui.error(e);
    }
    // The dialog closes even after a reported error, and the user reopens it to try again.
    forms::TfmSingle::done(result);
}

} // namespace app
