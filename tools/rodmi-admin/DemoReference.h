// What the demo registry takes from the registry's own reference rows: streets and the sites'
// houses, insurers, work places, the code lists and the vaccine types of each procedure.
#pragma once

#include "db/Connection.h"
#include "db/procedures/Calendar.h"
#include "db/procedures/Forecast.h"

#include <QHash>
#include <QList>
#include <QString>

namespace demo {

struct StreetRef {
    int id = 0;
    QString code; // 15 characters; its first 11 are the settlement
};

// A house the polyclinic's sites list: the site, the street and the house as a number and letter.
struct SiteHouse {
    int site = 0;
    int street = 0;
    QString streetCode;
    int number = 0;
    QString letter;
};

// A settlement that one site serves whole.
struct SiteSettlement {
    int site = 0;
    QString cityCode;
};

struct VaccineRef {
    int type = 0; // SPRGR.CODE
    QVariant dose;
};

struct Reference {
    QList<StreetRef> cityStreets;  // streets of the owner's town not on any site
    QList<StreetRef> otherStreets; // streets of other settlements
    QList<SiteHouse> siteHouses;
    QList<SiteSettlement> siteSettlements;
    QHash<QString, QString> cityIndex; // settlement code -> postal index
    QHash<QString, QString> cityName;  // settlement code -> "Г ЧЕЛЯБИНСК"
    QHash<int, QString> streetName;    // street key -> "УЛ КИРОВА"
    QList<int> insurers;
    int workshopSite = 0;                   // a site of kind 2, or 0
    QHash<int, QList<int>> workPlaces;      // organization type -> leaf work places
    QHash<int, QList<int>> codes;           // coder book -> its codes
    QHash<int, QList<VaccineRef>> vaccines; // procedure -> vaccine types giving it
    QHash<int, int> nosologyOf;             // procedure -> its nosology
    QList<int> serologySeries;
    QList<int> exemptionReasons;
    QVariant ownerOrg;
    db::procedures::CalendarReference calendar{{}};
    db::procedures::ForecastReference forecast;

    static Reference load(db::Connection& c);
    // A code of the book, or a null value when the book has no such code.
    QVariant code(int book, int wanted) const;
    QVariant anyCode(int book, int index) const;
};

// Coder books the demo fills people's codes from.
namespace book {
inline constexpr int Status = 2;
inline constexpr int HealthGroup = 5;
inline constexpr int RiskGroup = 6;
inline constexpr int Service = 7;
inline constexpr int Document = 8;
inline constexpr int Leaving = 9;
inline constexpr int InstitutionGroup = 10;
inline constexpr int ExemptionKind = 14;
inline constexpr int ReactionGeneral = 16;
inline constexpr int ReactionLocal = 17;
inline constexpr int BcgResult = 20;
inline constexpr int MantouxResult = 21;
} // namespace book

} // namespace demo
