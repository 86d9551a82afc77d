// A person's vaccinations, exemptions and serology results.
#include "data/TdmS.h"

namespace data::declared {

namespace {
QString q(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

QList<DatasetDecl> vaccinations() {
    const auto Int = QMetaType::Int;
    QList<DatasetDecl> out;
    out << DatasetDecl::make(q("taPr"), Kind::Cached,
                             {q("select * from PRIVV"), q("where ID=:ID"), q("ORDER BY CODINF,COD,PRI_DATE")})
               .param(q("ID"), Int)
               .base(q("PRI"), {q("PRI_IDS")}, true)
               .writes(
                   {q("INSERT INTO PRI"),
                    q("  (INF_ID, ID, PRI_DATE, GRCODE, DOZA, SERIA, CONTRNUM, EPID, EKSTR, RO, RM, "
                      "INF_IDNEXT, "
                      "DATENEXT, RES,NP)"),
                    q("VALUES"),
                    q("  (:INF_ID, :ID, :PRI_DATE, :GRCODE, :DOZA, :SERIA, :CONTRNUM, :EPID, :EKSTR, :RO, "
                      ":RM, "
                      ":INF_IDNEXT, :DATENEXT, :RES,:NP)")},
                   {q("UPDATE PRI"), q("SET"),
                    q("  INF_ID = :INF_ID, ID = :ID, PRI_DATE = :PRI_DATE, GRCODE = :GRCODE, DOZA = :DOZA, "
                      "SERIA = :SERIA, CONTRNUM = :CONTRNUM, EPID = :EPID, EKSTR = :EKSTR, RO = :RO, RM = "
                      ":RM, "
                      "INF_IDNEXT = :INF_IDNEXT, DATENEXT = :DATENEXT,RES=:RES,NP=:NP"),
                    q("WHERE"), q("  PRI_IDS = :Old_PRI_IDS")},
                   {q("DELETE FROM PRI"), q("WHERE"), q("  PRI_IDS = :Old_PRI_IDS")});

    out << DatasetDecl::make(q("taNepr"), Kind::Cached,
                             {q("select * from Neprivv"), q("where ID=:ID"), q("ORDER BY OTVD1")})
               .param(q("ID"), Int)
               .base(q("NEPRIV"), {q("IDS")}, true)
               .columns({q("ID"), q("INF_ID"), q("TOTV_CODE"), q("OTV_CODE"), q("OTVD1"), q("OTVD2")});

    out << DatasetDecl::make(q("taSerol"), Kind::Cached,
                             {q("select * from SEROLV"), q("where ID=:ID"), q("ORDER BY SEROL_DATE")})
               .param(q("ID"), Int)
               .base(q("SEROL"), {q("SEROL_IDS")}, true)
               .columns({q("ID"), q("SER_CODE"), q("SEROL_DATE"), q("VT_CODE")});

    // The person's vaccinations against one infection, oldest first: the last row is the latest.
    // Vaccinations of one day stand in the order they were entered, so "the latest" is the same
    // on every engine and every run.
    out << DatasetDecl::make(q("quLastp"), Kind::Lookup,
                             {q("select * from PRIVV"), q("where (ID=:ID) AND "), q("(CODINF=:CODINF)"),
                              q("ORDER BY PRI_DATE,PRI_IDS")})
               .param(q("ID"), Int)
               .param(q("CODINF"), Int);

    // The vaccines usable against one infection and the kinds of that infection (the choices
    // for the next vaccination), both for the infection's identifier.
    out << DatasetDecl::make(
               q("quVv"), Kind::Lookup,
               {q("select distinct ID_VACCIN,NAME,DOZA FROM VYBVACV"), q("where PARENT=:PARENT")})
               .param(q("PARENT"), Int);
    out << DatasetDecl::make(
               q("taVnext"), Kind::Lookup,
               {q("select * from VYBInfV"), q("WHERE PARENT=:PARENT"), q("ORDER BY PARENTNAME,COD")})
               .param(q("PARENT"), Int);

    // The next vaccination after a given one: kind, person and date go in as macros.
    out << DatasetDecl::make(q("taN"), Kind::Lookup, {q("select * from dbo.RETNEXTPRIV(&INF_ID,&ID,&DATE)")});
    return out;
}

} // namespace data::declared
