/*
 * Every spec list here is empty, and every rule attaches nothing to the module it is given.
 */
#include "data/TdmS.h"

namespace data {
namespace specs {
QList<DatasetSpec> lookups() {
    return {};
}
QList<DatasetSpec> reference() {
    return {};
}
QList<DatasetSpec> people() {
    return {};
}
QList<DatasetSpec> vaccinations() {
    return {};
}
} // namespace specs
namespace rules {
void attachReference(TdmS&) {}
void attachPeople(TdmS&) {}
void attachVaccinations(TdmS&) {}
} // namespace rules
} // namespace data
