// Attaching a registry file: a registry supplied as one embedded database file is taken into use
// for the next start, either as this workstation's embedded registry or loaded into an empty
// registry database on a server. The file is checked to be a whole registry first; a registry in
// place is never overwritten, and the session that is running is never touched.
#pragma once

#include "db/Connection.h"

#include <QString>
#include <functional>

namespace db {

// The text the file box starts with; a path equal to it is no path.
QString attachHint();
// The refusal of an empty path.
QString attachNoPathMessage();
QString alreadyAttachedMessage();
QString attachedMessage();

enum class AttachResult { Attached, AlreadyAttached };

// Takes the registry in `file` into use at `destination`: an embedded file is copied there (a new
// file, never over an existing one) and the copy verified; a server database must be empty and
// receives the registry by the same copy that moves a registry between engines. An empty path or
// the hint text is refused before anything is opened. Refusals and failures are DbError with a
// text for the user; `progress` hears what is being done.
AttachResult attachRegistryFile(const QString& file, const Target& destination,
                                const Credentials& credentials,
                                const std::function<void(const QString&)>& progress = {});

} // namespace db
