/*
 * Reads the registry's reference rows into one Reference value for the demo generator. The
 * calendar and forecast references load first, then settlements, then the sites' houses. Streets
 * load after the houses because they are sorted against the set of site streets and the owner town
 * gathered from those houses. Insurers, work places, code books, vaccines, nosologies, serology
 * series and exemption reasons follow, each as one query. The code helpers then answer lookups
 * from the loaded code books.
 */
#include "DemoReference.h"

#include <QSqlQuery>

namespace demo {

namespace {

// A null column counts as 0, so a missing key reads the same as the "none" value the generator
// writes as null.
int intAt(const QSqlQuery& q, int i) {
    return q.value(i).isNull() ? 0 : q.value(i).toInt();
}

// "13А" as 13 and "А"; "10/1" as 10 without a letter, since a house letter is one character.
bool splitHouse(const QString& dom, int& number, QString& letter) {
    int i = 0;
    while (i < dom.size() && dom.at(i).isDigit())
        ++i;
    // A house text that does not start with a digit returns false, and the caller skips that row.
    if (i == 0)
        return false;
    number = dom.left(i).toInt();
    const QString rest = dom.mid(i);
    letter = rest.size() == 1 && rest.at(0).isLetter() ? rest : QString();
    return true;
}

} // namespace

Reference Reference::load(db::Connection& c) {
    Reference r;
    r.calendar = db::procedures::CalendarReference::load(c);
    r.forecast = db::procedures::ForecastReference::load(c);

    QSqlQuery q = c.exec(QStringLiteral("SELECT CITY_CODE, CITY_INDEX, CITY_SOCR, CITY_NAME FROM CITY"));
    while (q.next()) {
        r.cityIndex.insert(q.value(0).toString(), q.value(1).toString());
        r.cityName.insert(q.value(0).toString(),
                          (q.value(2).toString() + QLatin1Char(' ') + q.value(3).toString()).trimmed());
    }

    // A row with a null STREET_ID is a settlement a site serves whole; it is kept only when its
    // code has the 11 characters of a settlement code.
    q = c.exec(QStringLiteral("SELECT UCH_ID, STREET_CODE, STREET_ID, DOM FROM UCH_ALL WHERE UCH_ID > 0 "
                              "ORDER BY UCH_ID, STREET_CODE, DOM"));
    QSet<int> siteStreets;
    QString ownerTown;
    while (q.next()) {
        const QString code = q.value(1).toString();
        if (q.value(2).isNull()) {
            if (code.size() == 11)
                r.siteSettlements << SiteSettlement{intAt(q, 0), code};
            continue;
        }
        SiteHouse h;
        h.site = intAt(q, 0);
        h.street = intAt(q, 2);
        h.streetCode = code;
        if (!splitHouse(q.value(3).toString(), h.number, h.letter))
            continue;
        siteStreets.insert(h.street);
        // The owner town is the settlement part of the last house read in this order; streets of
        // that settlement become city streets.
        ownerTown = code.left(11);
        r.siteHouses << h;
    }

    q = c.exec(QStringLiteral("SELECT STREET_ID, STREET_CODE, STREET_SOCR, STREET_NAME FROM STREET "
                              "ORDER BY STREET_ID"));
    while (q.next()) {
        r.streetName.insert(intAt(q, 0),
                            (q.value(2).toString() + QLatin1Char(' ') + q.value(3).toString()).trimmed());
        // Rows that list houses without a street are not streets to live on.
        if (q.value(2).toString() == QLatin1String("ДОМ"))
            continue;
        const StreetRef s{intAt(q, 0), q.value(1).toString()};
        // Streets that already hold a site's house are left out, so cityStreets and otherStreets
        // list only streets off the sites.
        if (siteStreets.contains(s.id))
            continue;
        if (s.code.left(11) == ownerTown)
            r.cityStreets << s;
        else
            r.otherStreets << s;
    }

    q = c.exec(QStringLiteral("SELECT SMO_ID FROM SMO WHERE SMO_ID > 0 ORDER BY SMO_ID"));
    while (q.next())
        r.insurers << intAt(q, 0);

    // MIN over no rows is null, which toInt turns into 0, meaning no such site.
    r.workshopSite = c.scalar(QStringLiteral("SELECT MIN(UCH_ID) FROM UCH WHERE UCH_PRZ = 2")).toInt();

    q = c.exec(
        QStringLiteral("SELECT SPRRAB_ID, ORGTYPE_ID FROM SPRRAB WHERE PARENT > 0 ORDER BY SPRRAB_ID"));
    while (q.next())
        r.workPlaces[intAt(q, 1)] << intAt(q, 0);

    q = c.exec(
        QStringLiteral("SELECT SCOD_COD, COD_COD FROM CODER WHERE COD_COD > 0 ORDER BY SCOD_COD, COD_COD"));
    while (q.next())
        r.codes[intAt(q, 0)] << intAt(q, 1);

    q = c.exec(QStringLiteral("SELECT t.PRIV_ID, t.ID_VACCIN, g.DOZA FROM TVAC_PR t "
                              "JOIN SPRGR g ON g.CODE = t.ID_VACCIN ORDER BY t.PRIV_ID, t.ID_VACCIN"));
    while (q.next())
        r.vaccines[intAt(q, 0)] << VaccineRef{intAt(q, 1), q.value(2)};

    q = c.exec(QStringLiteral("SELECT INF_ID, PARENT FROM S_INF WHERE PARENT > 0"));
    while (q.next())
        r.nosologyOf.insert(intAt(q, 0), intAt(q, 1));

    q = c.exec(QStringLiteral("SELECT SER_CODE FROM S_SER ORDER BY SER_CODE"));
    while (q.next())
        r.serologySeries << intAt(q, 0);

    q = c.exec(QStringLiteral("SELECT OTV_CODE FROM SPROTV WHERE OTV_PARENT > 0 ORDER BY OTV_CODE"));
    while (q.next())
        r.exemptionReasons << intAt(q, 0);

    r.ownerOrg = c.scalar(QStringLiteral("SELECT ORG_ID FROM SETUP"));
    // With no SETUP value, the owner is a null integer rather than an invalid QVariant, so it can
    // be bound as a typed null.
    if (!r.ownerOrg.isValid())
        r.ownerOrg = QVariant(QMetaType(QMetaType::Int));
    return r;
}

QVariant Reference::code(int book, int wanted) const {
    // The wanted code is returned only if the book lists it; an unknown book gives an empty list
    // and so a null.
    return codes.value(book).contains(wanted) ? QVariant(wanted) : QVariant(QMetaType(QMetaType::Int));
}

QVariant Reference::anyCode(int book, int index) const {
    const QList<int> list = codes.value(book);
    if (list.isEmpty())
        return QVariant(QMetaType(QMetaType::Int));
    // The index wraps around the book: with 5 codes, index 12 picks the code at position 2.
    return list.at(index % list.size());
}

} // namespace demo
