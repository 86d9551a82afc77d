/*
 * Scans every row's SPRRAB_ID for the largest value and returns one above it; 0 when the column is
 * missing or there are no rows.
 */
#include "registry/WorkPlaceKeys.h"

#include <algorithm>

namespace registry {

int nextWorkPlaceKey(const data::Dataset& taMestorab) {
    const int column = taMestorab.fieldIndex(QStringLiteral("SPRRAB_ID"));
    if (column < 0 || taMestorab.recordCount() == 0)
        return 0;
    int top = taMestorab.valueAt(0, column).toInt();
    for (int row = 1; row < taMestorab.recordCount(); ++row)
        top = std::max(top, taMestorab.valueAt(row, column).toInt());
    return top + 1;
}

} // namespace registry
