// The key a new work place gets: one above the largest key the list holds, 0 for an empty list.
#pragma once

#include "data/Dataset.h"

namespace registry {

int nextWorkPlaceKey(const data::Dataset& taMestorab);

} // namespace registry
