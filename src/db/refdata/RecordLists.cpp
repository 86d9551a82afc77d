// Reference books of the vaccination record kept in tables of their own: the reasons for not
// vaccinating (a tree of groups and diseases), the serology series and the age groups.
#include "db/refdata/Keys.h"
#include "db/refdata/Rows.h"
#include "db/refdata/Themes.h"

using namespace Qt::StringLiterals;

namespace db::refdata {

namespace {

// A node of the two-level tree of reasons: groups 1 to 6, and diseases whose code is the group's
// code times ten plus their own number, e.g. 23 under group 2.
struct Reason {
    int code;
    const char* name; // 40
    int parent;       // -1 for a group at the top
};

// Each group is listed before its diseases, so every parent row is already inserted when a child
// pointing to it is written.
const Reason reasons[] = {
    {1, "ОСТРЫЕ ЗАБОЛЕВАНИЯ", -1},
    {11, "ОРВИ", 1},
    {12, "ОСТРЫЙ БРОНХИТ", 1},
    {13, "ПНЕВМОНИЯ", 1},
    {14, "ОСТРАЯ КИШЕЧНАЯ ИНФЕКЦИЯ", 1},
    {15, "ВЕТРЯНАЯ ОСПА", 1},
    {2, "ОБОСТРЕНИЕ ХРОНИЧЕСКИХ ЗАБОЛЕВАНИЙ", -1},
    {21, "БРОНХИАЛЬНАЯ АСТМА", 2},
    {22, "ХРОНИЧЕСКИЙ ПИЕЛОНЕФРИТ", 2},
    {23, "САХАРНЫЙ ДИАБЕТ, ДЕКОМПЕНСАЦИЯ", 2},
    {24, "АТОПИЧЕСКИЙ ДЕРМАТИТ", 2},
    {3, "ЗАБОЛЕВАНИЯ НЕРВНОЙ СИСТЕМЫ", -1},
    {31, "ПРОГРЕССИРУЮЩИЕ ЗАБОЛЕВАНИЯ НС", 3},
    {32, "АФЕБРИЛЬНЫЕ СУДОРОГИ В АНАМНЕЗЕ", 3},
    {4, "ИММУНОДЕФИЦИТНЫЕ СОСТОЯНИЯ", -1},
    {41, "ПЕРВИЧНЫЙ ИММУНОДЕФИЦИТ", 4},
    {42, "ЗЛОКАЧЕСТВЕННЫЕ НОВООБРАЗОВАНИЯ", 4},
    {43, "ИММУНОСУПРЕССИВНАЯ ТЕРАПИЯ", 4},
    {5, "РЕАКЦИИ НА ПРЕДЫДУЩЕЕ ВВЕДЕНИЕ", -1},
    {51, "СИЛЬНАЯ РЕАКЦИЯ ИЛИ ОСЛОЖНЕНИЕ", 5},
    {52, "АЛЛЕРГИЯ НА КОМПОНЕНТЫ ВАКЦИНЫ", 5},
    {6, "ПРОЧИЕ ПРИЧИНЫ", -1},
    {61, "БЕРЕМЕННОСТЬ", 6},
    {62, "НЕДОНОШЕННОСТЬ, МАССА МЕНЕЕ 2000 Г", 6},
    {63, "ТУБЕРКУЛЕЗНАЯ ИНФЕКЦИЯ", 6},
};

// One serology series: a named result range for one nosology tested by one kind of investigation.
struct Series {
    int code;
    const char* name; // 20
    int infection;    // COD of the nosology
    // A key from issl, e.g. issl::Rpga for the diphtheria and tetanus series.
    int investigation;
    const char* titre; // 10
};

// Below 200: the series every registry shares, protected from deletion. From 200: additions of
// the institution.
const Series series[] = {
    {1, "НЕ ЗАЩИЩЕН", inf::Diphtheria, issl::Rpga, "<1:20"},
    {2, "НИЗКИЙ ТИТР", inf::Diphtheria, issl::Rpga, "1:20-1:40"},
    {3, "СРЕДНИЙ ТИТР", inf::Diphtheria, issl::Rpga, "1:80-1:160"},
    {4, "ВЫСОКИЙ ТИТР", inf::Diphtheria, issl::Rpga, ">=1:320"},
    {5, "НЕ ЗАЩИЩЕН", inf::Tetanus, issl::Rpga, "<1:20"},
    {6, "НИЗКИЙ ТИТР", inf::Tetanus, issl::Rpga, "1:20-1:40"},
    {7, "СРЕДНИЙ ТИТР", inf::Tetanus, issl::Rpga, "1:80-1:160"},
    {8, "ВЫСОКИЙ ТИТР", inf::Tetanus, issl::Rpga, ">=1:320"},
    {9, "НЕ ЗАЩИЩЕН", inf::Measles, issl::Rpga, "<1:10"},
    {10, "ЗАЩИЩЕН", inf::Measles, issl::Rpga, ">=1:10"},
    {11, "НЕ ЗАЩИЩЕН", inf::Measles, issl::Ifa, "<0,18 МЕ"},
    {12, "ЗАЩИЩЕН", inf::Measles, issl::Ifa, ">=0,18 МЕ"},
    {13, "НЕ ЗАЩИЩЕН", inf::Polio, issl::Rn, "<1:8"},
    {14, "ЗАЩИЩЕН", inf::Polio, issl::Rn, ">=1:8"},
    {15, "НЕ ЗАЩИЩЕН", inf::HepatitisB, issl::Ifa, "<10 МЕ/Л"},
    {16, "ЗАЩИЩЕН", inf::HepatitisB, issl::Ifa, ">=10 МЕ/Л"},
    {17, "НЕ ЗАЩИЩЕН", inf::Mumps, issl::Ifa, "ОТРИЦ."},
    {18, "ЗАЩИЩЕН", inf::Mumps, issl::Ifa, "ПОЛОЖИТ."},
    {19, "НЕ ЗАЩИЩЕН", inf::Rubella, issl::Ifa, "<10 МЕ/МЛ"},
    {20, "ЗАЩИЩЕН", inf::Rubella, issl::Ifa, ">=10 МЕ/МЛ"},
    {200, "НЕ ЗАЩИЩЕН", inf::Influenza, issl::Rtga, "<1:40"},
    {201, "ЗАЩИЩЕН", inf::Influenza, issl::Rtga, ">=1:40"},
};

// Age bands given twice, in months and in years; each row's month bounds are its year bounds times
// twelve, e.g. the 3-6 band spans 36 to 84 months, that is 3 to 7 years.
struct AgeGroup {
    int code;
    const char* name; // 10
    double monthMin, monthMax, yearMin, yearMax;
};

// Each band's maximum equals the next band's minimum, so the bands adjoin from 0 to 1800 months
// with no gap.
const AgeGroup ageGroups[] = {
    {1, "ДО 1 ГОДА", 0, 12, 0, 1},      {2, "1 ГОД", 12, 24, 1, 2},
    {3, "2 ГОДА", 24, 36, 2, 3},        {4, "3-6 ЛЕТ", 36, 84, 3, 7},
    {5, "7-14 ЛЕТ", 84, 180, 7, 15},    {6, "15-17 ЛЕТ", 180, 216, 15, 18},
    {7, "18-59 ЛЕТ", 216, 720, 18, 60}, {8, "60 И БОЛЕЕ", 720, 1800, 60, 150},
};

} // namespace

// Fills SPROTV, S_SER and S_VOZR with explicit codes; load then moves the sequences of S_SER and
// S_VOZR past the largest code, SPROTV not being among them.
void loadRecordLists(Connection& c) {
    TableFill otv(c, QStringLiteral("SPROTV"), {u"OTV_CODE"_s, u"OTV_NAME"_s, u"OTV_PARENT"_s});
    for (const Reason& r : reasons)
        otv.row({r.code, text(r.name), r.parent});

    // Names and titres go through text(), never orNull, so each series row stores a value in every
    // column.
    TableFill ser(c, QStringLiteral("S_SER"),
                  {u"SER_CODE"_s, u"SER_NAME"_s, u"COD_INF"_s, u"COD_ISS"_s, u"TITR"_s});
    for (const Series& s : series)
        ser.row({s.code, text(s.name), s.infection, s.investigation, text(s.titre)});

    TableFill vozr(c, QStringLiteral("S_VOZR"),
                   {u"COD_COD"_s, u"NAME_COD"_s, u"M_MIN"_s, u"M_MAX"_s, u"Y_MIN"_s, u"Y_MAX"_s, u"COD_P"_s});
    // COD_P receives the band's own code as well, so both columns hold 1 to 8.
    for (const AgeGroup& g : ageGroups)
        vozr.row({g.code, text(g.name), g.monthMin, g.monthMax, g.yearMin, g.yearMax, g.code});
}

} // namespace db::refdata
