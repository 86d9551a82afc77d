/*
 * Stands in for the Ui in tests. Every request the window makes is first recorded in m_shown, then
 * answered from the front of a queue of steps that the test filled beforehand through yes, no,
 * dialog and file. Steps are used strictly in order. A request whose kind differs from the front
 * step is logged in m_problems and gets the cancel answer. problems() then tells the test whether
 * any step went unused or any request went unanswered.
 */
#include "forms/ScriptedUi.h"

#include <QDialog>

namespace forms {

ScriptedUi& ScriptedUi::yes() {
    m_steps.push_back({StepKind::Answer, true, {}, {}, {}});
    return *this;
}

ScriptedUi& ScriptedUi::no() {
    m_steps.push_back({StepKind::Answer, false, {}, {}, {}});
    return *this;
}

ScriptedUi& ScriptedUi::dialog(std::function<void(QDialog&)> act, std::optional<int> result) {
    m_steps.push_back({StepKind::Dialog, false, std::move(act), result, {}});
    return *this;
}

ScriptedUi& ScriptedUi::acceptDialog(std::function<void(QDialog&)> act) {
    return dialog(std::move(act), QDialog::Accepted);
}

ScriptedUi& ScriptedUi::rejectDialog(std::function<void(QDialog&)> act) {
    return dialog(std::move(act), QDialog::Rejected);
}

ScriptedUi& ScriptedUi::file(const QString& path) {
    m_steps.push_back({StepKind::File, false, {}, {}, path});
    return *this;
}

QStringList ScriptedUi::texts(Kind kind) const {
    QStringList out;
    for (const Shown& s : m_shown)
        if (s.kind == kind)
            out << s.text;
    return out;
}

// The empty record has kind Message, so a test should check its text as well as its kind.
ScriptedUi::Shown ScriptedUi::last() const {
    return m_shown.isEmpty() ? Shown{Kind::Message, {}, {}} : m_shown.last();
}

QStringList ScriptedUi::problems() const {
    QStringList out = m_problems;
    // Each leftover step is named by the number of its StepKind: 0 is an answer, 1 a dialog and 2
    // a file.
    for (const Step& s : m_steps)
        out << QStringLiteral("unused step %1").arg(int(s.kind));
    return out;
}

std::optional<ScriptedUi::Step> ScriptedUi::take(StepKind kind, const QString& what) {
    // On a mismatch the front step is not removed, so it can still answer the next request of its
    // own kind.
    if (m_steps.empty() || m_steps.front().kind != kind) {
        m_problems << QStringLiteral("no scripted answer for: %1").arg(what);
        return std::nullopt;
    }
    Step s = std::move(m_steps.front());
    m_steps.pop_front();
    return s;
}

bool ScriptedUi::ask(const QString& text, const QString& caption) {
    m_shown.append({Kind::Question, caption, text});
    const auto s = take(StepKind::Answer, text);
    // With no matching step the answer is no.
    return s && s->yes;
}

bool ScriptedUi::confirmDelete() {
    m_shown.append({Kind::DeleteConfirmation, QString::fromUtf8(deleteConfirmation::caption),
                    QString::fromUtf8(deleteConfirmation::question)});
    const auto s = take(StepKind::Answer, QString::fromUtf8(deleteConfirmation::question));
    return s && s->yes;
}

void ScriptedUi::message(const QString& text, const QString& caption) {
    m_shown.append({Kind::Message, caption, text});
}

void ScriptedUi::error(const QString& text, const QString& caption) {
    m_shown.append({Kind::Error, caption, text});
}

void ScriptedUi::number(int value, const QString& caption) {
    m_shown.append({Kind::Number, caption, QString::number(value)});
}

int ScriptedUi::exec(QDialog& dialog) {
    m_shown.append({Kind::Dialog, dialog.windowTitle(), dialog.windowTitle()});
    auto s = take(StepKind::Dialog, dialog.windowTitle());
    // The dialog is shown, as the real one would be, so that focus and visibility behave.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    if (s && s->act)
        s->act(dialog);
    // A dialog the script left open is closed with the scripted result, through done() so that
    // whatever the dialog does on closing (posting, cancelling) happens as it would for the user.
    if (dialog.isVisible())
        dialog.done(s && s->result ? *s->result : int(QDialog::Rejected));
    // The dialog reports whatever it was closed with: by the script's act, by the scripted result,
    // or Rejected.
    return dialog.result();
}

QString ScriptedUi::openFile(const FileRequest& request) {
    m_shown.append({Kind::OpenFile, request.caption, request.fileName});
    const auto s = take(StepKind::File, request.caption);
    // An empty path, whether the step gave it or no step matched, is read by the window as a
    // cancel.
    return s ? s->path : QString();
}

QString ScriptedUi::saveFile(const FileRequest& request) {
    m_shown.append({Kind::SaveFile, request.caption, request.fileName});
    const auto s = take(StepKind::File, request.caption);
    return s ? s->path : QString();
}

} // namespace forms
