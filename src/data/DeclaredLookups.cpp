// The lookups: the address lists of the cascade and the code lists that drop-down lists show.
#include "data/TdmS.h"

using namespace Qt::StringLiterals;

namespace data::declared {

namespace {
// Builds a read-only lookup that selects every column of one object; an order clause, when given,
// becomes the second statement line. For example, codeList("taInf", "SPRINF", "ORDER BY NAME")
// gives the lines "select * from SPRINF" and "ORDER BY NAME".
DatasetDecl codeList(const char* name, const char* object, const char* order = nullptr) {
    QStringList sql{u"select * from "_s + QString::fromUtf8(object)};
    if (order)
        sql.append(QString::fromUtf8(order));
    return DatasetDecl::make(QString::fromUtf8(name), Kind::Lookup, sql);
}
} // namespace

// Returns the declarations in a fixed order; all are of the Lookup kind, so none can write.
QList<DatasetDecl> lookups() {
    const auto Text = QMetaType::QString;
    QList<DatasetDecl> out;
    // Keeps only the codes whose characters 3 through 11 are all zeros, so only the first two
    // characters vary.
    out << DatasetDecl::make(u"taObl"_s, Kind::Lookup,
                             {u"select CITY_CODE,CITY_NAME,CITY_SOCR,CITY_INDEX"_s, u"from CITY"_s,
                              u"where substring(CITY_CODE,3,9)='000000000'"_s, u"order by CITY_NAME"_s});
    // S is text, so the dataset converts whatever value it is given to a string; it matches the
    // code's first two characters, and characters 9 to 11 must be zero.
    out << DatasetDecl::make(u"quRn"_s, Kind::Lookup,
                             {u"select distinct CITY_CODE,CITY_NAME,CITY_SOCR,CITY_INDEX"_s, u"from CITY"_s,
                              u"where (substring(CITY_CODE,9,3)='000')"_s,
                              u"and (substring(CITY_CODE,1,2)=:S)"_s, u"order by CITY_NAME"_s})
               .param(u"S"_s, Text);
    // Matches rows whose first eight code characters equal S.
    out << DatasetDecl::make(u"quNasp"_s, Kind::Lookup,
                             {u"select distinct CITY_CODE,CITY_NAME,CITY_SOCR,CITY_INDEX"_s, u"from CITY"_s,
                              u"where substring(CITY_CODE,1,8)=:S"_s, u"order by CITY_NAME"_s})
               .param(u"S"_s, Text);
    // Matches streets whose code starts with the eleven characters in S, leaving out rows whose
    // STREET_SOCR is 'ДОМ'.
    out << DatasetDecl::make(u"quStreet"_s, Kind::Lookup,
                             {u"select STREET_ID,STREET_NAME,STREET_SOCR,STREET_CODE"_s, u"FROM STREET"_s,
                              u"WHERE"_s, u"(substring(STREET_CODE,1,11)=:S)"_s,
                              u"AND (STREET_SOCR<>'ДОМ')"_s, u"ORDER BY STREET_NAME"_s})
               .param(u"S"_s, Text);

    // Only taInf and taSMO get an order line; the others are read in whatever order the engine
    // returns.
    out << codeList("taOrgtype", "ORGTYPE") << codeList("taStatus", "Status") << codeList("taGrz", "SPRGRZ")
        << codeList("taGrr", "SPRGRR") << codeList("taSt", "SPRST") << codeList("taDt", "SPRDT")
        << codeList("taSnat", "SPRSNAT") << codeList("taGrorg", "SPRGRORG") << codeList("taIssl", "Sprissl")
        << codeList("taInf", "SPRINF", "ORDER BY NAME") << codeList("taTotv", "SPRTOTV")
        << codeList("taVT", "SPRVT") << codeList("taSMO", "SMO", "order by SMO_NAME")
        << codeList("taRo", "SPRRO") << codeList("taRm", "SPRRM") << codeList("taBcg", "SPRBCG")
        << codeList("taMantu", "SPRMANTU");
    // The second line is a slot: a window puts "WHERE PARENT>-1" there while it uses the list.
    out << DatasetDecl::make(u"taVinf"_s, Kind::Lookup,
                             {u"select * from VYBInfV"_s, QString(), u"ORDER BY PARENTNAME,COD"_s});
    // Leaves out every row whose PRIV_ID is zero or less.
    out << DatasetDecl::make(u"taSpriv"_s, Kind::Lookup,
                             {u"select * from SPRIV"_s, u"WHERE PRIV_ID>0"_s, u"ORDER BY KOD1,KOD2"_s});
    return out;
}

} // namespace data::declared
