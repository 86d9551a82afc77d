// The calendar reference's rules: the key of a new row, and the deletes that would orphan
// records that still name the row.
#include "data/CalendarRules.h"
#include "data/TdmS.h"

namespace data::calendar {

QString nosologyHasProceduresMessage() {
    return QStringLiteral("Нозология содержит прививки, сначала удалите их!!!");
}
QString namedByVaccinationsMessage() {
    return QStringLiteral("Прививка записана в картах пациентов и не может быть удалена!!!");
}
QString namedByExemptionsMessage() {
    return QStringLiteral("На эту запись ссылаются медотводы, она не может быть удалена!!!");
}
QString namedAsNextMessage() {
    return QStringLiteral("Прививка указана следующей у другой прививки и не может быть удалена!!!");
}
QString namedByVaccineTypeMessage() {
    return QStringLiteral("Прививка связана с типом вакцины и не может быть удалена!!!");
}
QString namedByPersonCalendarMessage() {
    return QStringLiteral("Прививка входит в графики прививок пациентов и не может быть удалена!!!");
}
QString namedBySerologyMessage() {
    return QStringLiteral("На нозологию ссылаются серологические исследования или совместимые инфекции, "
                          "она не может быть удалена!!!");
}

} // namespace data::calendar

namespace data::rules {

namespace {

// One reason a row may not go: a count over the records that name it, and the message.
struct Named {
    const char* count; // :ID is the row's INF_ID, :COD its code
    QString (*message)();
};

const Named nosologyNamedBy[] = {
    {"select count(*) from S_INF where PARENT = :ID and INF_ID <> :ID",
     calendar::nosologyHasProceduresMessage},
    {"select count(*) from NEPRIV where INF_ID = :ID", calendar::namedByExemptionsMessage},
    {"select (select count(*) from S_SER where COD_INF = :COD)"
     " + (select count(*) from IN_SOV where COD = :COD or COD_SOV = :COD)",
     calendar::namedBySerologyMessage},
};

const Named procedureNamedBy[] = {
    {"select count(*) from PRI where INF_ID = :ID or INF_IDNEXT = :ID", calendar::namedByVaccinationsMessage},
    {"select count(*) from NEPRIV where INF_ID = :ID", calendar::namedByExemptionsMessage},
    {"select count(*) from S_INF where ID_NEXT = :ID and INF_ID <> :ID", calendar::namedAsNextMessage},
    {"select count(*) from TVAC_PR where PRIV_ID = :ID", calendar::namedByVaccineTypeMessage},
    {"select count(*) from CLD where INF_ID = :ID", calendar::namedByPersonCalendarMessage},
};

template <size_t N> void refuseWhenNamed(Dataset& d, const Named (&checks)[N]) {
    const QVariantMap args{{QStringLiteral("ID"), d.value(QStringLiteral("INF_ID"))},
                           {QStringLiteral("COD"), d.value(QStringLiteral("COD"))}};
    for (const Named& n : checks) {
        if (d.connection().scalar(QString::fromLatin1(n.count), args).toLongLong() > 0)
            throw Refusal(n.message());
    }
}

} // namespace

void attachCalendar(TdmS& m) {
    Dataset& sinf = m.taSinf();
    // A new row's key is one more than the largest the list holds (it holds every row), or 0.
    sinf.onAfterInsert([](Dataset& d) {
        const int key = d.fieldIndex(QStringLiteral("INF_ID"));
        qlonglong largest = -1;
        for (int r = 0; r < d.recordCount(); ++r) {
            const QVariant v = d.valueAt(r, key);
            if (!v.isNull())
                largest = qMax(largest, v.toLongLong());
        }
        d.setValue(QStringLiteral("INF_ID"), largest + 1);
    });
    sinf.onBeforeDelete([](Dataset& d) {
        if (d.value(QStringLiteral("INF_ID")).isNull())
            return;
        if (d.value(QStringLiteral("PARENT")).toLongLong() < 0)
            refuseWhenNamed(d, nosologyNamedBy);
        else
            refuseWhenNamed(d, procedureNamedBy);
    });
}

} // namespace data::rules
