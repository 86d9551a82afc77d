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
    return out;
}

} // namespace data::declared
