// attach: a registry file taken into use as a workstation's registry file or on an empty server
// database, as the program's attach dialog does it.
#include "Common.h"
#include "Verbs.h"

#include "db/AttachFile.h"

#include <cstdio>

namespace admin {

int attachVerb(const QStringList& arguments) {
    expectPositional(arguments, 2);
    const db::Target destination = targetOf(arguments.at(1));
    // The password is asked only once the file has a path: the path is checked first.
    const QString file = arguments.at(0).trimmed();
    if (file.isEmpty() || file == db::attachHint())
        throw Refusal(db::attachNoPathMessage());
    const db::Credentials credentials = credentialsFor(destination);
    const db::AttachResult result =
        db::attachRegistryFile(file, destination, credentials, [](const QString& step) {
            err(step);
            std::fflush(stderr);
        });
    if (result == db::AttachResult::AlreadyAttached)
        throw Refusal(db::alreadyAttachedMessage());
    out(db::attachedMessage() + QLatin1Char('\n'));
    return 0;
}

} // namespace admin
