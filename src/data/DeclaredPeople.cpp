// The person datasets: the current person, the patient list, the searches and the register
// takeover, the calendar.
#include "data/TdmS.h"

namespace data::declared {

namespace {
QString q(const char* s) {
    return QString::fromUtf8(s);
}

// The columns of PEOPLE the program writes, in the order of the table.
const char* const personColumns[] = {
    "FIO",       "SEX",    "SER",       "NUMBER", "COD_SMO",  "SNILS",   "DATAR",    "CITY_CODE",
    "STREET_ID", "HOUSE",  "IND_HOUSE", "ROOM",   "IND_ROOM", "PHONE",   "ORG_ID",   "STATUS",
    "NSDOC",     "SDOC",   "NDOC",      "NKART",  "DPU",      "DSU",     "PRICHINA", "V_OBS",
    "GRZ",       "RAB_ID", "UCH_ID",    "PGR",    "SERTSER",  "SERTNUM", "PEREP"};

QStringList personWrittenColumns() {
    QStringList out;
    for (const char* c : personColumns)
        out.append(q(c));
    return out;
}
} // namespace

QList<DatasetDecl> people() {
    const auto Int = QMetaType::Int;
    const auto Text = QMetaType::QString;
    const auto Date = QMetaType::QDate;
    QList<DatasetDecl> out;

    const QStringList cols = personWrittenColumns();
    QStringList values, sets;
    for (const QString& c : cols) {
        values.append(QLatin1Char(':') + c);
        sets.append(QStringLiteral("  %1 = :%1").arg(c));
    }
    for (int i = 0; i + 1 < sets.size(); ++i)
        sets[i] += QLatin1Char(',');
    out << DatasetDecl::make(q("quPeople"), Kind::Cached,
                             {q("select * from PeopleV"), q("where"), q("ID=:IDP"), q("ORDER BY FIO")})
               .param(q("IDP"), Int, -1)
               .base(q("PEOPLE"), {q("ID")}, true)
               .writes(QStringList{q("INSERT INTO PEOPLE"),
                                   q("  (") + cols.join(QStringLiteral(", ")) + q(")"), q("VALUES"),
                                   q("  (") + values.join(QStringLiteral(", ")) + q(")")},
                       QStringList{q("UPDATE PEOPLE"), q("SET")} + sets +
                           QStringList{q("WHERE"), q("  ID = :Old_ID")},
                       {q("DELETE FROM PEOPLE"), q("WHERE"), q("  ID = :Old_ID")});

    // The search and the filter builder keep the first two lines and rewrite the rest.
    out << DatasetDecl::make(q("quVk"), Kind::Lookup,
                             {q("select * from PEOPLEV"), q("where (ID>0)"),
                              q("AND ((FIO LIKE :FIO) OR (NUMBER=:NUMBER) OR (NKART=:NKART))"),
                              q("ORDER BY FIO")})
               .param(q("FIO"), Text)
               .param(q("NUMBER"), Int)
               .param(q("NKART"), Int);

    out << DatasetDecl::make(q("quVybPeople"), Kind::Procedure)
               .call(q("VYBPEOPLE"))
               .param(q("FIO"), Text)
               .param(q("NUMBER"), Int);
    out << DatasetDecl::make(q("quReestr"), Kind::Procedure)
               .call(q("VYBREESTR"))
               .param(q("FIO"), Text)
               .param(q("NUMBER"), Int);
    out << DatasetDecl::make(q("spInsfromfoms"), Kind::Procedure).call(q("INSFOMS")).param(q("ID"), Int);
    out << DatasetDecl::make(q("quVybPeople2"), Kind::Procedure).call(q("VYBPEOPLE2")).param(q("NKART"), Int);
    out << DatasetDecl::make(q("spCLD"), Kind::Procedure)
               .call(q("CRCLD"))
               .param(q("ID"), Int)
               .param(q("DATAR"), Date)
               .param(q("SEX"), Int);

    out << DatasetDecl::make(q("taCld"), Kind::Lookup,
                             {q("select CAL_DATE,PRINAME,INF,PRI_DATE from CLDPRIVV"), q("where ID=:ID"),
                              q("ORDER BY CAL_DATE")})
               .param(q("ID"), Int);
    return out;
}

} // namespace data::declared
