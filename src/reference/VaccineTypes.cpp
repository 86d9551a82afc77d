/*
 * Keeps the procedure links (taVacpr) and drug links (taVacmed) in step with the current vaccine
 * type in taGr, reading each with the type's CODE as parameter. followVaccineType reads both
 * again; linking or removing changes one list and re-reads it; regroupAfterProcedures re-reads the
 * types and returns to the same code. linkProcedures takes the type from the CODE parameter the
 * last follow set.
 */
#include "reference/VaccineTypes.h"

namespace reference {

namespace {
void reopenFor(data::Dataset& links, const QVariant& code) {
    links.close();
    // The list is closed first, so without a code it stays closed instead of showing the previous
    // type's links.
    if (code.isNull() || !code.isValid())
        return;
    links.setParam(QStringLiteral("CODE"), code);
    links.open();
}
} // namespace

void followVaccineType(data::TdmS& dm) {
    data::Dataset& types = dm.taGr();
    // A row being inserted has no saved code yet and counts as no current type.
    const QVariant code = types.isActive() && types.currentRow() >= 0 && types.state() != data::State::Insert
                              ? types.value(QStringLiteral("CODE"))
                              : QVariant();
    reopenFor(dm.taVacpr(), code);
    reopenFor(dm.taVacmed(), code);
}

int linkProcedures(data::TdmS& dm, const QList<int>& procedureIds) {
    data::Dataset& links = dm.taVacpr();
    if (!links.isActive())
        return 0;
    const QVariant type = links.param(QStringLiteral("CODE"));
    int made = 0;
    for (int procedure : procedureIds) {
        // An existing pair is skipped: with procedures {5, 7} and 5 already linked, only 7 is
        // appended and 1 is returned.
        if (links.find({QStringLiteral("ID_VACCIN"), QStringLiteral("PRIV_ID")}, {type, procedure}) >= 0)
            continue;
        links.append();
        links.setValue(QStringLiteral("ID_VACCIN"), type);
        links.setValue(QStringLiteral("PRIV_ID"), procedure);
        links.post();
        ++made;
    }
    links.reopen();
    return made;
}

void regroupAfterProcedures(data::TdmS& dm, const QVariant& code, bool hadNosology) {
    if (hadNosology)
        return;
    data::Dataset& types = dm.taGr();
    types.reopen();
    types.locate(QStringLiteral("CODE"), code);
    followVaccineType(dm);
}

void removeProcedureLink(data::TdmS& dm) {
    data::Dataset& links = dm.taVacpr();
    if (!links.isActive() || links.currentRow() < 0)
        return;
    links.remove();
    links.reopen();
}

void removeDrugLink(data::TdmS& dm) {
    data::Dataset& links = dm.taVacmed();
    if (!links.isActive() || links.currentRow() < 0)
        return;
    links.remove();
    links.reopen();
}

} // namespace reference
