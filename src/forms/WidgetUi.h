// The program's Ui: real message boxes and file dialogs, each modal over the active window.
#pragma once

#include "forms/Ui.h"

class QWidget;

namespace forms {

class WidgetUi : public Ui {
public:
    // `title` is the caption of questions and messages given none (the program's title).
    explicit WidgetUi(QString title);

    bool ask(const QString& text, const QString& caption = {}) override;
    bool confirmDelete() override;
    void message(const QString& text, const QString& caption = {}) override;
    void error(const QString& text, const QString& caption = {}) override;
    using Ui::error;
    void number(int value, const QString& caption = {}) override;
    int exec(QDialog& dialog) override;
    QString openFile(const FileRequest& request) override;
    QString saveFile(const FileRequest& request) override;

private:
    QString captionOr(const QString& caption) const;
    static QWidget* owner();
    QString m_title;
};

} // namespace forms
