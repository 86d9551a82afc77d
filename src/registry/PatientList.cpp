/*
 * Rewrites the list statement after its two fixed lines; a search always opens the list, a filter
 * only when it has conditions.
 */
#include "registry/PatientList.h"

namespace registry {

void setListCondition(data::Dataset& quVk, const QStringList& lines, const QVariantMap& params) {
    // The dataset is closed before its statement and parameters change.
    quVk.close();
    QStringList sql = quVk.sql().mid(0, 2);
    sql += lines;
    quVk.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        quVk.setParam(it.key(), it.value());
}

void openEmptyList(data::Dataset& quVk) {
    runSearch(quVk, nameSearch(QString::fromUtf8(noName)));
}

void runSearch(data::Dataset& quVk, const ListSearch& search) {
    setListCondition(quVk, search.lines, search.params);
    quVk.open();
}

void runFilter(data::Dataset& quVk, const FilterStatement& filter) {
    setListCondition(quVk, filter.lines, filter.params);
    if (filter.open)
        quVk.open();
}

} // namespace registry
