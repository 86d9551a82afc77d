// The record datasets always work for the person loaded in quPeople.
#include "data/TdmS.h"

#include "db/procedures/Procedures.h"

namespace data::rules {

void attachVaccinations(TdmS& m) {
    TdmS* module = &m;
    auto person = [module]() {
        return module->quPeople().value(QStringLiteral("ID"));
    };
    m.taPr().onAfterInsert([person](Dataset& d) {
        d.setValue(QStringLiteral("ID"), person());
        for (const char* f : {"EPID", "EKSTR", "NP"})
            d.setValue(QString::fromLatin1(f), 0);
    });
    // Inside the write's transaction: the person's next doses follow every dose written or removed.
    m.taPr().onInWrite([module, person](Dataset& d, Change, const QVariant&) {
        const QVariant id = d.value(QStringLiteral("ID"));
        module->procedures().call(QStringLiteral("CRPROGNOZ"), QVariantList{id.isNull() ? person() : id});
    });
    m.taNepr().onAfterInsert([person](Dataset& d) { d.setValue(QStringLiteral("ID"), person()); });
    m.taSerol().onAfterInsert([person](Dataset& d) { d.setValue(QStringLiteral("ID"), person()); });
}

} // namespace data::rules
