// The reference books: territories, organizations, vaccine types and drugs, the coder, the
// calendar, sites with their streets and houses, work places, exemption reasons, serology series,
// the owner record.
#include "data/TdmS.h"

namespace data::declared {

namespace {
QString q(const char* s) {
    return QString::fromUtf8(s);
}

const char* const orgColumns[] = {"RN_ID", "ORG_NAME", "ORG_FULLNAME", "AGE",   "FIO",        "ADRESS",
                                  "PHONE", "OKPO",     "INN",          "OKONX", "FAX",        "OKATO",
                                  "OGRN",  "OKVED",    "OKOGU",        "KPP",   "ORGTYPE_ID", "ORG_ID1"};

const char* const sinfColumns[] = {
    "COD", "NAME",     "PCOD",  "PARENT", "N_SOCR", "D_KOD",    "H_1",     "H_2",   "M_1",   "M_2",
    "Y_1", "Y_2",      "D_1",   "D_2",    "SOS_IN", "L_PRIV",   "L_END",   "MARK",  "MIY",   "MIM",
    "MID", "MAY",      "MAM",   "MAD",    "INMIY",  "INMIM",    "INMID",   "INMAY", "INMAM", "INMAD",
    "POL", "COD_GRUP", "COD_S", "COD_H",  "COD_PL", "DOP_USL1", "ID_NEXT", "DD",    "MM",    "YY"};

template <size_t N> QStringList names(const char* const (&cols)[N]) {
    QStringList out;
    for (const char* c : cols)
        out.append(q(c));
    return out;
}

QString params(const QStringList& cols) {
    QStringList p;
    for (const QString& c : cols)
        p.append(QLatin1Char(':') + c);
    return p.join(QStringLiteral(", "));
}

QString sets(const QStringList& cols) {
    QStringList p;
    for (const QString& c : cols)
        p.append(QStringLiteral("%1 = :%1").arg(c));
    return p.join(QStringLiteral(", "));
}
} // namespace

QList<DatasetDecl> reference() {
    const auto Int = QMetaType::Int;
    const auto Text = QMetaType::QString;
    QList<DatasetDecl> out;

    out << DatasetDecl::make(q("taAdm"), Kind::Direct, {q("select * from SPRRN")})
               .base(q("SPRRN"), {q("RN_ID")});

    const QStringList org = names(orgColumns);
    out << DatasetDecl::make(q("taOrg"), Kind::Cached, {q("select * from ORGV")})
               .base(q("SPRORG"), {q("ORG_ID")}, true)
               .writes({q("INSERT INTO SPRORG"), q("  (") + org.join(QStringLiteral(", ")) + q(")"),
                        q("VALUES"), q("  (") + params(org) + q(")")},
                       {q("UPDATE SPRORG"), q("SET"), q("  ") + sets(org), q("WHERE"),
                        q("  ORG_ID = :Old_ORG_ID")},
                       {q("DELETE FROM SPRORG"), q("WHERE"), q("  ORG_ID = :Old_ORG_ID")});

    out << DatasetDecl::make(q("taGr"), Kind::Cached, {q("select * from Grnozv1"), q("order by COD")})
               .base(q("SPRGR"), {q("CODE")}, true)
               .writes({q("INSERT INTO SPRGR"), q("(NAME,NZNAME,DOZA,SPIRT,SPRIC,ROZLIV,PCENT,ED)"),
                        q("VALUES (:NAME,:NZNAME,:DOZA,:SPIRT,:SPRIC,:ROZLIV,:PCENT,:ED)")},
                       {q("UPDATE SPRGR"),
                        q("SET NAME=:NAME,NZNAME=:NZNAME,DOZA=:DOZA,SPIRT=:SPIRT,SPRIC=:SPRIC,ROZLIV=:ROZLIV,"
                          "PCENT=:PCENT,ED=:ED"),
                        q("WHERE CODE=:CODE")},
                       {q("DELETE FROM SPRGR"), q("WHERE"), q("  CODE = :CODE")});

    out << DatasetDecl::make(
               q("taVacpr"), Kind::Direct,
               {q("select * from VACPRV"), q("where (ID_VACCIN=:CODE)"), q("ORDER BY PCOD,COD")})
               .param(q("CODE"), Int)
               .base(q("VACPRV"), {q("ID_VACCIN"), q("PRIV_ID")})
               .columns({q("ID_VACCIN"), q("PRIV_ID")});

    out << DatasetDecl::make(q("taVacmed"), Kind::Cached, {q("select * from VACMEDV"), q("where CODE=:CODE")})
               .param(q("CODE"), Int)
               .base(q("TVAC_MED"), {q("CODE"), q("DRUG_ID")})
               .writes({q("INSERT INTO TVAC_MED (CODE,DRUG_ID)"), q("VALUES (:CODE,:DRUG_ID)")}, {},
                       {q("DELETE FROM TVAC_MED"), q("WHERE"),
                        q("  CODE = :Old_CODE AND DRUG_ID = :Old_DRUG_ID")});

    out << DatasetDecl::make(q("taDrug"), Kind::Procedure).call(q("VYBDRUG")).param(q("NAME"), Text);

    out << DatasetDecl::make(q("taOtv"), Kind::Direct, {q("select * from SPROTV"), q("order by OTV_NAME")})
               .base(q("SPROTV"), {q("OTV_CODE")});

    out << DatasetDecl::make(q("taCoder"), Kind::Lookup,
                             {q("select * from CODER"), q("WHERE PARENT=-1 AND COD_COD=0 AND LEVEL=:LEVEL")})
               .param(q("LEVEL"), Int, 1);

    out << DatasetDecl::make(
               q("taSpr"), Kind::Direct,
               {q("select * from Coder"), q("where (SCOD_COD=:SCOD) AND (COD_COD>0)"), q("ORDER BY COD_COD")})
               .param(q("SCOD"), Int)
               .base(q("CODER"), {q("COD_ID")}, true);

    out << DatasetDecl::make(q("quCOD"), Kind::Lookup,
                             {q("select COD=MAX(COD_COD)+1 FROM Coder"), q("where SCOD_COD=:SCOD_COD")})
               .param(q("SCOD_COD"), Int);

    out << DatasetDecl::make(q("taS_vozr"), Kind::Direct, {q("select * from S_VOZR")})
               .base(q("S_VOZR"), {q("COD_COD")}, true);

    QStringList sinf = names(sinfColumns);
    const QStringList sinfAll = QStringList{q("INF_ID")} + sinf;
    // Read in code order, so that the calendar's tree lists each level by code.
    out << DatasetDecl::make(q("taSinf"), Kind::Direct, {q("select * from S_INFV"), q("ORDER BY COD")})
               .base(q("S_INF"), {q("INF_ID")})
               .writes({q("INSERT INTO S_INF"), q("  (") + sinfAll.join(QStringLiteral(", ")) + q(")"),
                        q("VALUES"), q("  (") + params(sinfAll) + q(")")},
                       {q("UPDATE S_INF"), q("SET"), q("  ") + sets(sinf), q("WHERE"),
                        q("  INF_ID = :Old_INF_ID")},
                       {q("DELETE FROM S_INF"), q("WHERE"), q("  INF_ID = :Old_INF_ID")});

    out << DatasetDecl::make(q("quKod1"), Kind::Lookup,
                             {q("select KOD1=MAX(COD)+1 FROM S_INFV"), q("WHERE (COD<99) AND (PARENT=-1)")});

    // The candidates for the next procedure: the procedures of one nosology and the placeholder.
    out << DatasetDecl::make(q("quIdNext"), Kind::Lookup,
                             {q("select * from S_INFV"), q("where (PARENT=:PRIV_ID) OR (INF_ID=0)")})
               .param(q("PRIV_ID"), Int);

    out << DatasetDecl::make(q("taUch"), Kind::Direct, {q("select * from UCH")})
               .base(q("UCH"), {q("UCH_ID")})
               .writes({q("INSERT INTO UCH"), q("  (UCH_ID, UCH_NAME, UCH_PRZ)"), q("VALUES"),
                        q("  (:UCH_ID, :UCH_NAME, :UCH_PRZ)")},
                       {q("UPDATE UCH"), q("SET"),
                        q("  UCH_ID = :UCH_ID, UCH_NAME = :UCH_NAME, UCH_PRZ = :UCH_PRZ"), q("WHERE"),
                        q("  UCH_ID = :Old_UCH_ID")},
                       {q("DELETE FROM UCH"), q("WHERE"), q("  UCH_ID = :Old_UCH_ID")});

    out << DatasetDecl::make(q("quUchstreet"), Kind::Lookup,
                             {q("SELECT DISTINCT UCH_ID, UCH_NAME, STREET_CODE, STREET_ID, "
                                "NAME,dbo.RETHOUSES(UCH_ID,STREET_CODE) AS HOUSES"),
                              q("FROM UCHALLV"), q("ORDER BY UCH_NAME,NAME")});

    out << DatasetDecl::make(q("quDom"), Kind::Direct,
                             {q("select * from UCH_ALL"),
                              q("where (UCH_ID=:UCH_ID) AND (STREET_CODE=:STREET_CODE)"), q("ORDER BY DOM")})
               .param(q("UCH_ID"), Int)
               .param(q("STREET_CODE"), Text)
               .base(q("UCH_ALL"), {q("IDS")}, true);

    out << DatasetDecl::make(q("taMestorab"), Kind::Direct,
                             {q("select * from RABV"), q("order by PARENT_NAME,PARENT")})
               .base(q("SPRRAB"), {q("SPRRAB_ID")});

    out << DatasetDecl::make(q("taSovm"), Kind::Cached,
                             {q("select * from Sovminfv"), q("order by NAME,NAME1")})
               .base(q("IN_SOV"), {q("IDS")}, true)
               .writes({q("INSERT INTO IN_SOV"), q("  (COD, COD_SOV)"), q("VALUES"), q("  (:COD, :COD_SOV)")},
                       {q("UPDATE IN_SOV"), q("SET"), q("  COD = :COD, COD_SOV = :COD_SOV"), q("WHERE"),
                        q("  IDS = :Old_IDS")},
                       {q("DELETE FROM IN_SOV"), q("WHERE"), q("  IDS = :Old_IDS")});

    out << DatasetDecl::make(q("taSser"), Kind::Cached,
                             {q("select * from SSERV"), q("order by NAME,ISSL_NAME")})
               .base(q("S_SER"), {q("SER_CODE")}, true)
               .writes({q("INSERT INTO S_SER"), q("  (SER_NAME, COD_INF, COD_ISS, TITR)"), q("VALUES"),
                        q("  (:SER_NAME, :COD_INF, :COD_ISS, :TITR)")},
                       {q("UPDATE S_SER"), q("SET"),
                        q("  SER_NAME = :SER_NAME, COD_INF = :COD_INF, COD_ISS = :COD_ISS, TITR = :TITR"),
                        q("WHERE"), q("  SER_CODE = :Old_SER_CODE")},
                       {q("DELETE FROM S_SER"), q("WHERE"), q("  SER_CODE = :Old_SER_CODE")});

    out << DatasetDecl::make(q("taSetup"), Kind::Direct, {q("select * from SETUPV")})
               .base(q("SETUPV"), {q("ORG_ID")})
               .columns({q("ORG_ID"), q("CODECITY"), q("RN_ID"), q("ORG_NAME"), q("ORG_FULLNAME"), q("FIO"),
                         q("ADRESS"), q("PHONE"), q("OKPO"), q("INN"), q("OKONX"), q("FAX"), q("OKATO"),
                         q("OGRN"), q("OKVED"), q("OKOGU"), q("KPP")});
    return out;
}

} // namespace data::declared
