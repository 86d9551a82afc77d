// Every modal thing a window does (a question, the delete confirmation, a message, an error,
// showing a dialog, choosing a file) goes through this service, so that the program shows real
// dialogs and the tests answer from a script without ever entering a modal loop.
#pragma once

#include <QString>
#include <functional>

class QDialog;

namespace db {
class DbError;
}

namespace forms {

// What a file dialog is asked for. The filter uses Qt's form ("Таблица (*.xls)"); several
// filters are separated by ";;".
struct FileRequest {
    QString caption;
    QString directory; // the folder it starts in
    QString fileName;  // the name it proposes
    QString filter;
    QString defaultSuffix;        // without the dot: "xls"
    bool confirmOverwrite = true; // a save asks before replacing an existing file
};

class Ui {
public:
    virtual ~Ui() = default;

    // A yes/no question; true only for an explicit yes. An empty caption means the program's title.
    virtual bool ask(const QString& text, const QString& caption = {}) = 0;
    // The delete confirmation of every list ("Подтвердите удаление записи"); true only for an
    // explicit yes.
    virtual bool confirmDelete() = 0;
    // A plain message ("Введите больше символов для поиска!!!").
    virtual void message(const QString& text, const QString& caption = {}) = 0;
    // An error: a refusal's fixed text or the server's own text.
    virtual void error(const QString& text, const QString& caption = {}) = 0;
    // A database error shows the server's own text.
    void error(const db::DbError& e);
    // Runs `work`; a refusal shows its fixed text, a database error the server's text, any other
    // failure its own. Returns false when `work` failed, so the caller abandons what it was doing.
    bool guarded(const std::function<void()>& work);
    // A message whose whole text is a number (the login dialog shows an error number so).
    virtual void number(int value, const QString& caption = {}) = 0;
    // Shows the dialog modally and returns its result (QDialog::Accepted or Rejected, or the
    // value it was closed with).
    virtual int exec(QDialog& dialog) = 0;
    // The chosen file's full path, or empty when the user cancelled.
    virtual QString openFile(const FileRequest& request) = 0;
    virtual QString saveFile(const FileRequest& request) = 0;
};

// Texts of the delete confirmation, shared by every list window.
namespace deleteConfirmation {
inline const char caption[] = "Подтвердите удаление записи";
inline const char description[] = "Это действие приведет к невосполнимой потере информации !!!";
inline const char question[] = "Удалить запись?";
} // namespace deleteConfirmation

} // namespace forms
