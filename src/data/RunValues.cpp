/*
 * Builds the start-of-run values; the user and owner fields keep their empty defaults.
 */
#include "data/RunValues.h"

namespace data {

RunValues RunValues::atStart(const QDate& today) {
    RunValues v;
    v.CurrentDate = today;
    v.PeriodBegin = QDate(today.year(), today.month(), 1);
    v.PeriodEnd = today;
    v.ProgramCode = 1;
    return v;
}

} // namespace data
