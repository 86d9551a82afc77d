// The registry side of the database: persons and their addresses, territories, organizations,
// work places, sites, insurers, the owner settings and the insurance fund register.
#include "db/schema/Schema.h"
#include "db/schema/SqlParts.h"

#include <array>
#include <cstddef>

namespace db::schema {

namespace {

// CITY_CODE is the key and has the same width as PEOPLE.CITY_CODE, which PeopleV joins on.
// PEOPLE's CODEOBL and CODERN are computed from that same code.
constexpr Column city[] = {
    text("CITY_CODE", 11, Key | NotNull),
    text("CITY_NAME", 40),
    text("CITY_SOCR", 10),
    text("CITY_INDEX", 6),
};
constexpr Index cityIx[] = {{"CITY_NAME"}};

// PEOPLE.STREET_ID and UCH_ALL.STREET_ID join on the key STREET_ID. STREET_CODE is kept beside it
// and indexed, and UCH_ALL carries it too.
constexpr Column street[] = {
    integer("STREET_ID", Key | NotNull),
    text("STREET_CODE", 15),
    text("STREET_NAME", 40),
    text("STREET_SOCR", 10),
};
constexpr Index streetIx[] = {{"STREET_CODE"}};

// A person's own columns: PEOPLE stores them, PeopleV returns them first.
constexpr Column personColumns[] = {
    identity("ID"),     text("FIO", 80),      integer("SEX"),    text("SER", 10),       integer("NUMBER"),
    integer("COD_SMO"), text("SNILS", 14),    date("DATAR"),     text("CITY_CODE", 11), integer("STREET_ID"),
    integer("HOUSE"),   text("IND_HOUSE", 1), integer("ROOM"),   text("IND_ROOM", 1),   text("PHONE", 10),
    integer("ORG_ID"),  integer("STATUS"),    integer("NSDOC"),  text("SDOC", 2),       integer("NDOC"),
    integer("NKART"),   date("DPU"),          date("DSU"),       integer("PRICHINA"),   integer("V_OBS"),
    integer("GRZ"),     integer("RAB_ID"),    integer("UCH_ID"), integer("PGR"),        text("SERTSER", 10),
    integer("SERTNUM"), bit("PEREP"),
};

// The columns of `head` followed by those of `tail`.
template <std::size_t N, std::size_t M>
constexpr std::array<Column, N + M> joined(const Column (&head)[N], const Column (&tail)[M]) {
    // The array is value-initialized first, so every element is set in a constant expression
    // before the copies. For PEOPLE, head is personColumns' 32 columns and tail is peopleDerived's
    // 3, giving 35; for PeopleV, the tail's 27 give 59.
    std::array<Column, N + M> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = head[i];
    for (std::size_t i = 0; i < M; ++i)
        out[N + i] = tail[i];
    return out;
}

// The database fills these, not a writer: CODEOBL and CODERN come from CITY_CODE through the RODMI
// macros, and FIO_UP is FIO in upper case, which peopleIx indexes first.
constexpr Column peopleDerived[] = {
    computed("CODEOBL", Type::Text, 11, RODMI_CODE_OF_REGION("CITY_CODE")),
    computed("CODERN", Type::Text, 11, RODMI_CODE_OF_DISTRICT("CITY_CODE")),
    upperCopy("FIO_UP", 80, "FIO"),
};
// The derived three come last, so PEOPLE's first 35 column names match PeopleV's first 35 in
// order, as peopleVSql's select list keeps them.
constexpr auto people = joined(personColumns, peopleDerived);
// The site's index holds what the plan of a period reads of every person, in the plan's order.
constexpr Index peopleIx[] = {
    {"FIO_UP"}, {"NUMBER"}, {"NKART"}, {"DATAR"}, {"CITY_CODE"}, {"STREET_ID"}, {"UCH_ID,FIO,ID,DATAR,DSU"},
    {"RAB_ID"}, {"ORG_ID"}};

// A person's risk-group links: ID is the person and there is no key, so one person may have
// several rows. The ID,GRR_CODE index serves PeopleV's EXISTS test on ID.
constexpr Column grisk[] = {integer("ID", NotNull), integer("GRR_CODE")};
constexpr Index griskIx[] = {{"ID,GRR_CODE"}};

// RN_ID is the key that SPRORG.RN_ID and the views join on to show RN_NAME.
constexpr Column sprrn[] = {integer("RN_ID", Key | NotNull), text("RN_NAME", 50), integer("PARENT")};

// A macro rather than an array, because the 16 columns are spliced into the middle of two braced
// lists, SPRORG's and ORGV's, in the same order. SETUPV lists its own copy without AGE, so a
// column added here must be added there by hand.
#define ORG_COLUMNS                                                                                          \
    integer("RN_ID"), text("ORG_NAME", 35), text("ORG_FULLNAME", 50), bit("AGE"), text("FIO", 40),           \
        text("ADRESS", 50), text("PHONE", 15), text("OKPO", 8), real("INN"), real("OKONX"), text("FAX", 15), \
        text("OKATO", 11), text("OGRN", 15), text("OKVED", 8), text("OKOGU", 5), real("KPP")

// Identity ORG_ID, the 16 shared columns, then ORGTYPE_ID and ORG_ID1: 19 in all, which ORGV
// selects in this order before its two names.
constexpr Column sprorg[] = {identity("ORG_ID"), ORG_COLUMNS, integer("ORGTYPE_ID"), integer("ORG_ID1")};
constexpr Index sprorgIx[] = {{"RN_ID"}};

// PARENT holds another row's SPRRAB_ID. RABV and PeopleV resolve one level of it to the parent's
// name, and the PARENT index serves look-ups by parent.
constexpr Column sprrab[] = {
    integer("SPRRAB_ID", Key | NotNull),
    text("SPRRAB_NAME", 50),
    integer("PARENT"),
    integer("ORGTYPE_ID"),
};
constexpr Index sprrabIx[] = {{"PARENT"}};

// UCH_PRZNAME is computed from UCH_PRZ: 1 gives 'Территориальный', which is exactly the column's
// 15 characters, 2 gives 'Цеховой', and any other value, say 3, gives 'Прочий'. The NotNull on
// UCH_PRZ leaves the CASE's null outcome unused.
constexpr Column uch[] = {
    integer("UCH_ID", Key | NotNull),
    text("UCH_NAME", 25, NotNull),
    integer("UCH_PRZ", NotNull),
    computed("UCH_PRZNAME", Type::Text, 15,
             "CASE WHEN UCH_PRZ = 1 THEN 'Территориальный' WHEN UCH_PRZ = 2 THEN 'Цеховой' "
             "WHEN UCH_PRZ IS NOT NULL THEN 'Прочий' END"),
};

// Links sites to streets. IDS is an identity, so the same UCH_ID and street may recur, once per
// DOM value; UCHALLV's DISTINCT folds such repeats into one row.
constexpr Column uchAll[] = {
    identity("IDS"), integer("UCH_ID"), text("STREET_CODE", 15), integer("STREET_ID"), text("DOM", 10),
};
constexpr Index uchAllIx[] = {{"UCH_ID,STREET_CODE"}, {"STREET_ID"}};

// PEOPLE.COD_SMO holds an SMO_ID, from which PeopleV shows SMO_NAME.
constexpr Column smo[] = {integer("SMO_ID", Key | NotNull), text("SMO_NAME", 30)};

// Holds one row once SETUPV's insert trigger has added it to the empty table. It has no key, and
// SETUPV derives CODERN from CODECITY as PEOPLE does from CITY_CODE.
constexpr Column setup[] = {integer("ORG_ID"), text("CODECITY", 11)};

// Only the two flags per type are stored here; the type's name comes from CODER section 11, and
// the ORGTYPE view reports 0 for a type with no row here.
constexpr Column orgtypeFlags[] = {integer("ORGTYPE_ID", Key | NotNull), bit("PRSCHOOL"), bit("SCHOOL")};

// Kept apart from PEOPLE with its own column names and widths and its own upper-case FIO_UP;
// reestrIx indexes it by FIO_UP, NUMBER and ID.
constexpr Column reestr[] = {
    text("SERIES", 2),
    integer("NUMBER"),
    text("FAMILY", 25),
    text("NAME", 25),
    text("FATHER", 25),
    date("DATE"),
    integer("SEX"),
    integer("STATUS"),
    real("OFFICE"),
    real("INDEXPOST"),
    text("ADDRESS", 70),
    text("CITYSTREET", 15),
    integer("HOUSE"),
    text("IND_HOUSE", 1),
    integer("ROOM"),
    text("IND_ROOM", 1),
    real("TELEPHONE"),
    integer("NSDOC"),
    text("SDOC", 2),
    real("NDOC"),
    integer("COD_SMO"),
    text("PERS_NUM", 14),
    integer("ID"),
    text("PENS", 1),
    integer("DELETED"),
    text("NREESTR", 3),
    text("FIO", 80),
    integer("ID_STREET"),
    upperCopy("FIO_UP", 80, "FIO"),
};
constexpr Index reestrIx[] = {{"FIO_UP"}, {"NUMBER"}, {"ID"}};

// Table names are upper case, though look-ups by name ignore case. SMO, SPRRN, UCH, SETUP and
// ORGTYPE_FLAGS are given no index list.
constexpr Table tables[] = {
    {"CITY", city, cityIx},
    {"STREET", street, streetIx},
    {"SMO", smo},
    {"SPRRN", sprrn},
    {"SPRORG", sprorg, sprorgIx},
    {"SPRRAB", sprrab, sprrabIx},
    {"UCH", uch},
    {"UCH_ALL", uchAll, uchAllIx},
    {"PEOPLE", people, peopleIx},
    {"GRISK", grisk, griskIx},
    {"SETUP", setup},
    {"ORGTYPE_FLAGS", orgtypeFlags},
    {"REESTR", reestr, reestrIx},
};

// ---- Views ----

constexpr Column statusV[] = {integer("STATUS_CODE"), text("STATUS_NAME", 50)};
// Like statusV, each lists the same two names that its RODMI_CODE_LIST call in views below
// receives, for CODER sections 5 to 10 in turn; statusV's is section 2.
constexpr Column sprgrzV[] = {integer("GRZ_CODE"), text("GRZ_NAME", 50)};
constexpr Column sprgrrV[] = {integer("GRR_CODE"), text("GRR_NAME", 50)};
constexpr Column sprstV[] = {integer("ST_CODE"), text("ST_NAME", 50)};
constexpr Column sprdtV[] = {integer("DT_CODE"), text("DT_NAME", 50)};
constexpr Column sprsnatV[] = {integer("SNAT_CODE"), text("SNAT_NAME", 50)};
constexpr Column sprgrorgV[] = {integer("SPRGRORG_ID"), text("SPRGRORG_NAME", 50)};
// Type codes and names come from CODER section 11, and the flags from ORGTYPE_FLAGS, read as 0
// where a type has no flags row.
constexpr Column orgtypeV[] = {integer("ORGTYPE_ID"), text("ORGTYPE_NAME", 50), bit("PRSCHOOL"),
                               bit("SCHOOL")};

// PeopleV: every column of PEOPLE and the names behind its codes, the address as one line and
// the risk-group mark.
constexpr Column peopleVNames[] = {
    text("CODEOBL", 11, Computed),
    text("CODERN", 11, Computed),
    text("FIO_UP", 80, UpperCopy),
    text("SMO_NAME", 30),
    text("CITY_NAME", 40),
    text("CITY_SOCR", 10),
    text("STREET_NAME", 40),
    text("STREET_SOCR", 10),
    text("STREET_CODE", 15),
    integer("RN_ID"),
    text("ORG_NAME", 35),
    integer("ORGTYPE_ID"),
    text("RN_NAME", 50),
    text("ORGTYPE_NAME", 50),
    text("STATUS_NAME", 50),
    text("SNAT_NAME", 50),
    text("ST_NAME", 50),
    text("GRZ_NAME", 50),
    text("SPRGRORG_NAME", 50),
    text("UCH_NAME", 25),
    text("SPRRAB_NAME", 50),
    integer("RAB_PARENT"),
    integer("RAB_TYPE"),
    text("RABTYPENAME", 50),
    text("RABPARENTNAME", 50),
    text("ADDRESS", 200),
    bit("GRISK"),
};
// 32 person columns plus 27 names, 59 in all. peopleVSql must select exactly these in this order,
// so a column added to personColumns needs its p. column added there too.
constexpr auto peopleV = joined(personColumns, peopleVNames);

// Every join is LEFT, so a person with an unknown or empty code still appears, with a null name.
// CODER is joined once per section: 2 for STATUS, 9 for PRICHINA, 7 for V_OBS, 5 for GRZ, 10 for
// PGR, and 11 twice, for the organization's type and the work place's. GRISK is an EXISTS test
// giving 0 or 1, so several risk-group rows add no rows to the view.
constexpr const char* peopleVSql =
    "SELECT p.ID, p.FIO, p.SEX, p.SER, p.NUMBER, p.COD_SMO, p.SNILS, p.DATAR, p.CITY_CODE, p.STREET_ID,"
    " p.HOUSE, p.IND_HOUSE, p.ROOM, p.IND_ROOM, p.PHONE, p.ORG_ID, p.STATUS, p.NSDOC, p.SDOC, p.NDOC,"
    " p.NKART, p.DPU, p.DSU, p.PRICHINA, p.V_OBS, p.GRZ, p.RAB_ID, p.UCH_ID, p.PGR, p.SERTSER, p.SERTNUM,"
    " p.PEREP, p.CODEOBL, p.CODERN, p.FIO_UP,"
    " smo.SMO_NAME, c.CITY_NAME, c.CITY_SOCR, s.STREET_NAME, s.STREET_SOCR, s.STREET_CODE,"
    " o.RN_ID, o.ORG_NAME, o.ORGTYPE_ID, rn.RN_NAME, ot.NAME_COD AS ORGTYPE_NAME,"
    " st.NAME_COD AS STATUS_NAME, sn.NAME_COD AS SNAT_NAME, vo.NAME_COD AS ST_NAME,"
    " gz.NAME_COD AS GRZ_NAME, go.NAME_COD AS SPRGRORG_NAME, u.UCH_NAME,"
    " r.SPRRAB_NAME, r.PARENT AS RAB_PARENT, r.ORGTYPE_ID AS RAB_TYPE, rt.NAME_COD AS RABTYPENAME,"
    " rp.SPRRAB_NAME AS RABPARENTNAME,"
    " " RODMI_PERSON_ADDRESS " AS ADDRESS,"
    " CASE WHEN EXISTS (SELECT 1 FROM GRISK g WHERE g.ID = p.ID) THEN 1 ELSE 0 END AS GRISK"
    " FROM PEOPLE p"
    " LEFT JOIN SMO smo ON smo.SMO_ID = p.COD_SMO"
    " LEFT JOIN CITY c ON c.CITY_CODE = p.CITY_CODE"
    " LEFT JOIN STREET s ON s.STREET_ID = p.STREET_ID"
    " LEFT JOIN SPRORG o ON o.ORG_ID = p.ORG_ID"
    " LEFT JOIN SPRRN rn ON rn.RN_ID = o.RN_ID"
    " LEFT JOIN CODER ot ON ot.SCOD_COD = 11 AND ot.COD_COD = o.ORGTYPE_ID"
    " LEFT JOIN CODER st ON st.SCOD_COD = 2 AND st.COD_COD = p.STATUS"
    " LEFT JOIN CODER sn ON sn.SCOD_COD = 9 AND sn.COD_COD = p.PRICHINA"
    " LEFT JOIN CODER vo ON vo.SCOD_COD = 7 AND vo.COD_COD = p.V_OBS"
    " LEFT JOIN CODER gz ON gz.SCOD_COD = 5 AND gz.COD_COD = p.GRZ"
    " LEFT JOIN CODER go ON go.SCOD_COD = 10 AND go.COD_COD = p.PGR"
    " LEFT JOIN UCH u ON u.UCH_ID = p.UCH_ID"
    " LEFT JOIN SPRRAB r ON r.SPRRAB_ID = p.RAB_ID"
    " LEFT JOIN CODER rt ON rt.SCOD_COD = 11 AND rt.COD_COD = r.ORGTYPE_ID"
    " LEFT JOIN SPRRAB rp ON rp.SPRRAB_ID = r.PARENT";

// ORG_ID, the 16 shared columns, ORGTYPE_ID, ORG_ID1 and two looked-up names: 21 columns, in the
// order ORGV's SELECT gives them.
constexpr Column orgV[] = {identity("ORG_ID"),       ORG_COLUMNS,
                           integer("ORGTYPE_ID"),    integer("ORG_ID1"),
                           text("ORGTYPE_NAME", 50), text("RN_NAME", 50)};

// PARENT_NAME is the parent row's SPRRAB_NAME, one level up; it is null when PARENT is null or
// matches no row.
constexpr Column rabV[] = {
    integer("SPRRAB_ID"),  text("SPRRAB_NAME", 50),  integer("PARENT"),
    integer("ORGTYPE_ID"), text("ORGTYPE_NAME", 50), text("PARENT_NAME", 50),
};

// NAME is 51 wide: STREET_NAME's 40, a space and STREET_SOCR's 10. TRIM drops the space when
// either part is missing, so a null STREET_SOCR gives just the street name.
constexpr Column uchallV[] = {
    integer("UCH_ID"), text("UCH_NAME", 25), text("STREET_CODE", 15), integer("STREET_ID"), text("NAME", 51),
};

// 18 columns: SETUP's two, CODERN computed from CODECITY, and the organization's columns without
// AGE, which are null when ORG_ID matches no SPRORG row.
constexpr Column setupV[] = {integer("ORG_ID"), text("CODECITY", 11), text("CODERN", 11, Computed),
                             integer("RN_ID"),  text("ORG_NAME", 35), text("ORG_FULLNAME", 50),
                             text("FIO", 40),   text("ADRESS", 50),   text("PHONE", 15),
                             text("OKPO", 8),   real("INN"),          real("OKONX"),
                             text("FAX", 15),   text("OKATO", 11),    text("OGRN", 15),
                             text("OKVED", 8),  text("OKOGU", 5),     real("KPP")};

// ORGTYPE takes only section 11 codes above 0, so a code 0 in CODER never shows as a type.
constexpr View views[] = {
    {"Status", statusV, RODMI_CODE_LIST("2", "STATUS_CODE", "STATUS_NAME")},
    {"SPRGRZ", sprgrzV, RODMI_CODE_LIST("5", "GRZ_CODE", "GRZ_NAME")},
    {"SPRGRR", sprgrrV, RODMI_CODE_LIST("6", "GRR_CODE", "GRR_NAME")},
    {"SPRST", sprstV, RODMI_CODE_LIST("7", "ST_CODE", "ST_NAME")},
    {"SPRDT", sprdtV, RODMI_CODE_LIST("8", "DT_CODE", "DT_NAME")},
    {"SPRSNAT", sprsnatV, RODMI_CODE_LIST("9", "SNAT_CODE", "SNAT_NAME")},
    {"SPRGRORG", sprgrorgV, RODMI_CODE_LIST("10", "SPRGRORG_ID", "SPRGRORG_NAME")},
    {"ORGTYPE", orgtypeV,
     "SELECT c.COD_COD AS ORGTYPE_ID, c.NAME_COD AS ORGTYPE_NAME,"
     " COALESCE(f.PRSCHOOL, 0) AS PRSCHOOL, COALESCE(f.SCHOOL, 0) AS SCHOOL"
     " FROM CODER c LEFT JOIN ORGTYPE_FLAGS f ON f.ORGTYPE_ID = c.COD_COD"
     " WHERE c.SCOD_COD = 11 AND c.COD_COD > 0"},
    {"PeopleV", peopleV, peopleVSql},
    {"ORGV", orgV,
     "SELECT o.ORG_ID, o.RN_ID, o.ORG_NAME, o.ORG_FULLNAME, o.AGE, o.FIO, o.ADRESS, o.PHONE, o.OKPO,"
     " o.INN, o.OKONX, o.FAX, o.OKATO, o.OGRN, o.OKVED, o.OKOGU, o.KPP, o.ORGTYPE_ID, o.ORG_ID1,"
     " t.NAME_COD AS ORGTYPE_NAME, rn.RN_NAME"
     " FROM SPRORG o"
     " LEFT JOIN CODER t ON t.SCOD_COD = 11 AND t.COD_COD = o.ORGTYPE_ID"
     " LEFT JOIN SPRRN rn ON rn.RN_ID = o.RN_ID"},
    {"RABV", rabV,
     "SELECT r.SPRRAB_ID, r.SPRRAB_NAME, r.PARENT, r.ORGTYPE_ID, t.NAME_COD AS ORGTYPE_NAME,"
     " p.SPRRAB_NAME AS PARENT_NAME"
     " FROM SPRRAB r"
     " LEFT JOIN CODER t ON t.SCOD_COD = 11 AND t.COD_COD = r.ORGTYPE_ID"
     " LEFT JOIN SPRRAB p ON p.SPRRAB_ID = r.PARENT"},
    {"UCHALLV", uchallV,
     "SELECT DISTINCT a.UCH_ID, u.UCH_NAME, a.STREET_CODE, a.STREET_ID,"
     " CAST(TRIM(COALESCE(s.STREET_NAME, '') || ' ' || COALESCE(s.STREET_SOCR, '')) AS VARCHAR(51)) AS NAME"
     " FROM UCH_ALL a"
     " LEFT JOIN UCH u ON u.UCH_ID = a.UCH_ID"
     " LEFT JOIN STREET s ON s.STREET_ID = a.STREET_ID"},
    {"SETUPV", setupV,
     "SELECT s.ORG_ID, s.CODECITY, " RODMI_CODE_OF_DISTRICT(
         "s.CODECITY") " AS CODERN,"
                       " o.RN_ID, o.ORG_NAME, o.ORG_FULLNAME, o.FIO, o.ADRESS, o.PHONE, o.OKPO, o.INN, "
                       "o.OKONX, o.FAX,"
                       " o.OKATO, o.OGRN, o.OKVED, o.OKOGU, o.KPP"
                       " FROM SETUP s LEFT JOIN SPRORG o ON o.ORG_ID = s.ORG_ID"},
};

// The owner settings are one row: an insert into an empty SETUPV makes it, an insert into a full
// one rewrites it. The organization columns shown with it are written to that organization's own
// row, but only while ORG_ID stays the same: a new ORG_ID brings the new organization's columns,
// and the old organization's values that the writer still holds must not overwrite them. An insert
// that leaves an organization column empty keeps what the organization has.
#define SETUP_ORG_SET(how)                                                                                   \
    "UPDATE SPRORG SET ORG_NAME = " how "(NEW.ORG_NAME), ORG_FULLNAME = " how "(NEW.ORG_FULLNAME),"          \
    " FIO = " how "(NEW.FIO), ADRESS = " how "(NEW.ADRESS), PHONE = " how "(NEW.PHONE),"                     \
    " OKPO = " how "(NEW.OKPO), INN = " how "(NEW.INN), OKONX = " how "(NEW.OKONX), FAX = " how "(NEW.FAX)," \
    " OKATO = " how "(NEW.OKATO), OGRN = " how "(NEW.OGRN), OKVED = " how "(NEW.OKVED),"                     \
    " OKOGU = " how "(NEW.OKOGU), KPP = " how "(NEW.KPP), RN_ID = " how "(NEW.RN_ID)"

// The UPDATE runs first and rewrites every SETUP row. On an empty table it touches nothing, and
// the INSERT, guarded by NOT EXISTS, makes the row, so at most one row is added. The third
// statement fills only the organization with NEW.ORG_ID, and COALESCE keeps its value wherever the
// insert gives null; with no such organization it changes nothing.
constexpr const char* setupInsert[] = {
    "UPDATE SETUP SET ORG_ID = NEW.ORG_ID, CODECITY = NEW.CODECITY",
    "INSERT INTO SETUP (ORG_ID, CODECITY) SELECT NEW.ORG_ID, NEW.CODECITY"
    " WHERE NOT EXISTS (SELECT 1 FROM SETUP)",
    "UPDATE SPRORG SET ORG_NAME = COALESCE(NEW.ORG_NAME, ORG_NAME),"
    " ORG_FULLNAME = COALESCE(NEW.ORG_FULLNAME, ORG_FULLNAME), FIO = COALESCE(NEW.FIO, FIO),"
    " ADRESS = COALESCE(NEW.ADRESS, ADRESS), PHONE = COALESCE(NEW.PHONE, PHONE),"
    " OKPO = COALESCE(NEW.OKPO, OKPO), INN = COALESCE(NEW.INN, INN), OKONX = COALESCE(NEW.OKONX, OKONX),"
    " FAX = COALESCE(NEW.FAX, FAX), OKATO = COALESCE(NEW.OKATO, OKATO), OGRN = COALESCE(NEW.OGRN, OGRN),"
    " OKVED = COALESCE(NEW.OKVED, OKVED), OKOGU = COALESCE(NEW.OKOGU, OKOGU), KPP = COALESCE(NEW.KPP, KPP),"
    " RN_ID = COALESCE(NEW.RN_ID, RN_ID)"
    " WHERE ORG_ID = NEW.ORG_ID",
};
// SETUP_ORG_SET("") wraps each value in bare parentheses, so here a null clears the organization's
// column rather than keeping it. The organization is written only when ORG_ID is unchanged: moving
// 5 to 7 stores 7 in SETUP and leaves organization 7 as it is. A null on either side also fails
// the equality.
constexpr const char* setupUpdate[] = {
    "UPDATE SETUP SET ORG_ID = NEW.ORG_ID, CODECITY = NEW.CODECITY",
    SETUP_ORG_SET("") " WHERE ORG_ID = NEW.ORG_ID AND NEW.ORG_ID = OLD.ORG_ID",
};
// Clears every SETUP row; the organization rows in SPRORG stay.
constexpr const char* setupDelete[] = {"DELETE FROM SETUP"};

// Each event on SETUPV runs its statement list in the order given.
constexpr ViewTrigger triggers[] = {
    {"SETUPV_INS", "SETUPV", Event::Insert, setupInsert},
    {"SETUPV_UPD", "SETUPV", Event::Update, setupUpdate},
    {"SETUPV_DEL", "SETUPV", Event::Delete, setupDelete},
};

} // namespace

std::span<const Table> registryTables() {
    return tables;
}
std::span<const View> registryViews() {
    return views;
}
std::span<const ViewTrigger> registryTriggers() {
    return triggers;
}

} // namespace db::schema
