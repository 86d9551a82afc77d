// backup and restore: a checked copy of a registry in use, and putting one back.
#include "Common.h"
#include "Verbs.h"

#include "db/Backup.h"

#include <QFileInfo>

namespace admin {

namespace {

// Progress on standard error, every tenth part once.
db::BackupProgress percentOnStderr() {
    // Prints a value only when its tens digit differs from the last one printed, and prints 100
    // once: the calls 3, 12, 15, 27, 100, 100 print 12, 27 and 100.
    return [last = -1](int percent) mutable {
        if (percent / 10 != last / 10 || percent == 100) {
            if (percent != last)
                err(QStringLiteral("%1%").arg(percent));
            last = percent;
        }
    };
}

} // namespace

int backupVerb(const QStringList& args) {
    expectPositional(args, 2);
    const QString file = args.at(1);
    if (targetOf(file).isServer())
        throw UsageError(QStringLiteral("Резервная копия пишется в файл"));
    // An existing file is refused rather than overwritten.
    if (QFileInfo::exists(file))
        throw Refusal(
            QStringLiteral("Файл «%1» уже существует: резервная копия пишется в новый файл").arg(file));
    auto c = openRegistry(targetOf(args.at(0)));
    db::backupRegistry(*c, file, percentOnStderr());
    out(QStringLiteral("Резервная копия записана и проверена: %1\n").arg(file));
    return 0;
}

int restoreVerb(const QStringList& arguments) {
    QStringList args = arguments;
    // --replace is taken out first so that it is not counted among the two positional arguments.
    const bool replace = args.removeAll(QStringLiteral("--replace")) > 0;
    expectPositional(args, 2);
    const QString file = args.at(0);
    const db::Target target = targetOf(args.at(1));
    if (targetOf(file).isServer())
        throw UsageError(QStringLiteral("Резервная копия читается из файла"));
    QString kept;
    // A server restore opens the destination itself and is also given the backup file's folder; a
    // file restore gets only the two paths.
    if (target.isServer()) {
        auto c = openDatabase(target);
        kept = db::restoreToServer(file, *c, replace, QFileInfo(file).absolutePath(), percentOnStderr());
    } else {
        kept = db::restoreToFile(file, target.file, replace, percentOnStderr());
    }
    // A non-empty name means the previous registry was kept under that name, and the user is told
    // where.
    if (!kept.isEmpty())
        out(QStringLiteral("Прежний регистр сохранён как %1\n").arg(kept));
    out(QStringLiteral("Регистр восстановлен из %1\n").arg(file));
    return 0;
}

} // namespace admin
