// The lookups: the address lists of the cascade and the code lists that drop-down lists show.
#include "data/TdmS.h"

namespace data::declared {

namespace {
QString q(const char* s) {
    return QString::fromUtf8(s);
}
DatasetDecl codeList(const char* name, const char* object, const char* order = nullptr) {
    QStringList sql{q("select * from ") + q(object)};
    if (order)
        sql.append(q(order));
    return DatasetDecl::make(q(name), Kind::Lookup, sql);
}
} // namespace

QList<DatasetDecl> lookups() {
    const auto Text = QMetaType::QString;
    QList<DatasetDecl> out;
    out << DatasetDecl::make(q("taObl"), Kind::Lookup,
                             {q("select CITY_CODE,CITY_NAME,CITY_SOCR,CITY_INDEX"), q("from CITY"),
                              q("where substring(CITY_CODE,3,9)='000000000'"), q("order by CITY_NAME")});
    out << DatasetDecl::make(q("quRn"), Kind::Lookup,
                             {q("select distinct CITY_CODE,CITY_NAME,CITY_SOCR,CITY_INDEX"), q("from CITY"),
                              q("where (substring(CITY_CODE,9,3)='000')"),
                              q("and (substring(CITY_CODE,1,2)=:S)"), q("order by CITY_NAME")})
               .param(q("S"), Text);
    out << DatasetDecl::make(q("quNasp"), Kind::Lookup,
                             {q("select distinct CITY_CODE,CITY_NAME,CITY_SOCR,CITY_INDEX"), q("from CITY"),
                              q("where substring(CITY_CODE,1,8)=:S"), q("order by CITY_NAME")})
               .param(q("S"), Text);
    out << DatasetDecl::make(q("quStreet"), Kind::Lookup,
                             {q("select STREET_ID,STREET_NAME,STREET_SOCR,STREET_CODE"), q("FROM STREET"),
                              q("WHERE"), q("(substring(STREET_CODE,1,11)=:S)"),
                              q("AND (STREET_SOCR<>'ДОМ')"), q("ORDER BY STREET_NAME")})
               .param(q("S"), Text);

    out << codeList("taOrgtype", "ORGTYPE") << codeList("taStatus", "Status") << codeList("taGrz", "SPRGRZ")
        << codeList("taGrr", "SPRGRR") << codeList("taSt", "SPRST") << codeList("taDt", "SPRDT")
        << codeList("taSnat", "SPRSNAT") << codeList("taGrorg", "SPRGRORG") << codeList("taIssl", "Sprissl")
        << codeList("taInf", "SPRINF", "ORDER BY NAME") << codeList("taTotv", "SPRTOTV")
        << codeList("taVT", "SPRVT") << codeList("taSMO", "SMO", "order by SMO_NAME")
        << codeList("taRo", "SPRRO") << codeList("taRm", "SPRRM") << codeList("taBcg", "SPRBCG")
        << codeList("taMantu", "SPRMANTU");
    // The second line is a slot: a window puts "WHERE PARENT>-1" there while it uses the list.
    out << DatasetDecl::make(q("taVinf"), Kind::Lookup,
                             {q("select * from VYBInfV"), QString(), q("ORDER BY PARENTNAME,COD")});
    out << DatasetDecl::make(q("taSpriv"), Kind::Lookup,
                             {q("select * from SPRIV"), q("WHERE PRIV_ID>0"), q("ORDER BY KOD1,KOD2")});
    return out;
}

} // namespace data::declared
