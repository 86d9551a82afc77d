/*
 * Checks drug search texts and runs the register search. Also links a list of drugs to the vaccine
 * type named by the links dataset's CODE parameter.
 */
#include "reference/DrugSearch.h"

namespace reference {

// For "%ab c%", both % signs and the space are skipped, giving 3, just enough for a search.
int significantCharacters(const QString& text) {
    int n = 0;
    for (const QChar c : text)
        if (c != QLatin1Char('%') && c != QLatin1Char(' '))
            ++n;
    return n;
}

QString shortSearchMessage() {
    return QStringLiteral("Введите больше символов для поиска!!!");
}

void searchDrugs(data::TdmS& dm, const QString& text) {
    if (significantCharacters(text) < 3)
        throw data::Refusal(shortSearchMessage());
    data::Dataset& drugs = dm.taDrug();
    drugs.close();
    drugs.setParam(QStringLiteral("NAME"), text);
    drugs.open();
}

int linkDrugs(data::TdmS& dm, const QList<int>& drugIds) {
    data::Dataset& links = dm.taVacmed();
    if (!links.isActive())
        return 0;
    // The vaccine type is not a field of the current row but the CODE parameter the links were
    // opened with.
    const QVariant type = links.param(QStringLiteral("CODE"));
    int made = 0;
    for (int drug : drugIds) {
        // A drug already linked under this type is skipped and not counted.
        if (links.find({QStringLiteral("CODE"), QStringLiteral("DRUG_ID")}, {type, drug}) >= 0)
            continue;
        links.append();
        links.setValue(QStringLiteral("CODE"), type);
        links.setValue(QStringLiteral("DRUG_ID"), drug);
        links.post();
        ++made;
    }
    // The links are read again even when no link was made.
    links.reopen();
    return made;
}

} // namespace reference
