// create: a new registry with its reference data and first login.
#include "Common.h"
#include "Logins.h"
#include "Verbs.h"

#include "db/Registry.h"
#include "db/RegistryCopy.h"

#include <QFileInfo>

namespace admin {

namespace {

// Refuses an existing file and asks for the login, then builds the registry under a temporary name
// and renames it into place. The real name appears only after everything is committed.
int createFile(const db::Target& target, const QString& loginName) {
    if (QFileInfo::exists(target.file))
        throw Refusal(QStringLiteral("Файл «%1» уже существует: новая база данных поверх него не создаётся")
                          .arg(target.file));
    // The password is asked before anything is written, so that a mistyped one leaves no file.
    const NewLogin login = askLogin(nullptr, loginName);
    // If anything below throws, the NewFile destructor removes the temporary file and its journal
    // files.
    NewFile file(target.file);
    {
        db::Target temporary = target;
        temporary.file = file.temporary();
        auto c = openDatabase(temporary, true);
        // The schema and the first login go into one transaction and are committed together.
        db::Transaction t(*c);
        db::createRegistry(*c);
        addLogin(*c, login);
        t.commit();
    }
    file.putInPlace();
    out(QStringLiteral("Создан регистр %1 (версия схемы %2), пользователь %3\n")
            .arg(target.file)
            .arg(db::currentSchemaVersion())
            .arg(login.name));
    return 0;
}

// On a server, the database must already exist and be empty. The login is asked for with the open
// connection, after the emptiness check.
int createOnServer(const db::Target& target, const QString& loginName) {
    auto c = openDatabase(target);
    if (!db::isEmptyDatabase(*c))
        throw Refusal(
            QStringLiteral("База данных %1 на сервере %2 не пуста: регистр создаётся только в пустой базе")
                .arg(target.database, target.display()));
    const NewLogin login = askLogin(c.get(), loginName);
    db::Transaction t(*c);
    db::createRegistry(*c);
    addLogin(*c, login);
    t.commit();
    out(QStringLiteral("Создан регистр %1 на сервере %2 (версия схемы %3), пользователь %4\n")
            .arg(target.database, target.display())
            .arg(db::currentSchemaVersion())
            .arg(login.name));
    return 0;
}

} // namespace

int createVerb(const QStringList& arguments) {
    QStringList args = arguments;
    const QString login = optionValue(args, QStringLiteral("--login"));
    expectPositional(args, 1);
    // --login is required, since a new registry always gets its first login.
    if (login.isEmpty())
        throw UsageError(QStringLiteral("Не задан первый пользователь (--login ИМЯ)"));
    // makesFile is set, so a bare name that reads as a server is refused instead of becoming a new
    // file.
    const db::Target target = targetOf(args.at(0), true);
    return target.isServer() ? createOnServer(target, login) : createFile(target, login);
}

} // namespace admin
