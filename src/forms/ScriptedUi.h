// The Ui that tests install: it answers from a queue of scripted steps and records everything it
// was asked to show, so that a window can be driven through its commands without a modal loop.
#pragma once

#include "forms/Ui.h"

#include <QList>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

namespace forms {

class ScriptedUi : public Ui {
public:
    enum class Kind { Question, DeleteConfirmation, Message, Error, Number, Dialog, OpenFile, SaveFile };

    // One thing the window showed.
    struct Shown {
        Kind kind;
        QString caption;
        QString text; // for a dialog its window title; for a file dialog the proposed name
    };

    // The answer to the next question or delete confirmation.
    ScriptedUi& yes();
    ScriptedUi& no();
    // The next dialog: `act` runs on the shown dialog (it may fill controls, press buttons or
    // close it); then, if `result` is given and the dialog is still open, it is closed with that
    // result through QDialog::done. exec returns the dialog's result.
    ScriptedUi& dialog(std::function<void(QDialog&)> act, std::optional<int> result = std::nullopt);
    ScriptedUi& acceptDialog(std::function<void(QDialog&)> act = {});
    ScriptedUi& rejectDialog(std::function<void(QDialog&)> act = {});
    // The next file dialog's answer; an empty path is a cancel.
    ScriptedUi& file(const QString& path);

    const QList<Shown>& shown() const { return m_shown; }
    void clearShown() { m_shown.clear(); }
    // Texts of everything shown of one kind, in order.
    QStringList texts(Kind kind) const;
    // The last thing shown (an empty record when nothing was).
    Shown last() const;
    // Steps the window never asked for, and requests that found no matching step (each with
    // the kind and text): a test checks that both are empty.
    QStringList problems() const;
    int pendingSteps() const { return int(m_steps.size()); }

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
    enum class StepKind { Answer, Dialog, File };
    struct Step {
        StepKind kind;
        bool yes = false;
        std::function<void(QDialog&)> act;
        std::optional<int> result;
        QString path;
    };
    std::optional<Step> take(StepKind kind, const QString& what);

    std::deque<Step> m_steps;
    QList<Shown> m_shown;
    QStringList m_problems;
};

} // namespace forms
