// What a prepared report says, page by page.
#include "report/Prepared.h"

namespace report {

QStringList PreparedReport::texts() const {
    QStringList out;
    for (const PreparedPage& p : pages)
        for (const PlacedItem& i : p.items)
            out << i.text;
    return out;
}

} // namespace report
