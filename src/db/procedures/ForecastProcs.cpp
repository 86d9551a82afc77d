// A person's forecast (RETPROGNOZ), his planned next doses written again (CRPROGNOZ) and the
// vaccination plan of a period (PLANPRIV), with the name of each person's site besides what
// `rodmi-admin plan` prints.
#include "db/procedures/Catalogue.h"
#include "db/procedures/DateMath.h"
#include "db/procedures/Forecast.h"
#include "db/procedures/Plan.h"

using namespace Qt::StringLiterals;

namespace db::procedures {

namespace {

// Gives a null typed as QDate rather than an untyped null, so an empty date column keeps its date
// type.
QVariant dateOrNull(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// Arguments are ID and DATE, and a null DATE means today. An unknown person gives the column set
// with no rows.
ProcResult retprognoz(Connection& c, const QVariantList& a) {
    const ForecastReference ref = ForecastReference::load(c);
    const QDate date = a[1].isNull() ? QDate::currentDate() : a[1].toDate();
    ProcResult r =
        emptyResult({QStringLiteral("NOSOLOGY"), QStringLiteral("LAST_DATE"), QStringLiteral("LAST_PROC"),
                     QStringLiteral("NEXT_PROC"), QStringLiteral("EARLIEST"), QStringLiteral("DUE"),
                     QStringLiteral("LATEST"), QStringLiteral("STATUS")},
                    {QStringLiteral("Инфекция"), QStringLiteral("Последняя"), QStringLiteral("Прививка"),
                     QStringLiteral("Следующая"), QStringLiteral("Не ранее"), QStringLiteral("Срок"),
                     QStringLiteral("Не позднее"), QStringLiteral("Состояние")});
    // An id of 0 (no dose yet, or no next procedure) shows as a null string. An id missing from
    // names shows as an empty string.
    const auto name = [&](int id) {
        return id == 0 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(ref.names.value(id));
    };
    for (const ForecastLine& l : loadForecast(c, ref, a[0].toInt(), date))
        r.rows << QVariantList{
            ref.names.value(l.nosology), dateOrNull(l.lastDate), name(l.lastInf),      name(l.nextInf),
            dateOrNull(l.earliest),      dateOrNull(l.due),      dateOrNull(l.latest), l.status};
    return r;
}

// Rewrites the person's PROGNOZ rows, or deletes them when the person is gone, and returns no
// rows.
ProcResult crprognoz(Connection& c, const QVariantList& a) {
    refreshForecast(c, ForecastReference::load(c), a[0].toInt());
    return {};
}

// The arguments are D1, D2, UCH_ID, INF_ID and VOZR. The last three reach planFilter as they came,
// unconverted. Captions pair by position with planColumns() followed by UCH_NAME, and each plan
// line appends its site name after planRow.
ProcResult planpriv(Connection& c, const QVariantList& a) {
    const PlanFilter f = planFilter(c, a[0].toDate(), a[1].toDate(), a[2], a[3], a[4]);
    ProcResult r = emptyResult(planColumns() << u"UCH_NAME"_s,
                               {u"Ид."_s, u"Ф.И.О."_s, u"Дата рождения"_s, u"Участок"_s, u"Инфекция"_s,
                                u"Прививка"_s, u"Срок"_s, u"Не позднее"_s, u"Состояние"_s, u"Участок"_s});
    readPlan(c, f, [&r](const PlanLine& l) { r.rows << (planRow(l) << l.siteName); });
    return r;
}

} // namespace

// The parameter order listed here is the index order the procedure functions read from their
// argument list.
void addForecast(QList<ProcDef>& defs) {
    defs << ProcDef{QStringLiteral("RETPROGNOZ"),
                    {{QStringLiteral("ID"), QMetaType::Int}, {QStringLiteral("DATE"), QMetaType::QDate}},
                    retprognoz,
                    false};
    defs << ProcDef{QStringLiteral("CRPROGNOZ"), {{QStringLiteral("ID"), QMetaType::Int}}, crprognoz, true};
    defs << ProcDef{QStringLiteral("PLANPRIV"),
                    {{QStringLiteral("D1"), QMetaType::QDate},
                     {QStringLiteral("D2"), QMetaType::QDate},
                     {QStringLiteral("UCH_ID"), QMetaType::Int},
                     {QStringLiteral("INF_ID"), QMetaType::Int},
                     {QStringLiteral("VOZR"), QMetaType::Int}},
                    planpriv,
                    false};
}

} // namespace db::procedures
