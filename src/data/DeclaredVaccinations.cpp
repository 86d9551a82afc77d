// A person's vaccinations, exemptions and serology results.
#include "data/TdmS.h"

using namespace Qt::StringLiterals;

namespace data::declared {

QList<DatasetDecl> vaccinations() {
    const auto Int = QMetaType::Int;
    QList<DatasetDecl> out;
    out << DatasetDecl::make(u"taPr"_s, Kind::Cached,
                             {u"select * from PRIVV"_s, u"where ID=:ID"_s, u"ORDER BY CODINF,COD,PRI_DATE"_s})
               .param(u"ID"_s, Int)
               .base(u"PRI"_s, {u"PRI_IDS"_s}, true)
               .writes(
                   {u"INSERT INTO PRI"_s,
                    u"  (INF_ID, ID, PRI_DATE, GRCODE, DOZA, SERIA, CONTRNUM, EPID, EKSTR, RO, RM, "
                    "INF_IDNEXT, "
                    "DATENEXT, RES,NP)"_s,
                    u"VALUES"_s,
                    u"  (:INF_ID, :ID, :PRI_DATE, :GRCODE, :DOZA, :SERIA, :CONTRNUM, :EPID, :EKSTR, :RO, "
                    ":RM, "
                    ":INF_IDNEXT, :DATENEXT, :RES,:NP)"_s},
                   {u"UPDATE PRI"_s, u"SET"_s,
                    u"  INF_ID = :INF_ID, ID = :ID, PRI_DATE = :PRI_DATE, GRCODE = :GRCODE, DOZA = :DOZA, "
                    "SERIA = :SERIA, CONTRNUM = :CONTRNUM, EPID = :EPID, EKSTR = :EKSTR, RO = :RO, RM = "
                    ":RM, "
                    "INF_IDNEXT = :INF_IDNEXT, DATENEXT = :DATENEXT,RES=:RES,NP=:NP"_s,
                    u"WHERE"_s, u"  PRI_IDS = :Old_PRI_IDS"_s},
                   {u"DELETE FROM PRI"_s, u"WHERE"_s, u"  PRI_IDS = :Old_PRI_IDS"_s});

    out << DatasetDecl::make(u"taNepr"_s, Kind::Cached,
                             {u"select * from Neprivv"_s, u"where ID=:ID"_s, u"ORDER BY OTVD1"_s})
               .param(u"ID"_s, Int)
               .base(u"NEPRIV"_s, {u"IDS"_s}, true)
               .columns({u"ID"_s, u"INF_ID"_s, u"TOTV_CODE"_s, u"OTV_CODE"_s, u"OTVD1"_s, u"OTVD2"_s});

    out << DatasetDecl::make(u"taSerol"_s, Kind::Cached,
                             {u"select * from SEROLV"_s, u"where ID=:ID"_s, u"ORDER BY SEROL_DATE"_s})
               .param(u"ID"_s, Int)
               .base(u"SEROL"_s, {u"SEROL_IDS"_s}, true)
               .columns({u"ID"_s, u"SER_CODE"_s, u"SEROL_DATE"_s, u"VT_CODE"_s});

    // The person's vaccinations against one infection, oldest first: the last row is the latest.
    // Vaccinations of one day stand in the order they were entered, so "the latest" is the same
    // on every engine and every run.
    out << DatasetDecl::make(u"quLastp"_s, Kind::Lookup,
                             {u"select * from PRIVV"_s, u"where (ID=:ID) AND "_s, u"(CODINF=:CODINF)"_s,
                              u"ORDER BY PRI_DATE,PRI_IDS"_s})
               .param(u"ID"_s, Int)
               .param(u"CODINF"_s, Int);

    // The vaccines usable against one infection and the kinds of that infection (the choices
    // for the next vaccination), both for the infection's identifier.
    out << DatasetDecl::make(
               u"quVv"_s, Kind::Lookup,
               {u"select distinct ID_VACCIN,NAME,DOZA FROM VYBVACV"_s, u"where PARENT=:PARENT"_s})
               .param(u"PARENT"_s, Int);
    out << DatasetDecl::make(
               u"taVnext"_s, Kind::Lookup,
               {u"select * from VYBInfV"_s, u"WHERE PARENT=:PARENT"_s, u"ORDER BY PARENTNAME,COD"_s})
               .param(u"PARENT"_s, Int);

    // The next vaccination after a given one: kind, person and date go in as macros.
    out << DatasetDecl::make(u"taN"_s, Kind::Lookup, {u"select * from dbo.RETNEXTPRIV(&INF_ID,&ID,&DATE)"_s});
    return out;
}

} // namespace data::declared
