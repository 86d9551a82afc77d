// copy: a whole registry into an empty database of either engine.
#include "Common.h"
#include "Logins.h"
#include "Verbs.h"

#include "db/RegistryCopy.h"

#include <QFileInfo>
#include <cstdio>
#include <optional>

namespace admin {

namespace {

qint64 loginCount(db::Connection& c) {
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM LOGINS")).toLongLong();
}

} // namespace

int copyVerb(const QStringList& arguments) {
    QStringList args = arguments;
    const QString loginName = optionValue(args, QStringLiteral("--login"));
    expectPositional(args, 2);
    const db::Target fromTarget = targetOf(args.at(0));
    const db::Target toTarget = targetOf(args.at(1), true);
    if (!toTarget.isServer() && QFileInfo::exists(toTarget.file))
        throw Refusal(QStringLiteral("Файл «%1» уже существует: регистр копируется только в новый файл")
                          .arg(toTarget.file));
    if (!fromTarget.isServer() && !toTarget.isServer() &&
        QFileInfo(fromTarget.file).absoluteFilePath() == QFileInfo(toTarget.file).absoluteFilePath())
        throw UsageError(QStringLiteral("Источник и назначение совпадают"));

    auto from = openRegistry(fromTarget);
    // An embedded registry is entered only by its own logins, which a server registry does not
    // have: such a copy needs its first login named.
    if (!toTarget.isServer() && loginName.isEmpty() && loginCount(*from) == 0)
        throw UsageError(
            QStringLiteral("В исходном регистре нет пользователей встроенной базы: укажите --login ИМЯ"));

    // A file is written under a temporary name and takes its own at the end.
    std::optional<NewFile> newFile;
    db::Target writeTarget = toTarget;
    if (!toTarget.isServer()) {
        newFile.emplace(toTarget.file);
        writeTarget.file = newFile->temporary();
    }
    std::unique_ptr<db::Connection> to = openDatabase(writeTarget, true);
    if (toTarget.isServer() && !db::isEmptyDatabase(*to))
        throw Refusal(
            QStringLiteral("База данных %1 на сервере %2 не пуста: регистр копируется только в пустую базу")
                .arg(toTarget.database, toTarget.display()));
    NewLogin login;
    bool started = false;
    try {
        if (!loginName.isEmpty())
            login = askLogin(toTarget.isServer() ? to.get() : nullptr, loginName);
        started = true;
        const auto tables = db::copyRegistry(*from, *to, [](const db::CopiedTable& t) {
            out(QStringLiteral("%1: %2\n").arg(t.table).arg(t.rows));
            std::fflush(stdout); // a long copy shows how far it has come
        });
        if (!loginName.isEmpty()) {
            db::Transaction t(*to);
            addLogin(*to, login);
            t.commit();
        }
        if (newFile) {
            to.reset();
            newFile->putInPlace();
        }
        out(QStringLiteral("Скопировано таблиц: %1; число строк совпадает\n").arg(tables.size()));
    } catch (...) {
        to.reset(); // a file's temporary name goes with newFile
        if (toTarget.isServer() && started)
            err(QStringLiteral("Копирование прервано: база данных назначения оставлена такой, какой была"));
        throw;
    }
    return 0;
}

} // namespace admin
