// The reference books: territories, organizations, vaccine types and drugs, the coder, the
// calendar, sites with their streets and houses, work places, exemption reasons, serology series,
// the owner record.
#include "data/TdmS.h"

using namespace Qt::StringLiterals;

namespace data::declared {

namespace {
// These columns are used for both the insert's column list and its parameters, in the same order;
// ORG_ID is absent, and the update and the delete find the row by :Old_ORG_ID.
const char* const orgColumns[] = {"RN_ID", "ORG_NAME", "ORG_FULLNAME", "AGE",   "FIO",        "ADRESS",
                                  "PHONE", "OKPO",     "INN",          "OKONX", "FAX",        "OKATO",
                                  "OGRN",  "OKVED",    "OKOGU",        "KPP",   "ORGTYPE_ID", "ORG_ID1"};

// INF_ID is absent here: the insert prepends it through sinfAll, while the update sets only these
// columns and finds the row by :Old_INF_ID.
const char* const sinfColumns[] = {
    "COD", "NAME",     "PCOD",  "PARENT", "N_SOCR", "D_KOD",    "H_1",     "H_2",   "M_1",   "M_2",
    "Y_1", "Y_2",      "D_1",   "D_2",    "SOS_IN", "L_PRIV",   "L_END",   "MARK",  "MIY",   "MIM",
    "MID", "MAY",      "MAM",   "MAD",    "INMIY",  "INMIM",    "INMID",   "INMAY", "INMAM", "INMAD",
    "POL", "COD_GRUP", "COD_S", "COD_H",  "COD_PL", "DOP_USL1", "ID_NEXT", "DD",    "MM",    "YY"};

// N is deduced from the array, so the loop covers every entry of whichever array is passed.
template <size_t N> QStringList names(const char* const (&cols)[N]) {
    QStringList out;
    for (const char* c : cols)
        out.append(QString::fromUtf8(c));
    return out;
}

// Builds the insert parameter list; for example, {"A","B"} becomes ":A, :B".
QString params(const QStringList& cols) {
    QStringList p;
    for (const QString& c : cols)
        p.append(QLatin1Char(':') + c);
    return p.join(QStringLiteral(", "));
}

// Builds the update's set list on a single line; for example, {"A","B"} becomes "A = :A, B = :B".
QString sets(const QStringList& cols) {
    QStringList p;
    for (const QString& c : cols)
        p.append(QStringLiteral("%1 = :%1").arg(c));
    return p.join(QStringLiteral(", "));
}
} // namespace

// Returns the reference-book declarations in the order they are appended.
QList<DatasetDecl> reference() {
    const auto Int = QMetaType::Int;
    const auto Text = QMetaType::QString;
    QList<DatasetDecl> out;

    // Only a key is declared, on RN_ID, and no write statements.
    out << DatasetDecl::make(u"taAdm"_s, Kind::Direct, {u"select * from SPRRN"_s})
               .base(u"SPRRN"_s, {u"RN_ID"_s});

    const QStringList org = names(orgColumns);
    // All three write statements come from the org list; the update rewrites every listed column.
    out << DatasetDecl::make(u"taOrg"_s, Kind::Cached, {u"select * from ORGV"_s})
               .base(u"SPRORG"_s, {u"ORG_ID"_s}, true)
               .writes({u"INSERT INTO SPRORG"_s, u"  ("_s + org.join(QStringLiteral(", ")) + u")"_s,
                        u"VALUES"_s, u"  ("_s + params(org) + u")"_s},
                       {u"UPDATE SPRORG"_s, u"SET"_s, u"  "_s + sets(org), u"WHERE"_s,
                        u"  ORG_ID = :Old_ORG_ID"_s},
                       {u"DELETE FROM SPRORG"_s, u"WHERE"_s, u"  ORG_ID = :Old_ORG_ID"_s});

    // Reads Grnozv1 but writes SPRGR; the insert leaves CODE out, while the update and the delete
    // find the row by :CODE itself rather than an Old_ parameter.
    out << DatasetDecl::make(u"taGr"_s, Kind::Cached, {u"select * from Grnozv1"_s, u"order by COD"_s})
               .base(u"SPRGR"_s, {u"CODE"_s}, true)
               .writes({u"INSERT INTO SPRGR"_s, u"(NAME,NZNAME,DOZA,SPIRT,SPRIC,ROZLIV,PCENT,ED)"_s,
                        u"VALUES (:NAME,:NZNAME,:DOZA,:SPIRT,:SPRIC,:ROZLIV,:PCENT,:ED)"_s},
                       {u"UPDATE SPRGR"_s,
                        u"SET NAME=:NAME,NZNAME=:NZNAME,DOZA=:DOZA,SPIRT=:SPIRT,SPRIC=:SPRIC,ROZLIV=:ROZLIV,"
                        "PCENT=:PCENT,ED=:ED"_s,
                        u"WHERE CODE=:CODE"_s},
                       {u"DELETE FROM SPRGR"_s, u"WHERE"_s, u"  CODE = :CODE"_s});

    // The key has two columns, and the column list is limited to those same two.
    out << DatasetDecl::make(
               u"taVacpr"_s, Kind::Direct,
               {u"select * from VACPRV"_s, u"where (ID_VACCIN=:CODE)"_s, u"ORDER BY PCOD,COD"_s})
               .param(u"CODE"_s, Int)
               .base(u"VACPRV"_s, {u"ID_VACCIN"_s, u"PRIV_ID"_s})
               .columns({u"ID_VACCIN"_s, u"PRIV_ID"_s});

    // The empty middle list gives no update statement, so rows are only inserted or deleted, keyed
    // by the CODE and DRUG_ID pair.
    out << DatasetDecl::make(u"taVacmed"_s, Kind::Cached, {u"select * from VACMEDV"_s, u"where CODE=:CODE"_s})
               .param(u"CODE"_s, Int)
               .base(u"TVAC_MED"_s, {u"CODE"_s, u"DRUG_ID"_s})
               .writes({u"INSERT INTO TVAC_MED (CODE,DRUG_ID)"_s, u"VALUES (:CODE,:DRUG_ID)"_s}, {},
                       {u"DELETE FROM TVAC_MED"_s, u"WHERE"_s,
                        u"  CODE = :Old_CODE AND DRUG_ID = :Old_DRUG_ID"_s});

    // A procedure call that takes a single NAME parameter.
    out << DatasetDecl::make(u"taDrug"_s, Kind::Procedure).call(u"VYBDRUG"_s).param(u"NAME"_s, Text);

    // Rows come back sorted by OTV_NAME, keyed on OTV_CODE.
    out << DatasetDecl::make(u"taOtv"_s, Kind::Direct, {u"select * from SPROTV"_s, u"order by OTV_NAME"_s})
               .base(u"SPROTV"_s, {u"OTV_CODE"_s});

    // Selects the top rows (PARENT=-1, COD_COD=0) of one LEVEL, which defaults to 1.
    out << DatasetDecl::make(u"taCoder"_s, Kind::Lookup,
                             {u"select * from CODER"_s, u"WHERE PARENT=-1 AND COD_COD=0 AND LEVEL=:LEVEL"_s})
               .param(u"LEVEL"_s, Int, 1);

    // Selects the entries under one SCOD whose COD_COD is above 0, in code order.
    out << DatasetDecl::make(
               u"taSpr"_s, Kind::Direct,
               {u"select * from Coder"_s, u"where (SCOD_COD=:SCOD) AND (COD_COD>0)"_s, u"ORDER BY COD_COD"_s})
               .param(u"SCOD"_s, Int)
               .base(u"CODER"_s, {u"COD_ID"_s}, true);

    // The next free code is the maximum plus 1 within SCOD_COD; when that group has no rows, MAX
    // gives NULL and so does the sum. The "COD=" form is the alias that portable rewrites as "expr
    // AS COD".
    out << DatasetDecl::make(u"quCOD"_s, Kind::Lookup,
                             {u"select COD=MAX(COD_COD)+1 FROM Coder"_s, u"where SCOD_COD=:SCOD_COD"_s})
               .param(u"SCOD_COD"_s, Int);

    // Keyed on COD_COD, with no write statements.
    out << DatasetDecl::make(u"taS_vozr"_s, Kind::Direct, {u"select * from S_VOZR"_s})
               .base(u"S_VOZR"_s, {u"COD_COD"_s}, true);

    // The sinf list is kept separately because the update's set list uses it without INF_ID.
    QStringList sinf = names(sinfColumns);
    const QStringList sinfAll = QStringList{u"INF_ID"_s} + sinf;
    // Read in code order, so that the calendar's tree lists each level by code.
    out << DatasetDecl::make(u"taSinf"_s, Kind::Direct, {u"select * from S_INFV"_s, u"ORDER BY COD"_s})
               .base(u"S_INF"_s, {u"INF_ID"_s})
               .writes({u"INSERT INTO S_INF"_s, u"  ("_s + sinfAll.join(QStringLiteral(", ")) + u")"_s,
                        u"VALUES"_s, u"  ("_s + params(sinfAll) + u")"_s},
                       {u"UPDATE S_INF"_s, u"SET"_s, u"  "_s + sets(sinf), u"WHERE"_s,
                        u"  INF_ID = :Old_INF_ID"_s},
                       {u"DELETE FROM S_INF"_s, u"WHERE"_s, u"  INF_ID = :Old_INF_ID"_s});

    // Gives the next top-level code (PARENT=-1), counting only codes below 99.
    out << DatasetDecl::make(u"quKod1"_s, Kind::Lookup,
                             {u"select KOD1=MAX(COD)+1 FROM S_INFV"_s, u"WHERE (COD<99) AND (PARENT=-1)"_s});

    // The candidates for the next procedure: the procedures of one nosology and the placeholder.
    out << DatasetDecl::make(u"quIdNext"_s, Kind::Lookup,
                             {u"select * from S_INFV"_s, u"where (PARENT=:PRIV_ID) OR (INF_ID=0)"_s})
               .param(u"PRIV_ID"_s, Int);

    // The update sets UCH_ID as well and finds the row by :Old_UCH_ID, so a site's identifier can
    // be changed.
    out << DatasetDecl::make(u"taUch"_s, Kind::Direct, {u"select * from UCH"_s})
               .base(u"UCH"_s, {u"UCH_ID"_s})
               .writes({u"INSERT INTO UCH"_s, u"  (UCH_ID, UCH_NAME, UCH_PRZ)"_s, u"VALUES"_s,
                        u"  (:UCH_ID, :UCH_NAME, :UCH_PRZ)"_s},
                       {u"UPDATE UCH"_s, u"SET"_s,
                        u"  UCH_ID = :UCH_ID, UCH_NAME = :UCH_NAME, UCH_PRZ = :UCH_PRZ"_s, u"WHERE"_s,
                        u"  UCH_ID = :Old_UCH_ID"_s},
                       {u"DELETE FROM UCH"_s, u"WHERE"_s, u"  UCH_ID = :Old_UCH_ID"_s});

    // HOUSES comes from RETHOUSES for each site and street; portable drops the "dbo." prefix, and
    // DISTINCT removes repeated rows.
    out << DatasetDecl::make(u"quUchstreet"_s, Kind::Lookup,
                             {u"SELECT DISTINCT UCH_ID, UCH_NAME, STREET_CODE, STREET_ID, "
                              "NAME,dbo.RETHOUSES(UCH_ID,STREET_CODE) AS HOUSES"_s,
                              u"FROM UCHALLV"_s, u"ORDER BY UCH_NAME,NAME"_s});

    // Selects the house rows of one site and one street, with STREET_CODE as a text parameter.
    out << DatasetDecl::make(u"quDom"_s, Kind::Direct,
                             {u"select * from UCH_ALL"_s,
                              u"where (UCH_ID=:UCH_ID) AND (STREET_CODE=:STREET_CODE)"_s, u"ORDER BY DOM"_s})
               .param(u"UCH_ID"_s, Int)
               .param(u"STREET_CODE"_s, Text)
               .base(u"UCH_ALL"_s, {u"IDS"_s}, true);

    // Keyed on SPRRAB_ID and ordered by parent.
    out << DatasetDecl::make(u"taMestorab"_s, Kind::Direct,
                             {u"select * from RABV"_s, u"order by PARENT_NAME,PARENT"_s})
               .base(u"SPRRAB"_s, {u"SPRRAB_ID"_s});

    // Only COD and COD_SOV are written; the key IDS is never set, and the update finds the row by
    // :Old_IDS.
    out << DatasetDecl::make(u"taSovm"_s, Kind::Cached,
                             {u"select * from Sovminfv"_s, u"order by NAME,NAME1"_s})
               .base(u"IN_SOV"_s, {u"IDS"_s}, true)
               .writes({u"INSERT INTO IN_SOV"_s, u"  (COD, COD_SOV)"_s, u"VALUES"_s, u"  (:COD, :COD_SOV)"_s},
                       {u"UPDATE IN_SOV"_s, u"SET"_s, u"  COD = :COD, COD_SOV = :COD_SOV"_s, u"WHERE"_s,
                        u"  IDS = :Old_IDS"_s},
                       {u"DELETE FROM IN_SOV"_s, u"WHERE"_s, u"  IDS = :Old_IDS"_s});

    // The insert leaves out SER_CODE, which the update and the delete use through :Old_SER_CODE.
    out << DatasetDecl::make(u"taSser"_s, Kind::Cached,
                             {u"select * from SSERV"_s, u"order by NAME,ISSL_NAME"_s})
               .base(u"S_SER"_s, {u"SER_CODE"_s}, true)
               .writes({u"INSERT INTO S_SER"_s, u"  (SER_NAME, COD_INF, COD_ISS, TITR)"_s, u"VALUES"_s,
                        u"  (:SER_NAME, :COD_INF, :COD_ISS, :TITR)"_s},
                       {u"UPDATE S_SER"_s, u"SET"_s,
                        u"  SER_NAME = :SER_NAME, COD_INF = :COD_INF, COD_ISS = :COD_ISS, TITR = :TITR"_s,
                        u"WHERE"_s, u"  SER_CODE = :Old_SER_CODE"_s},
                       {u"DELETE FROM S_SER"_s, u"WHERE"_s, u"  SER_CODE = :Old_SER_CODE"_s});

    // The base is the view SETUPV itself, keyed on ORG_ID, and the column list is limited to those
    // named.
    out << DatasetDecl::make(u"taSetup"_s, Kind::Direct, {u"select * from SETUPV"_s})
               .base(u"SETUPV"_s, {u"ORG_ID"_s})
               .columns({u"ORG_ID"_s, u"CODECITY"_s, u"RN_ID"_s, u"ORG_NAME"_s, u"ORG_FULLNAME"_s, u"FIO"_s,
                         u"ADRESS"_s, u"PHONE"_s, u"OKPO"_s, u"INN"_s, u"OKONX"_s, u"FAX"_s, u"OKATO"_s,
                         u"OGRN"_s, u"OKVED"_s, u"OKOGU"_s, u"KPP"_s});
    // The caller receives the declarations in the order they were appended above.
    return out;
}

} // namespace data::declared
