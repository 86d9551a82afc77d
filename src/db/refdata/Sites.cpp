// The polyclinic's sites: the reserved site 0, territorial sites with the streets and houses of
// Chelyabinsk they cover, a site covering a whole settlement, and a workshop site.
#include "db/refdata/Rows.h"
#include "db/refdata/Themes.h"

using namespace Qt::StringLiterals;

namespace db::refdata {

namespace {

struct Site {
    int id;
    const char* name;
    int kind; // 1 territorial, 2 workshop
};

const Site sites[] = {
    {0, "БЕЗ УЧАСТКА", 1},         {1, "УЧАСТОК №1", 1}, {2, "УЧАСТОК №2", 1},
    {3, "УЧАСТОК №3", 1},          {4, "УЧАСТОК №4", 1}, {5, "УЧАСТОК №5 (ТАРАСОВКА)", 1},
    {6, "ЦЕХОВОЙ УЧАСТОК ЧТЗ", 2},
};

struct Houses {
    int site;
    const char* streetCode; // a street, or a whole settlement's 11-character code
    std::initializer_list<const char*> houses;
};

const Houses houses[] = {
    {1, "740000010000006", {"1", "3", "5", "7", "9", "11", "13А"}},   // Цвиллинга
    {1, "740000010000007", {"2", "4", "6", "8", "10/1", "10/2"}},     // Тимирязева
    {2, "740000010000008", {"1", "2", "3", "4", "5", "6", "7", "8"}}, // Воровского
    {2, "740000010000002", {"60", "62", "64", "66", "68", "70"}},     // Кирова
    {3, "740000010000012", {"100", "102", "104", "106", "108"}},      // Свободы
    {3, "740000010000013", {"1", "3", "5", "12", "14", "16"}},        // Пушкина
    {4, "740000010000009", {"95", "97", "99", "101", "129"}},         // Братьев Кашириных
    {4, "740000010000010", {"31", "33", "35", "37"}},                 // Молодогвардейцев
    {5, "74027000003", {}},                                           // the whole of Тарасовка
};

} // namespace

void loadSites(Connection& c) {
    TableFill uch(c, QStringLiteral("UCH"), {u"UCH_ID"_s, u"UCH_NAME"_s, u"UCH_PRZ"_s});
    for (const Site& s : sites)
        uch.row({s.id, text(s.name), s.kind});

    TableFill all(c, QStringLiteral("UCH_ALL"), {u"UCH_ID"_s, u"STREET_CODE"_s, u"STREET_ID"_s, u"DOM"_s});
    for (const Houses& h : houses) {
        const QString code = QString::fromLatin1(h.streetCode);
        if (code.size() == 11) {
            // A site that covers a whole settlement: its code stands for the street, no street key.
            all.row({h.site, code, QVariant(), QVariant()});
            continue;
        }
        const QVariant streetId =
            c.scalar(QStringLiteral("SELECT STREET_ID FROM STREET WHERE STREET_CODE = :c"), {{u"c"_s, code}});
        if (!streetId.isValid())
            throw DbError(
                QStringLiteral("Улица %1 участка %2 отсутствует в справочнике улиц").arg(code).arg(h.site));
        for (const char* dom : h.houses)
            all.row({h.site, code, streetId, text(dom)});
    }
}

} // namespace db::refdata
