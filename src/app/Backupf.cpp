/*
 * Saves a copy of the open registry to a file the user picks, showing a modal progress dialog.
 * When the chosen file already exists, the copy is written beside it as ".new" and moved over the
 * old file only after the copy completes. Failures, including a failed swap, are thrown as DbError
 * inside ui.guarded, and the success message is shown only when done is true.
 */
#include "app/Backupf.h"

#include "db/Backup.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>

namespace app {

void makeBackup(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    forms::FileRequest request;
    request.caption = QStringLiteral("Резервная копия");
    request.directory = QDir::homePath();
    request.fileName =
        QStringLiteral("rodmi-%1.rdb").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    request.filter = QStringLiteral("Резервная копия регистра (*.rdb);;Все файлы (*)");
    request.defaultSuffix = QStringLiteral("rdb");
    const QString path = ui.saveFile(request);
    // Cancelling the file dialog yields an empty path.
    if (path.isEmpty())
        return;
    // A file the user agreed to replace stays until its successor is written and checked.
    const bool replacing = QFileInfo::exists(path);
    // Choosing existing x.rdb writes x.rdb.new first.
    const QString written = replacing ? path + QStringLiteral(".new") : path;

    QProgressDialog progress(QStringLiteral("Резервная копия регистра..."), QString(), 0, 100, parent);
    progress.setObjectName(QStringLiteral("BackupProgress"));
    progress.setWindowTitle(QStringLiteral("Резервная копия"));
    progress.setWindowModality(Qt::WindowModal);
    // Without a cancel button the copy cannot be interrupted. setMinimumDuration(0) shows the
    // dialog at once.
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    const bool done = ui.guarded([&] {
        // Removes a leftover ".new" from an earlier attempt.
        QFile::remove(written);
        db::backupRegistry(dm.connection(), written, [&progress](int percent) {
            progress.setValue(percent);
            // Processing events lets the dialog repaint during the long copy.
            QCoreApplication::processEvents();
        });
        // The old file is removed only after the copy returned. If the swap fails, the copy stays
        // under ".new" and the error names both files.
        if (replacing && !(QFile::remove(path) && QFile::rename(written, path)))
            throw db::DbError(
                QStringLiteral("Не удалось заменить файл «%1»; копия записана как «%2»").arg(path, written));
    });
    progress.close();
    if (done)
        ui.message(
            QStringLiteral("Резервная копия записана и проверена:\n%1").arg(QDir::toNativeSeparators(path)));
}

} // namespace app
