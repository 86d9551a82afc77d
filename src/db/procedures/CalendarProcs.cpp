// The person's calendar (CRCLD), the next vaccination (RETNEXTPRIV) and the age boundary used by
// the filter (retdatr).
#include "db/procedures/Calendar.h"
#include "db/procedures/Catalogue.h"
#include "db/procedures/DateMath.h"
#include "db/procedures/Forecast.h"
#include "db/procedures/SqlFunctions.h"

using namespace Qt::StringLiterals;

namespace db::procedures {

namespace {

// Arguments arrive in the order declared in addCalendar: ID, DATAR, SEX. The null or unknown ID is
// refused before anything is written. Birth and sex then come from the arguments rather than from
// the PEOPLE row, with a null SEX passed on as -1, and writePersonCalendar rewrites both the
// person's calendar and his PROGNOZ rows.
ProcResult crcld(Connection& c, const QVariantList& a) {
    // A null a[0] converts to 0 here; the null test below is made separately so that the message
    // shows "(пусто)" and not 0.
    const int id = a[0].toInt();
    // A calendar belongs to a person of the registry; for anyone else it would be rows of nobody's.
    if (a[0].isNull() ||
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE WHERE ID = :ID"), {{u"ID"_s, id}}).toInt() == 0)
        throw DbError(QStringLiteral("CRCLD: в регистре нет человека с ID %1, календарь не построен")
                          .arg(a[0].isNull() ? QStringLiteral("(пусто)") : QString::number(id)));
    const PersonFacts facts = loadPersonFacts(c, id, a[1].toDate(), a[2].isNull() ? -1 : a[2].toInt());
    writePersonCalendar(c, id, facts);
    return {};
}

// Arguments are INF_ID, ID, DATE. Birth is read from PEOPLE by a[1]; a value that is null or not a
// date gives an invalid QDate, which nextAfter receives as it is.
ProcResult retnextpriv(Connection& c, const QVariantList& a) {
    const QDate birth = toDate(
        c.scalar(QStringLiteral("SELECT DATAR FROM PEOPLE WHERE ID = :ID"), {{u"ID"_s, a[1].toInt()}}));
    const NextDose n = nextAfter(CalendarReference::load(c), a[0].toInt(), a[2].toDate(), birth);
    ProcResult r;
    r.columns = {QStringLiteral("I"), QStringLiteral("D")};
    r.captions = r.columns;
    r.rows = {{n.infId,
               n.infId == 0 || !n.date.isValid() ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(n.date)}};
    return r;
}

// The four texts are passed in the declared order DATE, YY, MM, DD, and the date is returned as a
// one-row column named retdatr.
ProcResult retdatrProc(Connection&, const QVariantList& a) {
    return scalarResult(QStringLiteral("retdatr"),
                        retdatr(a[0].toString(), a[1].toString(), a[2].toString(), a[3].toString()));
}

} // namespace

// The parameter order listed here is the index order crcld and retnextpriv read from their
// argument list.
void addCalendar(QList<ProcDef>& defs) {
    defs << ProcDef{QStringLiteral("CRCLD"),
                    {{QStringLiteral("ID"), QMetaType::Int},
                     {QStringLiteral("DATAR"), QMetaType::QDate},
                     {QStringLiteral("SEX"), QMetaType::Int}},
                    crcld,
                    true};
    defs << ProcDef{QStringLiteral("RETNEXTPRIV"),
                    {{QStringLiteral("INF_ID"), QMetaType::Int},
                     {QStringLiteral("ID"), QMetaType::Int},
                     {QStringLiteral("DATE"), QMetaType::QDate}},
                    retnextpriv,
                    false};
}

void addDateFunctions(QList<ProcDef>& defs) {
    // The filter passes every argument as quoted text; the function itself checks them.
    defs << ProcDef{QStringLiteral("retdatr"),
                    {{QStringLiteral("DATE"), QMetaType::QString},
                     {QStringLiteral("YY"), QMetaType::QString},
                     {QStringLiteral("MM"), QMetaType::QString},
                     {QStringLiteral("DD"), QMetaType::QString}},
                    retdatrProc,
                    false};
}

// The date may be ISO or d.M.yyyy, with or without a time, and each amount must be a whole number
// or a DbError is thrown. For example, "15.06.2010" with "5", "2", "3" goes back 62 months to
// 15.04.2005 and then 3 days to 12.04.2005. "31.03.2020" with "0", "1", "0" clamps to 29.02.2020.
// Negative amounts move forward, since subtractAge negates them.
QDate retdatr(const QString& date, const QString& years, const QString& months, const QString& days) {
    const QDate d = parseDate(date);
    if (!d.isValid())
        throw DbError(QStringLiteral("retdatr: «%1» не является датой").arg(date));
    // amount holds years, months and days, in the same order as texts.
    int amount[3] = {0, 0, 0};
    const QString texts[3] = {years, months, days};
    for (int i = 0; i < 3; ++i) {
        const auto n = parseWholeNumber(texts[i]);
        if (!n)
            throw DbError(QStringLiteral("retdatr: «%1» не является целым числом").arg(texts[i]));
        amount[i] = *n;
    }
    const QDate result = subtractAge(d, amount[0], amount[1], amount[2]);
    // Past the calendar's first or last year there is no date to give.
    if (!result.isValid() || result.year() < 1 || result.year() > 9999)
        throw DbError(QStringLiteral("retdatr: от %1 на %2 г. %3 мес. %4 дн. назад — дата вне календаря")
                          .arg(d.toString(QStringLiteral("dd.MM.yyyy")))
                          .arg(amount[0])
                          .arg(amount[1])
                          .arg(amount[2]));
    return result;
}

} // namespace db::procedures
