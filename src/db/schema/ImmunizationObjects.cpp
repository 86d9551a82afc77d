// The immunization side of the database: vaccinations, exemptions and serology of persons, the
// person's calendar, the calendar reference, vaccine types with their procedures and drugs,
// compatible infections, and the small code lists of the vaccination record.
#include "db/schema/Schema.h"
#include "db/schema/SqlParts.h"

namespace db::schema {

namespace {

// The vaccinations given to persons: one row per dose, keyed by PRI_IDS. INF_ID is the procedure's
// S_INF row and GRCODE the vaccine type in SPRGR, as PRIVV joins them. INF_IDNEXT names another
// S_INF row, the next procedure. RO and RM are codes of CODER lists 16 and 17, which F63V turns
// into names.
constexpr Column pri[] = {
    identity("PRI_IDS"),   integer("INF_ID"), integer("ID"),     date("PRI_DATE"),
    integer("GRCODE"),     real("DOZA"),      text("SERIA", 20), text("CONTRNUM", 10),
    bit("EPID"),           bit("EKSTR"),      integer("RO"),     integer("RM"),
    integer("INF_IDNEXT"), date("DATENEXT"),  integer("RES"),    bit("NP"),
};
// The ID,INF_ID index serves lookups of one person's doses of one procedure, such as CLDPRIVV's
// MIN(PRI_DATE) subquery with r.ID = c.ID AND r.INF_ID = c.INF_ID.
constexpr Index priIx[] = {{"ID,INF_ID"}, {"INF_ID"}, {"PRI_DATE"}, {"GRCODE"}};

// A person's exemptions from a procedure between OTVD1 and OTVD2. Neprivv resolves TOTV_CODE
// through CODER list 14 and OTV_CODE through SPROTV.
constexpr Column nepriv[] = {
    identity("IDS"),     integer("ID"), integer("INF_ID"), integer("TOTV_CODE"),
    integer("OTV_CODE"), date("OTVD1"), date("OTVD2"),
};
// Exemptions are found both by person and by procedure.
constexpr Index neprivIx[] = {{"ID"}, {"INF_ID"}};

// A person's serology results. SER_CODE points into S_SER, and VT_CODE is a code of CODER list 15,
// named VT_NAME in SEROLV.
constexpr Column serol[] = {
    identity("SEROL_IDS"), integer("ID"), integer("SER_CODE"), date("SEROL_DATE"), integer("VT_CODE"),
};
// Serology is only looked up by person here.
constexpr Index serolIx[] = {{"ID"}};

// A person's calendar: one row per planned procedure, built by CRCLD.
constexpr Column cld[] = {identity("CLD_IDS"), integer("ID", NotNull), integer("INF_ID"), date("CAL_DATE")};
// Serves reading one person's calendar rows in CAL_DATE order.
constexpr Index cldIx[] = {{"ID,CAL_DATE"}};

// A person's next dose of each infection, kept with every write of his vaccinations and planning
// facts: a course never started has a row for each procedure it may begin with (RANG 0 the best).
// The vaccination plan of a period reads them by due date and by age limit.
constexpr Column prognoz[] = {
    integer("ID", NotNull), integer("NOSOLOGY"), integer("RANG"), integer("INF_ID"), integer("LAST_INF"),
    date("LAST_DATE"),      date("EARLIEST"),    date("DUE"),     date("LATEST"),    date("AGE_END"),
};
// The plan of a period reads every column it needs from the second index, by the date each dose
// stops being planned, without visiting the table.
constexpr Index prognozIx[] = {{"ID,NOSOLOGY"}, {"AGE_END,DUE,LATEST,RANG,ID,NOSOLOGY,INF_ID"}};

// The S_INF columns after INF_ID, kept in one place. S_INFV selects s.* and declares these same
// columns, so a column added here lines up with s.* in both the table and the view.
#define S_INF_COLUMNS                                                                                        \
    integer("COD"), text("NAME", 40), integer("PCOD"), integer("PARENT"), text("N_SOCR", 15),                \
        text("D_KOD", 20), integer("H_1"), integer("H_2"), integer("M_1"), integer("M_2"), integer("Y_1"),   \
        integer("Y_2"), integer("D_1"), integer("D_2"), text("SOS_IN", 20), bit("L_PRIV"), bit("L_END"),     \
        text("MARK", 40), integer("MIY"), integer("MIM"), integer("MID"), integer("MAY"), integer("MAM"),    \
        integer("MAD"), integer("INMIY"), integer("INMIM"), integer("INMID"), integer("INMAY"),              \
        integer("INMAM"), integer("INMAD"), integer("POL"), integer("COD_GRUP"), integer("COD_S"),           \
        integer("COD_H"), integer("COD_PL"), text("DOP_USL1", 150), integer("ID_NEXT"), integer("DD"),       \
        integer("MM"), integer("YY")

// Procedures and infections in one tree. SPRINF takes the rows with PARENT = -1 as the infections,
// and VYBInfV names a row's parent as PARENTNAME. ID_NEXT names another row of this table, which
// S_INFV shows as NAMENEXT.
constexpr Column sInf[] = {integer("INF_ID", Key | NotNull), S_INF_COLUMNS};
// Serves finding the children of one PARENT in COD order, and the top-level rows with PARENT = -1.
constexpr Index sInfIx[] = {{"PARENT,COD"}};

// The KOD expression handles missing parts. A null KOD1 or KOD2 prints as 0. A null PRIV_SNAME
// makes ' (' || NULL || ')' null, so COALESCE drops the parentheses: KOD1 3, KOD2 null, PRIV_NAME
// 'X' gives '3.0 X'.
constexpr Column spriv[] = {
    identity("PRIV_ID"),
    integer("KOD1"),
    integer("KOD2"),
    integer("PARENT"),
    text("PRIV_NAME", 30),
    text("PRIV_SNAME", 15),
    bit("L_PRIV"),
    bit("L_END"),
    text("MARK", 40),
    integer("MIN_GG"),
    integer("MIN_MM"),
    integer("MIN_DD"),
    integer("MIN_HH"),
    integer("MAX_GG"),
    integer("MAX_MM"),
    integer("MAX_DD"),
    integer("MAX_HH"),
    integer("ID_NEXT"),
    integer("DD"),
    integer("MM"),
    integer("GG"),
    // "1.2 АДС-М (АДСМ)": the list's numbering, name and short name in one line.
    computed("KOD", Type::Text, 92,
             "CAST(COALESCE(KOD1, 0) AS VARCHAR(10)) || '.' || CAST(COALESCE(KOD2, 0) AS VARCHAR(10))"
             " || ' ' || COALESCE(PRIV_NAME, '') || COALESCE(' (' || PRIV_SNAME || ')', '')"),
};

// Vaccine types. CODE is what PRI.GRCODE, TVAC_PR.ID_VACCIN and TVAC_MED.CODE refer to.
constexpr Column sprgr[] = {
    identity("CODE"), text("NAME", 50), text("NZNAME", 50), real("DOZA"),   real("SPIRT"),
    integer("SPRIC"), real("ROZLIV"),   integer("PCENT"),   text("ED", 10),
};

// Links a vaccine type to a procedure (an S_INF row through PRIV_ID). Both columns form the key,
// so each pair is stored at most once.
constexpr Column tvacPr[] = {integer("ID_VACCIN", Key | NotNull), integer("PRIV_ID", Key | NotNull)};
// Serves lookups from the procedure's side, which the two-column key does not cover on PRIV_ID
// alone.
constexpr Index tvacPrIx[] = {{"PRIV_ID"}};

// Links a vaccine type to the drugs of the register, again at most once per pair.
constexpr Column tvacMed[] = {integer("CODE", Key | NotNull), integer("DRUG_ID", Key | NotNull)};
// Serves finding the vaccine types of one drug.
constexpr Index tvacMedIx[] = {{"DRUG_ID"}};

// A sample of the drug register. DRUG_UP is DRUG_NAME in upper case, kept by the table's triggers.
// The journal leaves it out, as it does every upper-case copy.
constexpr Column drug[] = {
    integer("DRUG_ID", Key | NotNull),
    text("DRUG_NAME", 78),
    text("NAME", 90),
    text("GENT_RFN", 78),
    text("INTER_IFN", 78),
    text("INTER_RFN", 78),
    text("TRADE_RFN", 78),
    text("FIRM_RFN", 78),
    text("CNTRY_RFN", 50),
    text("CNTRY_RSN", 4),
    bit("INVALID"),
    upperCopy("DRUG_UP", 78, "DRUG_NAME"),
};
// Lets a name be matched in upper case through an index instead of scanning DRUG_NAME.
constexpr Index drugIx[] = {{"DRUG_UP"}};

// Pairs of infection codes. Sovminfv resolves both COD and COD_SOV by code, not by INF_ID.
constexpr Column inSov[] = {identity("IDS"), integer("COD"), integer("COD_SOV")};

// Exemption reasons named by OTV_CODE, which NEPRIV.OTV_CODE refers to.
constexpr Column sprotv[] = {integer("OTV_CODE", Key | NotNull), text("OTV_NAME", 40), integer("OTV_PARENT")};

// Serology series. COD_INF is an infection code and COD_ISS a code of CODER list 13, both resolved
// in SSERV and SEROLV.
constexpr Column sSer[] = {
    identity("SER_CODE"), text("SER_NAME", 20), integer("COD_INF"), integer("COD_ISS"), text("TITR", 10),
};

// Age groups, with month and year bounds held as reals.
constexpr Column sVozr[] = {
    identity("COD_COD"), text("NAME_COD", 10), real("M_MIN"),  real("M_MAX"),  real("Y_MIN"),
    real("Y_MAX"),       integer("COD_P"),     text("SP6", 1), text("SPS", 1),
};

// Every table of this part of the schema, as immunizationTables returns them.
constexpr Table tables[] = {
    {"S_INF", sInf, sInfIx},
    {"SPRIV", spriv},
    {"SPRGR", sprgr},
    {"TVAC_PR", tvacPr, tvacPrIx},
    {"DRUG", drug, drugIx},
    {"TVAC_MED", tvacMed, tvacMedIx},
    {"IN_SOV", inSov},
    {"SPROTV", sprotv},
    {"S_SER", sSer, {}, 200},
    {"S_VOZR", sVozr},
    {"PRI", pri, priIx},
    {"NEPRIV", nepriv, neprivIx},
    {"SEROL", serol, serolIx},
    {"CLD", cld, cldIx},
    {"PROGNOZ", prognoz, prognozIx},
};

// ---- Views ----

constexpr Column sprtotvV[] = {integer("TOTV_CODE"), text("TOTV_NAME", 50)};
// Each of these code-and-name pairs is the column list of a view over one numbered CODER list
// through RODMI_CODE_LIST: VT is list 15, RO list 16 and RM list 17.
constexpr Column sprvtV[] = {integer("VT_CODE"), text("VT_NAME", 50)};
constexpr Column sprroV[] = {integer("RO_CODE"), text("RO_NAME", 30)};
constexpr Column sprrmV[] = {integer("RM_CODE"), text("RM_NAME", 30)};
// Shared by two views: SPRBCG over list 20 and SPRMANTU over list 21. Both give RES_CODE and
// RES_NAME.
constexpr Column sprresV[] = {integer("RES_CODE"), text("RES_NAME", 30)};
// List 13, the same list SEROLV and SSERV join as ISSL_NAME.
constexpr Column sprisslV[] = {integer("ISSL_CODE"), text("ISSL_NAME", 50)};

// PRIVV's 28 columns, declared in the order privVSql selects them: the 16 columns of PRI, then the
// names and ids it looks up.
constexpr Column privV[] = {
    identity("PRI_IDS"),   integer("INF_ID"),   integer("ID"),       date("PRI_DATE"),
    integer("GRCODE"),     real("DOZA"),        text("SERIA", 20),   text("CONTRNUM", 10),
    bit("EPID"),           bit("EKSTR"),        integer("RO"),       integer("RM"),
    integer("INF_IDNEXT"), date("DATENEXT"),    integer("RES"),      bit("NP"),
    text("NAME", 40),      integer("COD"),      integer("CODINF"),   text("NAMEINF", 40),
    integer("PARENT"),     text("INFNAME", 81), text("GRNAME", 50),  text("NAMENEXT", 40),
    integer("INF_ID_1"),   integer("INF_ID_2"), integer("INF_ID_3"), integer("CODE"),
};

// Every join is a LEFT JOIN, so a dose stays listed even when its procedure, vaccine type or next
// procedure is missing; those names are then null. INF_ID_1, INF_ID_2 and INF_ID_3 are the
// procedure, its infection and the next procedure. F63V reads this view, so a change here changes
// the printed card too.
constexpr const char* privVSql =
    "SELECT r.PRI_IDS, r.INF_ID, r.ID, r.PRI_DATE, r.GRCODE, r.DOZA, r.SERIA, r.CONTRNUM, r.EPID, r.EKSTR,"
    " r.RO, r.RM, r.INF_IDNEXT, r.DATENEXT, r.RES, r.NP,"
    " s.NAME, s.COD, i.COD AS CODINF, i.NAME AS NAMEINF, s.PARENT, " RODMI_INFNAME(
        "s", "i") " AS INFNAME,"
                  " g.NAME AS GRNAME, n.NAME AS NAMENEXT,"
                  " s.INF_ID AS INF_ID_1, i.INF_ID AS INF_ID_2, n.INF_ID AS INF_ID_3, g.CODE"
                  " FROM PRI r"
                  " LEFT JOIN S_INF s ON s.INF_ID = r.INF_ID" RODMI_JOIN_INFECTION(
                      "s", "i") " LEFT JOIN SPRGR g ON g.CODE = r.GRCODE"
                                " LEFT JOIN S_INF n ON n.INF_ID = r.INF_IDNEXT";

// Neprivv's columns: the NEPRIV row, then the procedure's name, the list-14 name and the reason's
// name.
constexpr Column neprivV[] = {
    identity("IDS"), integer("ID"), integer("INF_ID"),   integer("TOTV_CODE"),  integer("OTV_CODE"),
    date("OTVD1"),   date("OTVD2"), text("INFNAME", 81), text("TOTV_NAME", 50), text("OTV_NAME", 40),
};

// SEROLV's columns. NAME is the infection found through the series' COD_INF.
constexpr Column serolV[] = {
    identity("SEROL_IDS"), integer("ID"),    integer("SER_CODE"),   date("SEROL_DATE"), integer("VT_CODE"),
    text("SER_NAME", 20),  text("TITR", 10), text("ISSL_NAME", 50), text("NAME", 40),   text("VT_NAME", 50),
};

// PRI_DATE is null for a planned procedure the person has not had yet, because MIN over no rows is
// null.
constexpr Column cldprivV[] = {
    integer("ID"), date("CAL_DATE"), text("PRINAME", 40), text("INF", 40), date("PRI_DATE"),
};

// Matches SELECT s.*, n.NAME, n.N_SOCR in S_INFV. It stays aligned only while S_INF's columns are
// exactly INF_ID followed by S_INF_COLUMNS.
constexpr Column sInfV[] = {integer("INF_ID"), S_INF_COLUMNS, text("NAMENEXT", 40), text("SNAMENEXT", 15)};

// SPRINF's columns: only the top-level rows, without INF_ID 0.
constexpr Column sprinfV[] = {
    integer("INF_ID"), integer("COD"),    text("NAME", 40),   text("N_SOCR", 15),
    integer("PCOD"),   text("D_KOD", 20), text("SOS_IN", 20),
};

// VYBInfV's columns: every S_INF row but INF_ID 0, with its combined name and its parent's name.
constexpr Column vybInfV[] = {
    integer("INF_ID"),      text("INFNAME", 81), integer("PARENT"),
    text("PARENTNAME", 40), integer("COD"),      text("NAME", 40),
};

// VYBVACV uses inner joins, so a link whose vaccine type or procedure is missing does not appear.
// PARENT is the procedure's parent.
constexpr Column vybVacV[] = {integer("ID_VACCIN"), text("NAME", 50), real("DOZA"), integer("PARENT")};

// Grnozv1's subquery is DISTINCT on type and parent. A type linked to procedures 101 and 102 that
// share PARENT 7 therefore gives one row for infection 7, not two.
constexpr Column grnozV1[] = {
    integer("CODE"), text("NAME", 50),  text("NZNAME", 50), real("DOZA"),
    real("SPIRT"),   integer("SPRIC"),  real("ROZLIV"),     integer("PCENT"),
    text("ED", 10),  integer("PARENT"), integer("COD"),     text("INF_NAME", 40),
};

// VACPRV's columns: the link, the type's names, the procedure's row and its infection's short name
// as INF_NAME. The triggers below make it writable.
constexpr Column vacprV[] = {
    integer("ID_VACCIN"), integer("PRIV_ID"),   text("NAME", 50),   text("NZNAME", 50), integer("COD"),
    text("PR_NAME", 40),  integer("PCOD"),      text("N_SOCR", 15), text("D_KOD", 20),  integer("H_1"),
    integer("H_2"),       integer("M_1"),       integer("M_2"),     integer("Y_1"),     integer("Y_2"),
    integer("D_1"),       integer("D_2"),       text("SOS_IN", 20), bit("L_PRIV"),      bit("L_END"),
    text("MARK", 40),     text("INF_NAME", 15), integer("CODE"),    integer("INF_ID"),
};

// VACMEDV's columns: the link, the drug's register names and the vaccine type's name.
constexpr Column vacmedV[] = {
    integer("CODE"),       integer("DRUG_ID"), text("DRUG_NAME", 78), text("GENT_RFN", 78),
    text("INTER_RFN", 78), text("NAME", 50),   text("CNTRY_RSN", 4),
};

// Sovminfv's columns. NAME and INF_ID belong to COD's infection, NAME1 and INF_ID_1 to COD_SOV's.
constexpr Column sovminfV[] = {
    identity("IDS"),   integer("COD"),    integer("COD_SOV"),  text("NAME", 40),
    text("NAME1", 40), integer("INF_ID"), integer("INF_ID_1"),
};

// SSERV's columns: the series with its list-13 name and its infection's id and names.
constexpr Column sserV[] = {
    identity("SER_CODE"),  text("SER_NAME", 20), integer("COD_INF"), integer("COD_ISS"), text("TITR", 10),
    text("ISSL_NAME", 50), integer("INF_ID"),    text("NAME", 40),   text("N_SOCR", 15),
};

// The printed vaccination card: the person and each of his vaccinations.
constexpr Column f63V[] = {
    integer("ID"),      text("FIO", 80),     date("DATAR"),        text("ADDRESS", 200),
    integer("PRI_IDS"), date("PRI_DATE"),    integer("INF_ID"),    text("NAME", 40),
    integer("COD"),     text("NAMEINF", 40), integer("CODINF"),    text("INFNAME", 81),
    text("GRNAME", 50), real("DOZA"),        text("SERIA", 20),    text("CONTRNUM", 10),
    bit("EPID"),        bit("EKSTR"),        text("RO_NAME", 30),  text("RM_NAME", 30),
    integer("RES"),     date("DATENEXT"),    text("NAMENEXT", 40),
};

// Every view of this part, as immunizationViews returns them. F63V selects from PRIVV, so its r.*
// columns are those PRIVV produces.
constexpr View views[] = {
    {"SPRTOTV", sprtotvV, RODMI_CODE_LIST("14", "TOTV_CODE", "TOTV_NAME")},
    {"SPRVT", sprvtV, RODMI_CODE_LIST("15", "VT_CODE", "VT_NAME")},
    {"SPRRO", sprroV, RODMI_CODE_LIST("16", "RO_CODE", "RO_NAME")},
    {"SPRRM", sprrmV, RODMI_CODE_LIST("17", "RM_CODE", "RM_NAME")},
    {"SPRBCG", sprresV, RODMI_CODE_LIST("20", "RES_CODE", "RES_NAME")},
    {"SPRMANTU", sprresV, RODMI_CODE_LIST("21", "RES_CODE", "RES_NAME")},
    {"Sprissl", sprisslV, RODMI_CODE_LIST("13", "ISSL_CODE", "ISSL_NAME")},
    {"PRIVV", privV, privVSql},
    {"Neprivv", neprivV,
     "SELECT e.IDS, e.ID, e.INF_ID, e.TOTV_CODE, e.OTV_CODE, e.OTVD1, e.OTVD2,"
     " " RODMI_INFNAME("s", "i") " AS INFNAME, t.NAME_COD AS TOTV_NAME, o.OTV_NAME"
                                 " FROM NEPRIV e"
                                 " LEFT JOIN S_INF s ON s.INF_ID = e.INF_ID" RODMI_JOIN_INFECTION(
                                     "s",
                                     "i") " LEFT JOIN CODER t ON t.SCOD_COD = 14 AND t.COD_COD = e.TOTV_CODE"
                                          " LEFT JOIN SPROTV o ON o.OTV_CODE = e.OTV_CODE"},
    {"SEROLV", serolV,
     "SELECT r.SEROL_IDS, r.ID, r.SER_CODE, r.SEROL_DATE, r.VT_CODE, ss.SER_NAME, ss.TITR,"
     " k.NAME_COD AS ISSL_NAME, i.NAME, v.NAME_COD AS VT_NAME"
     " FROM SEROL r"
     " LEFT JOIN S_SER ss ON ss.SER_CODE = r.SER_CODE"
     " LEFT JOIN CODER k ON k.SCOD_COD = 13 AND k.COD_COD = ss.COD_ISS" RODMI_JOIN_INFECTION_BY_CODE(
         "i", "ss.COD_INF") " LEFT JOIN CODER v ON v.SCOD_COD = 15 AND v.COD_COD = r.VT_CODE"},
    // The date a planned procedure was given: the person's earliest vaccination with it.
    {"CLDPRIVV", cldprivV,
     "SELECT c.ID, c.CAL_DATE, s.NAME AS PRINAME, i.NAME AS INF,"
     " (SELECT MIN(r.PRI_DATE) FROM PRI r WHERE r.ID = c.ID AND r.INF_ID = c.INF_ID) AS PRI_DATE"
     " FROM CLD c"
     " LEFT JOIN S_INF s ON s.INF_ID = c.INF_ID" RODMI_JOIN_INFECTION("s", "i")},
    {"S_INFV", sInfV,
     "SELECT s.*, n.NAME AS NAMENEXT, n.N_SOCR AS SNAMENEXT"
     " FROM S_INF s LEFT JOIN S_INF n ON n.INF_ID = s.ID_NEXT"},
    {"SPRINF", sprinfV,
     "SELECT INF_ID, COD, NAME, N_SOCR, PCOD, D_KOD, SOS_IN FROM S_INF WHERE PARENT = -1 AND INF_ID <> 0"},
    {"VYBInfV", vybInfV,
     "SELECT s.INF_ID, " RODMI_INFNAME("s", "i") " AS INFNAME, s.PARENT, i.NAME AS PARENTNAME, s.COD, s.NAME"
                                                 " FROM S_INF s" RODMI_JOIN_INFECTION(
                                                     "s", "i") " WHERE s.INF_ID <> 0"},
    {"VYBVACV", vybVacV,
     "SELECT t.ID_VACCIN, g.NAME, g.DOZA, s.PARENT"
     " FROM TVAC_PR t JOIN SPRGR g ON g.CODE = t.ID_VACCIN JOIN S_INF s ON s.INF_ID = t.PRIV_ID"},
    // One row per infection that a vaccine type serves through its procedures; a type that serves
    // none yet is listed once, without an infection, so that a new type stays in the list.
    {"Grnozv1", grnozV1,
     "SELECT g.CODE, g.NAME, g.NZNAME, g.DOZA, g.SPIRT, g.SPRIC, g.ROZLIV, g.PCENT, g.ED,"
     " l.PARENT, i.COD, i.NAME AS INF_NAME"
     " FROM SPRGR g"
     " LEFT JOIN (SELECT DISTINCT t.ID_VACCIN, s.PARENT FROM TVAC_PR t JOIN S_INF s ON s.INF_ID = t.PRIV_ID)"
     " l ON l.ID_VACCIN = g.CODE"
     " LEFT JOIN S_INF i ON i.INF_ID = l.PARENT"},
    {"VACPRV", vacprV,
     "SELECT t.ID_VACCIN, t.PRIV_ID, g.NAME, g.NZNAME, s.COD, s.NAME AS PR_NAME, s.PCOD, s.N_SOCR, s.D_KOD,"
     " s.H_1, s.H_2, s.M_1, s.M_2, s.Y_1, s.Y_2, s.D_1, s.D_2, s.SOS_IN, s.L_PRIV, s.L_END, s.MARK,"
     " i.N_SOCR AS INF_NAME, g.CODE, s.INF_ID"
     " FROM TVAC_PR t"
     " LEFT JOIN SPRGR g ON g.CODE = t.ID_VACCIN"
     " LEFT JOIN S_INF s ON s.INF_ID = t.PRIV_ID" RODMI_JOIN_INFECTION("s", "i")},
    {"VACMEDV", vacmedV,
     "SELECT m.CODE, m.DRUG_ID, d.DRUG_NAME, d.GENT_RFN, d.INTER_RFN, g.NAME, d.CNTRY_RSN"
     " FROM TVAC_MED m"
     " LEFT JOIN DRUG d ON d.DRUG_ID = m.DRUG_ID"
     " LEFT JOIN SPRGR g ON g.CODE = m.CODE"},
    {"Sovminfv", sovminfV,
     "SELECT v.IDS, v.COD, v.COD_SOV, a.NAME, b.NAME AS NAME1, a.INF_ID, b.INF_ID AS INF_ID_1"
     " FROM IN_SOV v" RODMI_JOIN_INFECTION_BY_CODE("a", "v.COD")
         RODMI_JOIN_INFECTION_BY_CODE("b", "v.COD_SOV")},
    {"SSERV", sserV,
     "SELECT ss.SER_CODE, ss.SER_NAME, ss.COD_INF, ss.COD_ISS, ss.TITR, k.NAME_COD AS ISSL_NAME,"
     " i.INF_ID, i.NAME, i.N_SOCR"
     " FROM S_SER ss"
     " LEFT JOIN CODER k ON k.SCOD_COD = 13 AND k.COD_COD = ss.COD_ISS" RODMI_JOIN_INFECTION_BY_CODE(
         "i", "ss.COD_INF")},
    // The person's three columns come from his own table, not from PeopleV: a vaccination report
    // reads a hundred thousand rows, and the names behind the person's other codes, which PeopleV
    // looks up for every row, are not among them.
    {"F63V", f63V,
     "SELECT r.ID, p.FIO, p.DATAR, " RODMI_PERSON_ADDRESS " AS ADDRESS,"
     " r.PRI_IDS, r.PRI_DATE, r.INF_ID, r.NAME, r.COD, r.NAMEINF, r.CODINF, r.INFNAME, r.GRNAME, r.DOZA,"
     " r.SERIA, r.CONTRNUM, r.EPID, r.EKSTR, ro.NAME_COD AS RO_NAME, rm.NAME_COD AS RM_NAME, r.RES,"
     " r.DATENEXT, r.NAMENEXT"
     " FROM PRIVV r"
     " JOIN PEOPLE p ON p.ID = r.ID"
     " LEFT JOIN CITY c ON c.CITY_CODE = p.CITY_CODE"
     " LEFT JOIN STREET s ON s.STREET_ID = p.STREET_ID"
     " LEFT JOIN CODER ro ON ro.SCOD_COD = 16 AND ro.COD_COD = r.RO"
     " LEFT JOIN CODER rm ON rm.SCOD_COD = 17 AND rm.COD_COD = r.RM"},
};

// The procedures of a vaccine type are edited through VACPRV: only the link itself is written.
constexpr const char* vacprInsert[] = {
    "INSERT INTO TVAC_PR (ID_VACCIN, PRIV_ID) VALUES (NEW.ID_VACCIN, NEW.PRIV_ID)"};
// The link has no key besides the pair, so the row is found by both OLD values. A new pair that
// already exists breaks the two-column key and the update fails.
constexpr const char* vacprUpdate[] = {"UPDATE TVAC_PR SET ID_VACCIN = NEW.ID_VACCIN, PRIV_ID = NEW.PRIV_ID"
                                       " WHERE ID_VACCIN = OLD.ID_VACCIN AND PRIV_ID = OLD.PRIV_ID"};
// Removes only the link; the vaccine type and the procedure stay.
constexpr const char* vacprDelete[] = {
    "DELETE FROM TVAC_PR WHERE ID_VACCIN = OLD.ID_VACCIN AND PRIV_ID = OLD.PRIV_ID"};

// INSTEAD OF triggers of VACPRV. Values written to its other columns, the names from SPRGR and
// S_INF, never reach a table; only ID_VACCIN and PRIV_ID do.
constexpr ViewTrigger triggers[] = {
    {"VACPRV_INS", "VACPRV", Event::Insert, vacprInsert},
    {"VACPRV_UPD", "VACPRV", Event::Update, vacprUpdate},
    {"VACPRV_DEL", "VACPRV", Event::Delete, vacprDelete},
};

} // namespace

// The arrays are constexpr objects at namespace scope, so the spans stay valid for the whole
// program.
std::span<const Table> immunizationTables() {
    return tables;
}
// Same lifetime as the tables' span.
std::span<const View> immunizationViews() {
    return views;
}
// Only VACPRV's three triggers.
std::span<const ViewTrigger> immunizationTriggers() {
    return triggers;
}

} // namespace db::schema
