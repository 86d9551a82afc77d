// The person datasets: the current person, the patient list, the searches and the register
// takeover, the calendar.
#include "data/TdmS.h"

using namespace Qt::StringLiterals;

namespace data::declared {

namespace {
// The columns of PEOPLE the program writes, in the order of the table.
const char* const personColumns[] = {
    "FIO",       "SEX",    "SER",       "NUMBER", "COD_SMO",  "SNILS",   "DATAR",    "CITY_CODE",
    "STREET_ID", "HOUSE",  "IND_HOUSE", "ROOM",   "IND_ROOM", "PHONE",   "ORG_ID",   "STATUS",
    "NSDOC",     "SDOC",   "NDOC",      "NKART",  "DPU",      "DSU",     "PRICHINA", "V_OBS",
    "GRZ",       "RAB_ID", "UCH_ID",    "PGR",    "SERTSER",  "SERTNUM", "PEREP"};

// Copies the column array into Qt strings in array order, so the insert's column list and its
// parameter list come from one source and stay aligned position by position.
QStringList personWrittenColumns() {
    QStringList out;
    for (const char* c : personColumns)
        out.append(QString::fromUtf8(c));
    return out;
}
} // namespace

// Returns the person dataset declarations in the order they are appended, each built by chaining
// make with param, base, call and writes.
QList<DatasetDecl> people() {
    const auto Int = QMetaType::Int;
    const auto Text = QMetaType::QString;
    const auto Date = QMetaType::QDate;
    QList<DatasetDecl> out;

    const QStringList cols = personWrittenColumns();
    QStringList values, sets;
    // Each column gives one insert parameter and one update line; for example, "FIO" yields ":FIO"
    // and "  FIO = :FIO".
    for (const QString& c : cols) {
        values.append(QLatin1Char(':') + c);
        sets.append(QStringLiteral("  %1 = :%1").arg(c));
    }
    for (int i = 0; i + 1 < sets.size(); ++i)
        sets[i] += QLatin1Char(',');
    // Reads one person by IDP, which defaults to -1; the update and the delete find the row by
    // :Old_ID rather than :ID.
    out << DatasetDecl::make(u"quPeople"_s, Kind::Cached,
                             {u"select * from PeopleV"_s, u"where"_s, u"ID=:IDP"_s, u"ORDER BY FIO"_s})
               .param(u"IDP"_s, Int, -1)
               .base(u"PEOPLE"_s, {u"ID"_s}, true)
               .writes(QStringList{u"INSERT INTO PEOPLE"_s,
                                   u"  ("_s + cols.join(QStringLiteral(", ")) + u")"_s, u"VALUES"_s,
                                   u"  ("_s + values.join(QStringLiteral(", ")) + u")"_s},
                       QStringList{u"UPDATE PEOPLE"_s, u"SET"_s} + sets +
                           QStringList{u"WHERE"_s, u"  ID = :Old_ID"_s},
                       {u"DELETE FROM PEOPLE"_s, u"WHERE"_s, u"  ID = :Old_ID"_s});

    // The search and the filter builder keep the first two lines and rewrite the rest.
    out << DatasetDecl::make(u"quVk"_s, Kind::Lookup,
                             {u"select * from PEOPLEV"_s, u"where (ID>0)"_s,
                              u"AND ((FIO LIKE :FIO) OR (NUMBER=:NUMBER) OR (NKART=:NKART))"_s,
                              u"ORDER BY FIO"_s})
               .param(u"FIO"_s, Text)
               .param(u"NUMBER"_s, Int)
               .param(u"NKART"_s, Int);

    // quVybPeople and quReestr call different procedures with the same two parameters, FIO and
    // NUMBER.
    out << DatasetDecl::make(u"quVybPeople"_s, Kind::Procedure)
               .call(u"VYBPEOPLE"_s)
               .param(u"FIO"_s, Text)
               .param(u"NUMBER"_s, Int);
    out << DatasetDecl::make(u"quReestr"_s, Kind::Procedure)
               .call(u"VYBREESTR"_s)
               .param(u"FIO"_s, Text)
               .param(u"NUMBER"_s, Int);
    // Both declarations are procedure calls that take a single integer parameter.
    out << DatasetDecl::make(u"spInsfromfoms"_s, Kind::Procedure).call(u"INSFOMS"_s).param(u"ID"_s, Int);
    out << DatasetDecl::make(u"quVybPeople2"_s, Kind::Procedure).call(u"VYBPEOPLE2"_s).param(u"NKART"_s, Int);
    // Passes the person's ID, birth date and sex to CRCLD.
    out << DatasetDecl::make(u"spCLD"_s, Kind::Procedure)
               .call(u"CRCLD"_s)
               .param(u"ID"_s, Int)
               .param(u"DATAR"_s, Date)
               .param(u"SEX"_s, Int);

    // Reads the rows of CLDPRIVV for one ID in CAL_DATE order.
    out << DatasetDecl::make(u"taCld"_s, Kind::Lookup,
                             {u"select CAL_DATE,PRINAME,INF,PRI_DATE from CLDPRIVV"_s, u"where ID=:ID"_s,
                              u"ORDER BY CAL_DATE"_s})
               .param(u"ID"_s, Int);
    // The caller receives the declarations in the order they were appended above.
    return out;
}

} // namespace data::declared
