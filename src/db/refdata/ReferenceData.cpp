#include "db/refdata/ReferenceData.h"

namespace db::refdata {

void load(Connection&) {}

} // namespace db::refdata
