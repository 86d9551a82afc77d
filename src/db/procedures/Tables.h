// Names of the registry's stored objects that the procedures write and search by, beyond the
// ones the windows also use.
#pragma once

namespace db::procedures::tables {

// The rows of each person's calendar behind CLDPRIVV.
inline constexpr const char* Calendar = "CLD";
// The name in upper case, kept by the database and indexed, on PEOPLE and REESTR.
inline constexpr const char* UpperName = "FIO_UP";
// The register being loaded, until it replaces REESTR in one step.
inline constexpr const char* RegisterLoad = "REESTR_LOAD";

} // namespace db::procedures::tables
