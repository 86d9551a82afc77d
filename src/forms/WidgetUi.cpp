/*
 * Implements the Ui service with Qt message boxes and file dialogs. Each one is modal over the
 * widget owner() picks, and a caption left empty falls back to the program's title.
 */
#include "forms/WidgetUi.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace forms {

WidgetUi::WidgetUi(QString title) : m_title(std::move(title)) {}

QString WidgetUi::captionOr(const QString& caption) const {
    return caption.isEmpty() ? m_title : caption;
}

// A modal dialog is preferred, so a message raised from inside a dialog appears over that dialog
// and not behind it.
QWidget* WidgetUi::owner() {
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                             : QApplication::activeWindow();
}

bool WidgetUi::ask(const QString& text, const QString& caption) {
    // No is the default button, so a question answered by Enter alone returns false.
    return QMessageBox::question(owner(), captionOr(caption), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

bool WidgetUi::confirmDelete() {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(deleteConfirmation::caption),
                    QString::fromUtf8(deleteConfirmation::description), QMessageBox::Yes | QMessageBox::No,
                    owner());
    box.setInformativeText(QString::fromUtf8(deleteConfirmation::question));
    // Losing a record cannot be undone: Enter alone must not delete.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void WidgetUi::message(const QString& text, const QString& caption) {
    QMessageBox::information(owner(), captionOr(caption), text);
}

void WidgetUi::error(const QString& text, const QString& caption) {
    QMessageBox::critical(owner(), captionOr(caption), text);
}

void WidgetUi::number(int value, const QString& caption) {
    QMessageBox::information(owner(), captionOr(caption), QString::number(value));
}

int WidgetUi::exec(QDialog& dialog) {
    return dialog.exec();
}

namespace {
// Fields left empty keep QFileDialog's own defaults.
void prepare(QFileDialog& d, const FileRequest& r) {
    d.setWindowTitle(r.caption);
    if (!r.directory.isEmpty())
        d.setDirectory(r.directory);
    if (!r.fileName.isEmpty())
        d.selectFile(r.fileName);
    if (!r.filter.isEmpty())
        d.setNameFilter(r.filter);
    if (!r.defaultSuffix.isEmpty())
        d.setDefaultSuffix(r.defaultSuffix);
}
} // namespace

QString WidgetUi::openFile(const FileRequest& request) {
    QFileDialog d(owner());
    prepare(d, request);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile lets only a file that already exists be chosen.
    d.setFileMode(QFileDialog::ExistingFile);
    return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().constFirst()
                                                                         : QString();
}

QString WidgetUi::saveFile(const FileRequest& request) {
    QFileDialog d(owner());
    prepare(d, request);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    // The option is the inverse of confirmOverwrite, so the default request asks before replacing
    // a file.
    d.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    // A rejected dialog or an empty selection gives an empty string, which callers read as
    // cancelled.
    return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().constFirst()
                                                                         : QString();
}

} // namespace forms
