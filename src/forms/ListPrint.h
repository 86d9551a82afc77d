// "Печать списка": the grid as displayed (its visible columns with their widths, the band, group
// rows with their counts, the data rows of every group, the footer) turned into a printable
// table report.
#pragma once

#include "report/TableReport.h"

namespace forms {

class GroupGrid;

report::TableReport listReport(const GroupGrid& grid, const QString& title);

} // namespace forms
