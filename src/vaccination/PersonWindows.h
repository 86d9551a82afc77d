// The windows of the patient list's per-person commands that this room builds, handed to the list
// by the program: "Прививки", "Медотводы", "Серология", "Нац. календарь".
#pragma once

#include "registry/Peoplef.h"

namespace vaccination {

registry::PersonWindows personWindows();

} // namespace vaccination
