// The patient list's statement: the plain search, a search, a filter. The first two lines of the
// list statement stay; everything after them belongs to whichever of these ran last.
#pragma once

#include "data/Dataset.h"
#include "registry/FilterStatement.h"
#include "registry/PeopleSearch.h"

namespace registry {

// Replaces every line after the first two and sets the parameters; the list is left closed.
void setListCondition(data::Dataset& quVk, const QStringList& lines, const QVariantMap& params);

// The list as the window opens it: the plain search with values that match nobody, open, empty.
void openEmptyList(data::Dataset& quVk);

// Runs a search the text allowed (outcome Run): any filter is dropped.
void runSearch(data::Dataset& quVk, const ListSearch& search);

// Puts a filter in place; the list is opened only when a condition was added.
void runFilter(data::Dataset& quVk, const FilterStatement& filter);

} // namespace registry
