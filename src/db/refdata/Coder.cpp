// The coder: the catalogue row of every reference book the two catalogues open, and the entries
// of the small code lists kept in the coder (statuses, groups, document kinds, reactions, ...).
#include "db/refdata/Keys.h"
#include "db/refdata/Rows.h"
#include "db/refdata/Themes.h"
#include "db/schema/Schema.h"

using namespace Qt::StringLiterals;

namespace db::refdata {

namespace {

namespace books = schema::books;

// Stored as an int in the LEVEL column of a book's catalogue row; entry rows get LEVEL 0, so a
// nonzero LEVEL marks a catalogue row.
enum Level { General = 1, Planning = 2 };

// One reference book: its catalogue row and, optionally, the entries written as its children; an
// empty entry list yields the catalogue row alone.
struct Book {
    // Both the key of the catalogue row and the SCOD_COD and PARENT of every entry; it must stay
    // below 1001, the first key given to an entry, or a book key could equal an entry key.
    int number;
    Level level;
    const char* name;
    // Order matters: an entry's position gives its code and, through the running counter in
    // loadCoder, its key.
    std::initializer_list<const char*> entries; // coded 1, 2, ... in this order
};

// Books with a window of their own carry no entries here; their rows live in their own tables.
const Book catalogue[] = {
    {1, General, "АДМИНИСТРАТИВНО-ТЕРРИТОРИАЛЬНОЕ ДЕЛЕНИЕ", {}},
    {books::Status,
     General,
     "СОЦИАЛЬНЫЙ СТАТУС",
     {"РАБОТАЮЩИЙ", "НЕРАБОТАЮЩИЙ", "ПЕНСИОНЕР", "УЧАЩИЙСЯ ШКОЛЫ", "СТУДЕНТ", "ОРГАНИЗОВАННЫЙ РЕБЕНОК (ДОУ)",
      "НЕОРГАНИЗОВАННЫЙ РЕБЕНОК", "ИНВАЛИД", "ВОЕННОСЛУЖАЩИЙ"}},
    {3, General, "ОРГАНИЗАЦИИ/УЧРЕЖДЕНИЯ", {}},
    {books::Grz,
     General,
     "ГРУППЫ ЗДОРОВЬЯ",
     {"I ГРУППА - ЗДОРОВЫЕ", "II ГРУППА - ФУНКЦИОНАЛЬНЫЕ ОТКЛОНЕНИЯ", "III ГРУППА - ХРОНИЧЕСКИЕ, КОМПЕНСАЦИЯ",
      "IV ГРУППА - ХРОНИЧЕСКИЕ, СУБКОМПЕНСАЦИЯ", "V ГРУППА - ХРОНИЧЕСКИЕ, ДЕКОМПЕНСАЦИЯ"}},
    {books::Grr,
     Planning,
     "ГРУППЫ РИСКА",
     {"ДЕТИ ОТ МАТЕРЕЙ - НОСИТЕЛЕЙ HBSAG", "ДЕТИ ИЗ ГРУПП РИСКА ПО ГЕМОФИЛЬНОЙ ИНФЕКЦИИ",
      "МЕДИЦИНСКИЕ РАБОТНИКИ", "РАБОТНИКИ ОБРАЗОВАТЕЛЬНЫХ ОРГАНИЗАЦИЙ", "ЛИЦА С ХРОНИЧЕСКИМИ ЗАБОЛЕВАНИЯМИ",
      "ЛИЦА СТАРШЕ 60 ЛЕТ", "БЕРЕМЕННЫЕ", "ДЕТИ ОТ ВИЧ-ИНФИЦИРОВАННЫХ МАТЕРЕЙ", "НЕДОНОШЕННЫЕ ДЕТИ"}},
    {books::St,
     General,
     "ВИДЫ ОБСЛУЖИВАНИЯ",
     {"ТЕРРИТОРИАЛЬНЫЙ", "ЦЕХОВОЙ", "ПРИКРЕПЛЕННЫЙ ПО ЗАЯВЛЕНИЮ", "ВРЕМЕННО ПРОЖИВАЮЩИЙ",
      "ОБСЛУЖИВАЕТСЯ ДРУГИМ ЛПУ"}},
    {books::Dt,
     General,
     "ВИДЫ ДОКУМЕНТОВ",
     {"ПАСПОРТ ГРАЖДАНИНА РФ", "СВИДЕТЕЛЬСТВО О РОЖДЕНИИ", "ЗАГРАНИЧНЫЙ ПАСПОРТ", "ВОЕННЫЙ БИЛЕТ",
      "ВИД НА ЖИТЕЛЬСТВО", "ПАСПОРТ ИНОСТРАННОГО ГРАЖДАНИНА", "УДОСТОВЕРЕНИЕ БЕЖЕНЦА"}},
    {books::Snat,
     General,
     "ПРИЧИНЫ СНЯТИЯ С УЧЕТА",
     {"ВЫБЫЛ (СМЕНА МЕСТА ЖИТЕЛЬСТВА)", "УМЕР", "ПРИКРЕПИЛСЯ К ДРУГОМУ ЛПУ", "ПЕРЕДАН ВО ВЗРОСЛУЮ СЕТЬ",
      "ПРИЗВАН НА ВОЕННУЮ СЛУЖБУ", "ПРОЧИЕ ПРИЧИНЫ"}},
    {books::Grorg,
     General,
     "ГРУППЫ ВНУТРИ УЧРЕЖДЕНИЯ",
     {"ЯСЕЛЬНАЯ ГРУППА", "МЛАДШАЯ ГРУППА", "СРЕДНЯЯ ГРУППА", "СТАРШАЯ ГРУППА", "ПОДГОТОВИТЕЛЬНАЯ ГРУППА",
      "1 КЛАСС", "2 КЛАСС", "3 КЛАСС", "4 КЛАСС", "5 КЛАСС", "6 КЛАСС", "7 КЛАСС", "8 КЛАСС", "9 КЛАСС",
      "10 КЛАСС", "11 КЛАСС"}},
    // The order follows the organization type keys (Keys.h).
    {books::OrgType,
     General,
     "ТИПЫ УЧРЕЖДЕНИЙ",
     {"ПОЛИКЛИНИКА", "БОЛЬНИЦА", "ДЕТСКИЙ САД", "ОБЩЕОБРАЗОВАТЕЛЬНАЯ ШКОЛА", "КОЛЛЕДЖ, ТЕХНИКУМ",
      "ВЫСШЕЕ УЧЕБНОЕ ЗАВЕДЕНИЕ", "ПРОМЫШЛЕННОЕ ПРЕДПРИЯТИЕ", "УЧРЕЖДЕНИЕ, ОРГАНИЗАЦИЯ",
      "СТРАХОВАЯ МЕДИЦИНСКАЯ ОРГАНИЗАЦИЯ", "ШКОЛА-ИНТЕРНАТ", "ДОМ РЕБЕНКА"}},
    {12, Planning, "ВОЗРАСТНЫЕ ГРУППЫ", {}},
    {books::Issl,
     Planning,
     "ВИДЫ СЕРОЛОГИЧЕСКИХ ИССЛЕДОВАНИЙ",
     {"РПГА - РЕАКЦИЯ ПАССИВНОЙ ГЕМАГГЛЮТИНАЦИИ", "РИА - РАДИОИММУННЫЙ АНАЛИЗ",
      "ИФА - ИММУНОФЕРМЕНТНЫЙ АНАЛИЗ", "РН - РЕАКЦИЯ НЕЙТРАЛИЗАЦИИ",
      "РТГА - РЕАКЦИЯ ТОРМОЖЕНИЯ ГЕМАГГЛЮТИНАЦИИ"}},
    {books::Totv,
     Planning,
     "ТИПЫ МЕДОТВОДОВ",
     {"ВРЕМЕННЫЙ МЕДОТВОД", "ПОСТОЯННЫЙ МЕДОТВОД", "ОТКАЗ ОТ ПРИВИВКИ", "ПЕРЕНЕС ЗАБОЛЕВАНИЕ",
      "ИММУНИТЕТ ПОДТВЕРЖДЕН СЕРОЛОГИЧЕСКИ"}},
    {books::Vt,
     Planning,
     "ТИПЫ ВИРУСОВ",
     {"ПОЛИОВИРУС ТИП 1", "ПОЛИОВИРУС ТИП 2", "ПОЛИОВИРУС ТИП 3", "ВИРУС ГРИППА A(H1N1)",
      "ВИРУС ГРИППА A(H3N2)", "ВИРУС ГРИППА B"}},
    {books::Ro,
     Planning,
     "ОБЩИЕ РЕАКЦИИ НА ПРИВИВКУ",
     {"НЕТ", "СЛАБАЯ (ДО 37,5)", "СРЕДНЯЯ (37,6-38,5)", "СИЛЬНАЯ (ВЫШЕ 38,5)", "ОСЛОЖНЕНИЕ"}},
    {books::Rm,
     Planning,
     "МЕСТНЫЕ РЕАКЦИИ НА ПРИВИВКУ",
     {"НЕТ", "СЛАБАЯ (ДО 2,5 СМ)", "СРЕДНЯЯ (2,6-5 СМ)", "СИЛЬНАЯ (БОЛЕЕ 5 СМ)", "ОСЛОЖНЕНИЕ"}},
    {18, Planning, "СПРАВОЧНИК ПРИВИВОК", {}},
    {books::Bcg,
     Planning,
     "РЕЗУЛЬТАТЫ ВАКЦИНАЦИИ БЦЖ",
     {"РУБЧИК ОТСУТСТВУЕТ", "РУБЧИК ДО 2 ММ", "РУБЧИК 2-4 ММ", "РУБЧИК 5-8 ММ", "РУБЧИК БОЛЕЕ 8 ММ"}},
    {books::Mantu,
     Planning,
     "РЕЗУЛЬТАТЫ ТУБЕРКУЛИНОВЫХ ПРОБ",
     {"ОТРИЦАТЕЛЬНАЯ", "СОМНИТЕЛЬНАЯ (2-4 ММ)", "ПОЛОЖИТ. СЛАБАЯ (5-9 ММ)", "ПОЛОЖИТ. СРЕДНЯЯ (10-14 ММ)",
      "ВЫРАЖЕННАЯ (15-16 ММ)", "ГИПЕРЕРГИЧЕСКАЯ (ОТ 17 ММ)"}},
    {22, Planning, "ПРИЧИНЫ НЕПРИВИТОСТИ", {}},
    {23, Planning, "СЕРОЛОГИЧЕСКИЕ ИССЛЕДОВАНИЯ", {}},
    {25, Planning, "СОВМЕСТИМЫЕ ИНФЕКЦИИ", {}},
    {28, Planning, "НАЦИОНАЛЬНЫЙ КАЛЕНДАРЬ ПРИВИВОК", {}},
    {33,
     Planning,
     "ИСТОЧНИКИ ФИНАНСИРОВАНИЯ",
     {"ФЕДЕРАЛЬНЫЙ БЮДЖЕТ", "ОБЛАСТНОЙ БЮДЖЕТ", "МУНИЦИПАЛЬНЫЙ БЮДЖЕТ", "СРЕДСТВА ПРЕДПРИЯТИЙ",
      "ЛИЧНЫЕ СРЕДСТВА ГРАЖДАН"}},
    {100,
     General,
     "ДОЛЖНОСТИ МЕДИЦИНСКИХ РАБОТНИКОВ",
     {"ВРАЧ-ПЕДИАТР УЧАСТКОВЫЙ", "ВРАЧ-ТЕРАПЕВТ УЧАСТКОВЫЙ", "ВРАЧ-ЭПИДЕМИОЛОГ",
      "МЕДСЕСТРА ПРИВИВОЧНОГО КАБИНЕТА", "ФЕЛЬДШЕР"}},
    {101, Planning, "МЕДИКАМЕНТЫ", {}},
    {102, General, "УЧАСТКИ", {}},
    {103, General, "УЛИЦЫ, ДОМА ТЕРРИТОРИАЛЬНЫХ УЧАСТКОВ", {}},
    {104, General, "МЕСТА РАБОТЫ/УЧЕБЫ", {}},
};

// Organization types whose members are preschool children or schoolchildren.
struct OrgTypeFlags {
    // An orgtype key; types absent from orgTypeFlags get no row in ORGTYPE_FLAGS.
    int type;
    bool preschool;
    bool school;
};
// Kindergarten and Orphanage count as preschool, School and Boarding as school; no type here is
// both.
const OrgTypeFlags orgTypeFlags[] = {
    {orgtype::Kindergarten, true, false},
    {orgtype::School, false, true},
    {orgtype::Boarding, false, true},
    {orgtype::Orphanage, true, false},
};

} // namespace

// Writes each book's catalogue row immediately followed by its entries, so the rows go in
// catalogue order, then fills ORGTYPE_FLAGS; any failed insert throws DbError from TableFill and
// stops the load.
void loadCoder(Connection& c) {
    // Prepares the insert once; each row() call below binds and executes it.
    TableFill coder(c, QStringLiteral("CODER"),
                    {u"COD_ID"_s, u"SCOD_COD"_s, u"COD_COD"_s, u"NAME_COD"_s, u"LEVEL"_s, u"PARENT"_s});
    // A catalogue row's key is its book number; the entries follow after the largest book number,
    // so that every key is given here and none is left to the identity.
    int entryId = 1000;
    // entryId runs across all books: the nine entries of books::Status take keys 1001 to 1009, the
    // five of books::Grz 1010 to 1014, and so on; inserting, removing or moving any entry shifts
    // the key of every entry after it, while its pair of book number and code stays the same.
    for (const Book& b : catalogue) {
        // Catalogue row: the book number is both key and SCOD_COD, and code 0 with PARENT -1 sets
        // it apart from entries.
        coder.row({b.number, b.number, 0, text(b.name), int(b.level), -1});
        // Codes restart at 1 in each book, so a code is unique only together with its book number.
        int code = 0;
        // Entry row: LEVEL 0 and PARENT equal to the book number; for example the third status
        // entry gets code 3, key 1003 and parent books::Status.
        for (const char* e : b.entries)
            coder.row({++entryId, b.number, ++code, text(e), 0, b.number});
    }

    // One row per listed organization type, the flags written as 1 or 0.
    TableFill flags(c, QStringLiteral("ORGTYPE_FLAGS"), {u"ORGTYPE_ID"_s, u"PRSCHOOL"_s, u"SCHOOL"_s});
    for (const OrgTypeFlags& f : orgTypeFlags)
        flags.row({f.type, f.preschool ? 1 : 0, f.school ? 1 : 0});
}

} // namespace db::refdata
