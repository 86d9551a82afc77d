#include "data/NextVaccination.h"

#include "data/TdmS.h"

#include <QDate>

namespace data {

NextVaccination askNextVaccination(TdmS& m, const QVariant& kind, const QVariant& person,
                                   const QVariant& date) {
    NextVaccination n;
    // The date starts as a null of date type, so an unanswered request still gives an empty date.
    n.date = QVariant(QMetaType(QMetaType::QDate));
    if (kind.isNull() || person.isNull() || date.isNull() || !date.toDate().isValid())
        return n;
    Dataset& q = m.taN();
    q.close();
    q.setMacro(QStringLiteral("INF_ID"), kind.toInt());
    q.setMacro(QStringLiteral("ID"), person.toInt());
    q.setMacro(QStringLiteral("DATE"), date.toDate());
    q.open();
    n.asked = true;
    const QVariant i = q.value(QStringLiteral("I"));
    const QVariant d = q.value(QStringLiteral("D"));
    q.close();
    n.kind = i.isNull() ? 0 : i.toInt();
    if (n.kind.toInt() != 0 && !d.isNull() && d.toDate().isValid())
        n.date = d.toDate();
    return n;
}

} // namespace data
