#include "vaccination/PersonRecords.h"

#include <QDate>

namespace vaccination {

namespace {
// The dataset is closed before the parameter changes, so open reads again with the new ID.
void reopenForPerson(data::Dataset& d, const QVariant& person) {
    d.close();
    d.setParam(QStringLiteral("ID"), person);
    d.open();
}

QVariant loadedPerson(data::TdmS& m) {
    return m.quPeople().value(QStringLiteral("ID"));
}

// taVinf read again with `condition` in its slot line.
void listKinds(data::TdmS& m, const QString& condition) {
    data::Dataset& kinds = m.taVinf();
    // The condition is replaced only while the dataset is closed, and only when it differs or the
    // list is not open.
    if (kinds.line(1) != condition || !kinds.isActive()) {
        kinds.close();
        kinds.setLine(1, condition);
    }
    kinds.open();
}
} // namespace

QString kindsOnly() {
    return QStringLiteral("WHERE PARENT>-1");
}

void activateCard(data::TdmS& m) {
    reopenForPerson(m.taPr(), loadedPerson(m));
    listKinds(m, kindsOnly());
}

void closeCard(data::TdmS& m) {
    m.taPr().close();
    m.taVinf().close();
    m.taVinf().setLine(1, QString());
}

void activateExemptions(data::TdmS& m) {
    reopenForPerson(m.taNepr(), loadedPerson(m));
    listKinds(m, QString());
}

void closeExemptions(data::TdmS& m) {
    m.taNepr().close();
    m.taVinf().close();
}

void activateSerology(data::TdmS& m) {
    reopenForPerson(m.taSerol(), loadedPerson(m));
}

void closeSerology(data::TdmS& m) {
    m.taSerol().close();
}

void activateCalendar(data::TdmS& m) {
    const data::Dataset& list = m.quVk();
    const QVariant id =
        list.isActive() && list.currentRow() >= 0 ? list.value(QStringLiteral("ID")) : QVariant();
    // With no current row in the list, the calendar opens for ID 0.
    reopenForPerson(m.taCld(), id.isNull() ? QVariant(0) : id);
}

void closeCalendar(data::TdmS& m) {
    m.taCld().close();
}

QString calendarTitle(const data::Dataset& list) {
    if (!list.isActive() || list.currentRow() < 0)
        return QString();
    const QDate birth = list.value(QStringLiteral("DATAR")).toDate();
    return list.value(QStringLiteral("FIO")).toString() + QLatin1Char(' ') +
           birth.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') +
           list.value(QStringLiteral("ADDRESS")).toString();
}

} // namespace vaccination
