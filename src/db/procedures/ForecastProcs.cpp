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

QVariant dateOrNull(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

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
    const auto name = [&](int id) {
        return id == 0 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(ref.names.value(id));
    };
    for (const ForecastLine& l : loadForecast(c, ref, a[0].toInt(), date))
        r.rows << QVariantList{
            ref.names.value(l.nosology), dateOrNull(l.lastDate), name(l.lastInf),      name(l.nextInf),
            dateOrNull(l.earliest),      dateOrNull(l.due),      dateOrNull(l.latest), l.status};
    return r;
}

ProcResult crprognoz(Connection& c, const QVariantList& a) {
    refreshForecast(c, ForecastReference::load(c), a[0].toInt());
    return {};
}

// An age group's months of age on the period's first day, as birth dates.
void ageGroup(Connection& c, int code, PlanFilter& f) {
    QSqlQuery q = c.exec(QStringLiteral("SELECT M_MIN, M_MAX FROM S_VOZR WHERE COD_COD = :C"),
                         {{QStringLiteral("C"), code}});
    if (!q.next())
        throw DbError(QStringLiteral("Возрастная группа %1 не найдена").arg(code));
    if (!q.value(0).isNull())
        f.bornUntil = addAge(f.from, 0, -q.value(0).toInt(), 0);
    if (!q.value(1).isNull())
        f.bornAfter = addAge(f.from, 0, -q.value(1).toInt(), 0);
}

ProcResult planpriv(Connection& c, const QVariantList& a) {
    PlanFilter f;
    f.from = a[0].toDate();
    f.to = a[1].toDate();
    if (!f.from.isValid() || !f.to.isValid())
        throw DbError(QStringLiteral("Не задан период плана"));
    if (f.to < f.from)
        throw DbError(QStringLiteral("Начало периода плана позже его конца"));
    f.site = a[2].isNull() ? -1 : a[2].toInt();
    f.infection = a[3].isNull() ? 0 : a[3].toInt();
    if (!a[4].isNull() && a[4].toInt() > 0)
        ageGroup(c, a[4].toInt(), f);
    ProcResult r = emptyResult({u"ID"_s, u"FIO"_s, u"DATAR"_s, u"UCH_ID"_s, u"NOSOLOGY"_s, u"PROC"_s,
                                u"DUE"_s, u"LATEST"_s, u"STATUS"_s, u"UCH_NAME"_s},
                               {u"Ид."_s, u"Ф.И.О."_s, u"Дата рождения"_s, u"Участок"_s, u"Инфекция"_s,
                                u"Прививка"_s, u"Срок"_s, u"Не позднее"_s, u"Состояние"_s, u"Участок"_s});
    readPlan(c, f, [&r](const PlanLine& l) {
        r.rows << QVariantList{l.person,    l.fio, dateOrNull(l.birth),  l.site,   l.nosology,
                               l.procedure, l.due, dateOrNull(l.latest), l.status, l.siteName};
    });
    return r;
}

} // namespace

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
