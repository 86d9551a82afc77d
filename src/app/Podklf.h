// The attach dialog "Подключение файла Базы Данных": a registry supplied as one file is taken into
// use for the next start, as this workstation's registry file or on an empty server database.
// The running session is never touched.
#pragma once

#include "forms/TfmSingle.h"

class QLineEdit;
class QToolButton;

namespace forms {
class Ui;
}

namespace app {

class TfmPodkl : public forms::TfmSingle {
    Q_OBJECT
public:
    // `defaultFile` is this workstation's registry file, where the file goes when no server is named.
    TfmPodkl(forms::Ui& ui, const QString& defaultFile, QWidget* parent = nullptr);

    QLineEdit* fileBox() const { return m_file; }
    QLineEdit* serverBox() const { return m_server; }
    QLineEdit* userBox() const { return m_user; }
    QLineEdit* passwordBox() const { return m_password; }
    QToolButton* browseButton() const { return m_browse; }

    // OK attaches and tells how it went; the dialog then closes. No path keeps it open.
    void done(int result) override;

private:
    void browse();

    forms::Ui& m_ui;
    QString m_defaultFile;
    QLineEdit* m_file;
    QToolButton* m_browse;
    QLineEdit* m_server;
    QLineEdit* m_user;
    QLineEdit* m_password;
};

} // namespace app
