/*
 * Turns the dialog's conditions into the patient list's condition lines and bound parameters.
 * buildFilter drives a Builder that first adds the person's own conditions, the only part that can
 * fail on typed numbers. It then adds one subquery over vaccinations in the period and one over
 * exemptions in force at its end. Each piece is gated by its tick and, for lookups, by a non-null
 * key, so an unticked item adds nothing whatever its value. A typed entry that fails to parse
 * replaces the whole result by an error naming the control.
 */
#include "registry/FilterStatement.h"

namespace registry {

namespace {

QString wrongNumber(const QString& caption) {
    return QStringLiteral("Поле «%1»: введите целое число!!!").arg(caption);
}

QString wrongList(const QString& caption) {
    return QStringLiteral("Поле «%1»: введите целые числа через запятую!!!").arg(caption);
}

// Leading and trailing spaces are ignored, so " 12 " reads as 12; a blank text or any non-digit
// character fails.
bool toWhole(const QString& text, int* value) {
    bool ok = false;
    *value = text.trimmed().toInt(&ok);
    return ok;
}

// "1, 2,3" as bound parameters ":P0,:P1,:P2"; false when an entry is not a whole number.
bool bindList(const QString& text, const QString& prefix, QVariantMap& params, QStringList* names) {
    // Parameter names follow the entry's position; an empty entry, as in "1,,2" or a trailing
    // comma, fails the whole list, and the parameters bound before it are dropped by the caller's
    // fail().
    const QStringList parts = text.split(QLatin1Char(','));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        int v = 0;
        if (!toWhole(parts[i], &v))
            return false;
        const QString name = prefix + QString::number(i);
        params[name] = v;
        names->append(QLatin1Char(':') + name);
    }
    return true;
}

struct Builder {
    const FilterConditions& c;
    FilterStatement out;

    bool on(FilterItem i) const { return c.ticked[i]; }

    // Discards every line and parameter gathered so far, so a failed statement carries only the
    // message and the control's name; returning false lets callers write return fail(...).
    bool fail(const QString& message, const char* field) {
        out = FilterStatement{};
        out.error = message;
        out.field = QString::fromLatin1(field);
        return false;
    }

    // The column name doubles as the parameter name: RAB_ID gives "AND (RAB_ID=:RAB_ID)" bound to
    // the key.
    void keyLine(FilterItem i, const QVariant& key, const char* column) {
        if (!on(i) || key.isNull())
            return;
        const QString name = QString::fromLatin1(column);
        out.lines << QStringLiteral("AND (%1=:%1)").arg(name);
        out.params[name] = key;
    }

    bool ownConditions() {
        if (on(fiPerep))
            out.lines << (c.perep ? QStringLiteral("AND (PEREP=1)") : QStringLiteral("AND (PEREP=0)"));

        // The age range applies only when ticked with a reference date and all six fields
        // non-blank; with any blank field it is skipped without an error, while a negative or
        // non-numeric entry is refused.
        if (on(fiAge) && !c.ageDate.isNull()) {
            bool allGiven = true;
            for (int i = 0; i < 3; ++i)
                allGiven = allGiven && !c.ageFrom[i].trimmed().isEmpty() && !c.ageTo[i].trimmed().isEmpty();
            if (allGiven) {
                static const char* fromNames[] = {"VZY1", "VZM1", "VZD1"};
                static const char* toNames[] = {"VZY2", "VZM2", "VZD2"};
                static const char* fromParams[] = {"YY1", "MM1", "DD1"};
                static const char* toParams[] = {"YY2", "MM2", "DD2"};
                for (int i = 0; i < 3; ++i) {
                    int from = 0, to = 0;
                    if (!toWhole(c.ageFrom[i], &from) || from < 0)
                        return fail(wrongNumber(QStringLiteral("Возраст с (лет,мес,дней)")), fromNames[i]);
                    if (!toWhole(c.ageTo[i], &to) || to < 0)
                        return fail(wrongNumber(QStringLiteral("по (лет,мес,дней)")), toNames[i]);
                    out.params[QString::fromLatin1(fromParams[i])] = from;
                    out.params[QString::fromLatin1(toParams[i])] = to;
                }
                // The upper age (YY2, MM2, DD2) goes with the lower bound on DATAR and the lower
                // age with its upper bound, both from the same reference date.
                out.lines << QStringLiteral("AND (DATAR>=retdatr(:D1,:YY2,:MM2,:DD2)) "
                                            "AND (DATAR<=retdatr(:D2,:YY1,:MM1,:DD1))");
                out.params[QStringLiteral("D1")] = c.ageDate;
                out.params[QStringLiteral("D2")] = c.ageDate;
            }
        }

        if (on(fiSites) && !c.sites.trimmed().isEmpty()) {
            QStringList names;
            if (!bindList(c.sites, QStringLiteral("UCH"), out.params, &names))
                return fail(wrongList(QStringLiteral("Номера участков (через запятую)")), "NUCHEDIT");
            out.lines << QStringLiteral("AND (UCH_ID IN (%1))").arg(names.join(QLatin1Char(',')));
        }

        // Any key other than 1 counts as 0.
        if (on(fiSex) && !c.sex.isNull())
            out.lines << (c.sex.toInt() == 1 ? QStringLiteral("AND (SEX=1)") : QStringLiteral("AND (SEX=0)"));

        keyLine(fiWorkPlace, c.workPlace, "RAB_ID");
        keyLine(fiGroupInOrg, c.groupInOrg, "PGR");
        keyLine(fiService, c.service, "V_OBS");
        keyLine(fiClinic, c.clinic, "ORG_ID");
        // The settlement code is text: compared as text, so leading zeros and every digit count.
        if (on(fiTown) && !c.townCode.isEmpty()) {
            out.lines << QStringLiteral("AND (CITY_CODE=:CITY_CODE)");
            out.params[QStringLiteral("CITY_CODE")] = c.townCode;
        }
        keyLine(fiStreet, c.street, "STREET_ID");

        if (on(fiHouses) && !c.houses.trimmed().isEmpty()) {
            QStringList names;
            if (!bindList(c.houses, QStringLiteral("HOUSE"), out.params, &names))
                return fail(wrongList(QStringLiteral("Номера домов (через запятую)")), "DOMEDIT");
            out.lines << QStringLiteral("AND (HOUSE IN (%1))").arg(names.join(QLatin1Char(',')));
        }

        keyLine(fiStatus, c.status, "STATUS");
        keyLine(fiOrgType, c.orgType, "RAB_TYPE");
        return true;
    }

    // Persons with at least one vaccination in the period meeting every chosen piece.
    void vaccinations() {
        bool any = false;
        // Relies on the six vaccination items standing together from fiInfection to fiVaccine in
        // the enum; reordering it changes which ticks open the subquery.
        for (int i = fiInfection; i <= fiVaccine; ++i)
            any = any || c.ticked[i];
        // Once any vaccination item is ticked the period applies even with every ticked lookup
        // empty and flag off, so the list narrows to persons vaccinated in the period.
        if (!any)
            return;
        QString line = QStringLiteral("AND (ID IN (SELECT DISTINCT ID FROM PRIVV WHERE (PRI_DATE>=:DP1) "
                                      "AND (PRI_DATE<=:DP2)");
        out.params[QStringLiteral("DP1")] = c.periodBegin;
        out.params[QStringLiteral("DP2")] = c.periodEnd;
        if (on(fiInfection) && !c.infection.isNull()) {
            line += QStringLiteral(" AND (CODINF=:CODINF)");
            out.params[QStringLiteral("CODINF")] = c.infection;
        }
        if (on(fiVaccination) && !c.vaccination.isNull()) {
            line += QStringLiteral(" AND (INF_ID=:PRI_INF_ID)");
            out.params[QStringLiteral("PRI_INF_ID")] = c.vaccination;
        }
        // A ticked flag adds its test only when set; a cleared flag adds nothing rather than
        // requiring 0.
        if (on(fiEpid) && c.epid)
            line += QStringLiteral(" AND (EPID=1)");
        if (on(fiNationalProject) && c.nationalProject)
            line += QStringLiteral(" AND (NP=1)");
        if (on(fiUrgent) && c.urgent)
            line += QStringLiteral(" AND (EKSTR=1)");
        if (on(fiVaccine) && !c.vaccine.isNull()) {
            line += QStringLiteral(" AND (GRCODE=:GRCODE)");
            out.params[QStringLiteral("GRCODE")] = c.vaccine;
        }
        out.lines << line + QStringLiteral("))");
    }

    // Persons with an exemption in force at the period's end: open-ended and begun by then, or
    // ending strictly after it.
    void exemptions() {
        // As with vaccinations, a tick on any exemption item brings in the in-force test at
        // periodEnd even with no value chosen.
        if (!on(fiExemptionType) && !on(fiExemptionCause) && !on(fiExemptionInfection))
            return;
        QString line = QStringLiteral("AND (ID IN (SELECT DISTINCT ID FROM NEPRIVV WHERE (((OTVD2 IS NULL) "
                                      "AND (OTVD1<=:DM2)) OR (OTVD2>:DM3))");
        out.params[QStringLiteral("DM2")] = c.periodEnd;
        out.params[QStringLiteral("DM3")] = c.periodEnd;
        if (on(fiExemptionInfection) && !c.exemptionInfection.isNull()) {
            line += QStringLiteral(" AND (INF_ID=:OTV_INF_ID)");
            out.params[QStringLiteral("OTV_INF_ID")] = c.exemptionInfection;
        }
        if (on(fiExemptionType) && !c.exemptionType.isNull()) {
            line += QStringLiteral(" AND (TOTV_CODE=:TOTV_CODE)");
            out.params[QStringLiteral("TOTV_CODE")] = c.exemptionType;
        }
        if (on(fiExemptionCause) && !c.exemptionCause.isNull()) {
            line += QStringLiteral(" AND (OTV_CODE=:OTV_CODE)");
            out.params[QStringLiteral("OTV_CODE")] = c.exemptionCause;
        }
        out.lines << line + QStringLiteral("))");
    }
};

} // namespace

FilterStatement buildFilter(const FilterConditions& c) {
    Builder b{c, {}};
    // Own conditions run first, so a wrong entry returns before any subquery is added, with no
    // lines and open false.
    if (!b.ownConditions())
        return b.out;
    b.vaccinations();
    b.exemptions();
    // open is decided before ORDER BY is appended, so it reflects only real conditions; with
    // nothing ticked the lines hold ORDER BY alone.
    b.out.open = !b.out.lines.isEmpty();
    b.out.lines << QStringLiteral("ORDER BY FIO");
    return b.out;
}

} // namespace registry
