// Districts of the territory, organizations and institutions (with the protected organization
// 0), insurers and a two-level tree of places of work and study.
#include "db/refdata/Keys.h"
#include "db/refdata/Rows.h"
#include "db/refdata/Themes.h"

using namespace Qt::StringLiterals;

namespace db::refdata {

namespace {

// The top of every tree here is marked by PARENT -1.
constexpr int top = -1;

// A node of the district tree: cities and regions at the top, and districts of a city keyed as the
// city's id times 100 plus a number, e.g. 101 to 107 under 1.
struct District {
    int id;
    const char* name;
    // The id of another district, or top; it is stored as -1, not as NULL.
    int parent;
};

// Codes 9999 and below are the classifier's own and cannot be deleted; codes above are the
// institution's additions.
const District districts[] = {
    {1, "Г.ЧЕЛЯБИНСК", top},
    {101, "КАЛИНИНСКИЙ", 1},
    {102, "КУРЧАТОВСКИЙ", 1},
    {103, "ЛЕНИНСКИЙ", 1},
    {104, "МЕТАЛЛУРГИЧЕСКИЙ", 1},
    {105, "СОВЕТСКИЙ", 1},
    {106, "ТРАКТОРОЗАВОДСКИЙ", 1},
    {107, "ЦЕНТРАЛЬНЫЙ", 1},
    {2, "Г.МАГНИТОГОРСК", top},
    {201, "ЛЕНИНСКИЙ", 2},
    {202, "ОРДЖОНИКИДЗЕВСКИЙ", 2},
    {203, "ПРАВОБЕРЕЖНЫЙ", 2},
    {3, "Г.ЗЛАТОУСТ", top},
    {4, "Г.МИАСС", top},
    {5, "Г.КОПЕЙСК", top},
    {6, "АРГАЯШСКИЙ РАЙОН", top},
    {7, "КРАСНОАРМЕЙСКИЙ РАЙОН", top},
    {8, "СОСНОВСКИЙ РАЙОН", top},
    {10001, "ИНОГОРОДНИЕ", top},
    {10002, "МИКРОРАЙОН ПАРКОВЫЙ", 107},
};

// One SPRORG row; district, type, head, address, phone and okato go through orNull, so district 0,
// type 0 or a null pointer is stored as NULL.
struct Organization {
    int id;
    // An id from districts, or 0 for none.
    int district;
    int type;
    const char* name;     // 35
    const char* fullName; // 50
    // Written as 1 or 0 into the AGE column.
    bool children;
    // Stored in FIO; nullptr stores NULL.
    const char* head;
    const char* address;
    const char* phone;
    const char* okato;
};

// Organization 0 has district 0 and type 0, so its RN_ID and ORGTYPE_ID are NULL; organization 9
// has no head, so its FIO is NULL. Each nonzero district is an id from districts, e.g. 12 lies in
// top-level district 8.
const Organization organizations[] = {
    {0, 0, 0, "НЕ УКАЗАНО", "ОРГАНИЗАЦИЯ НЕ УКАЗАНА", false, nullptr, nullptr, nullptr, nullptr},
    {1, 107, orgtype::Polyclinic, "ГОРОДСКАЯ ПОЛИКЛИНИКА №1", "ГОРОДСКАЯ ПОЛИКЛИНИКА №1 Г.ЧЕЛЯБИНСКА", false,
     "СОКОЛОВА ИРИНА ВИКТОРОВНА", "Г.ЧЕЛЯБИНСК, УЛ.ТИМИРЯЗЕВА, 12", "(351)263-10-01", "75401000000"},
    {2, 107, orgtype::Polyclinic, "ДЕТСКАЯ ПОЛИКЛИНИКА №1", "ДЕТСКАЯ ГОРОДСКАЯ ПОЛИКЛИНИКА №1 Г.ЧЕЛЯБИНСКА",
     true, "ВОЛКОВ АНДРЕЙ СЕРГЕЕВИЧ", "Г.ЧЕЛЯБИНСК, УЛ.ВОРОВСКОГО, 40", "(351)263-20-02", "75401000000"},
    {3, 101, orgtype::Polyclinic, "ГОРОДСКАЯ ПОЛИКЛИНИКА №5", "ГОРОДСКАЯ ПОЛИКЛИНИКА №5 Г.ЧЕЛЯБИНСКА", false,
     "ПЕТРОВА ОЛЬГА НИКОЛАЕВНА", "Г.ЧЕЛЯБИНСК, ПР-КТ ПОБЕДЫ, 287", "(351)741-05-05", "75401000000"},
    {4, 107, orgtype::Hospital, "ГОРОДСКАЯ БОЛЬНИЦА №3", "ГОРОДСКАЯ КЛИНИЧЕСКАЯ БОЛЬНИЦА №3", false,
     "НИКИТИН ПАВЕЛ ИГОРЕВИЧ", "Г.ЧЕЛЯБИНСК, УЛ.КИРОВА, 70", "(351)263-30-03", "75401000000"},
    {5, 107, orgtype::Kindergarten, "ДЕТСКИЙ САД №12", "МДОУ ДЕТСКИЙ САД №12", true,
     "КУЗНЕЦОВА МАРИНА ЮРЬЕВНА", "Г.ЧЕЛЯБИНСК, УЛ.ЦВИЛЛИНГА, 21", "(351)263-41-12", "75401000000"},
    {6, 101, orgtype::Kindergarten, "ДЕТСКИЙ САД №305", "МДОУ ДЕТСКИЙ САД №305", true,
     "ОРЛОВА НАТАЛЬЯ ПЕТРОВНА", "Г.ЧЕЛЯБИНСК, УЛ.БРАТЬЕВ КАШИРИНЫХ, 95", "(351)741-43-05", "75401000000"},
    {7, 107, orgtype::School, "СРЕДНЯЯ ШКОЛА №10", "МОУ СРЕДНЯЯ ОБЩЕОБРАЗОВАТЕЛЬНАЯ ШКОЛА №10", true,
     "ЗАЙЦЕВ ИГОРЬ ВАЛЕНТИНОВИЧ", "Г.ЧЕЛЯБИНСК, УЛ.СВОБОДЫ, 104", "(351)263-51-10", "75401000000"},
    {8, 101, orgtype::School, "ЛИЦЕЙ №77", "МОУ ЛИЦЕЙ №77", true, "ФЕДОРОВА ТАТЬЯНА ИВАНОВНА",
     "Г.ЧЕЛЯБИНСК, УЛ.МОЛОДОГВАРДЕЙЦЕВ, 31", "(351)741-52-77", "75401000000"},
    {9, 106, orgtype::Enterprise, "ТРАКТОРНЫЙ ЗАВОД", "ЧЕЛЯБИНСКИЙ ТРАКТОРНЫЙ ЗАВОД", false, nullptr,
     "Г.ЧЕЛЯБИНСК, ПР-КТ ЛЕНИНА, 3", "(351)772-00-00", "75401000000"},
    {10, 107, orgtype::University, "ГОСУДАРСТВЕННЫЙ УНИВЕРСИТЕТ", "ЧЕЛЯБИНСКИЙ ГОСУДАРСТВЕННЫЙ УНИВЕРСИТЕТ",
     false, nullptr, "Г.ЧЕЛЯБИНСК, УЛ.БРАТЬЕВ КАШИРИНЫХ, 129", "(351)799-70-00", "75401000000"},
    {11, 201, orgtype::Polyclinic, "ПОЛИКЛИНИКА №2 МАГНИТОГОРСК", "ГОРОДСКАЯ ПОЛИКЛИНИКА №2 Г.МАГНИТОГОРСКА",
     false, nullptr, "Г.МАГНИТОГОРСК, ПР-КТ ЛЕНИНА, 45", "(3519)22-22-02", "75438000000"},
    {12, 8, orgtype::Hospital, "СОСНОВСКАЯ ЦРБ", "СОСНОВСКАЯ ЦЕНТРАЛЬНАЯ РАЙОННАЯ БОЛЬНИЦА", false, nullptr,
     "С.ДОЛГОДЕРЕВЕНСКОЕ, УЛ.ЛЕНИНА, 15", "(35144)5-12-03", "75252000000"},
};

// One SMO row: key and name, nothing else.
struct Insurer {
    int id;
    const char* name;
};

const Insurer insurers[] = {
    {1, "АСТРАМЕД-МС"}, {2, "СОГАЗ-МЕД"}, {3, "ИНГОССТРАХ-М"}, {4, "МАКС-М"}, {5, "АЛЬФАСТРАХОВАНИЕ-ОМС"},
};

// A node of the two-level tree of places of work and study: institutions at the top, their
// subdivisions keyed as the institution's id times 100 plus a number, e.g. 101 to 103 under 1.
struct WorkPlace {
    int id;
    const char* name;
    int parent;
    // An orgtype key written as is, without orNull, so place 0 stores type 0 rather than NULL,
    // unlike organization 0 in SPRORG.
    int type;
};

// Institutions at the top, their groups, classes and shops below. 0 stands for "not working or
// studying anywhere", the place a new person starts with.
const WorkPlace workPlaces[] = {
    {0, "НЕ РАБОТАЕТ, НЕ УЧИТСЯ", top, 0},
    {1, "ДЕТСКИЙ САД №12", top, orgtype::Kindergarten},
    {101, "ЯСЕЛЬНАЯ ГРУППА", 1, orgtype::Kindergarten},
    {102, "СРЕДНЯЯ ГРУППА", 1, orgtype::Kindergarten},
    {103, "ПОДГОТОВИТЕЛЬНАЯ ГРУППА", 1, orgtype::Kindergarten},
    {2, "СРЕДНЯЯ ШКОЛА №10", top, orgtype::School},
    {201, "1 А КЛАСС", 2, orgtype::School},
    {202, "1 Б КЛАСС", 2, orgtype::School},
    {203, "7 А КЛАСС", 2, orgtype::School},
    {204, "9 А КЛАСС", 2, orgtype::School},
    {3, "ЛИЦЕЙ №77", top, orgtype::School},
    {301, "5 А КЛАСС", 3, orgtype::School},
    {302, "11 А КЛАСС", 3, orgtype::School},
    {4, "ТРАКТОРНЫЙ ЗАВОД", top, orgtype::Enterprise},
    {401, "ЦЕХ №1 (ЛИТЕЙНЫЙ)", 4, orgtype::Enterprise},
    {402, "ЦЕХ №5 (СБОРОЧНЫЙ)", 4, orgtype::Enterprise},
    {403, "ЗАВОДОУПРАВЛЕНИЕ", 4, orgtype::Enterprise},
    {5, "ГОСУДАРСТВЕННЫЙ УНИВЕРСИТЕТ", top, orgtype::University},
    {501, "ФАКУЛЬТЕТ ЭКОНОМИКИ", 5, orgtype::University},
    {502, "ФИЗИЧЕСКИЙ ФАКУЛЬТЕТ", 5, orgtype::University},
    {6, "ГОРОДСКАЯ ПОЛИКЛИНИКА №1", top, orgtype::Polyclinic},
    {601, "ТЕРАПЕВТИЧЕСКОЕ ОТДЕЛЕНИЕ", 6, orgtype::Polyclinic},
};

} // namespace

// Fills SPRRN, SPRORG, SMO and SPRRAB in that order, all with explicit keys; districts come first,
// so every RN_ID names a district already in SPRRN when its organization is inserted.
void loadTerritories(Connection& c) {
    // The district rows keep the order of districts: each city precedes its own districts, and
    // 10002 comes after its parent 107.
    TableFill rn(c, QStringLiteral("SPRRN"), {u"RN_ID"_s, u"RN_NAME"_s, u"PARENT"_s});
    for (const District& d : districts)
        rn.row({d.id, text(d.name), d.parent});

    TableFill org(c, QStringLiteral("SPRORG"),
                  {u"ORG_ID"_s, u"RN_ID"_s, u"ORG_NAME"_s, u"ORG_FULLNAME"_s, u"AGE"_s, u"FIO"_s, u"ADRESS"_s,
                   u"PHONE"_s, u"OKATO"_s, u"ORGTYPE_ID"_s});
    // Ten values per row in the column order above; a mismatch in count would throw before the
    // insert.
    for (const Organization& o : organizations)
        org.row({o.id, orNull(o.district), text(o.name), text(o.fullName), o.children ? 1 : 0, orNull(o.head),
                 orNull(o.address), orNull(o.phone), orNull(o.okato), orNull(o.type)});

    TableFill smo(c, QStringLiteral("SMO"), {u"SMO_ID"_s, u"SMO_NAME"_s});
    for (const Insurer& i : insurers)
        smo.row({i.id, text(i.name)});

    // Place 0 and each top institution store PARENT -1; subdivisions store their institution's id.
    TableFill rab(c, QStringLiteral("SPRRAB"),
                  {u"SPRRAB_ID"_s, u"SPRRAB_NAME"_s, u"PARENT"_s, u"ORGTYPE_ID"_s});
    for (const WorkPlace& w : workPlaces)
        rab.row({w.id, text(w.name), w.parent, w.type});
}

} // namespace db::refdata
