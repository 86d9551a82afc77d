// The record datasets always work for the person loaded in quPeople.
#include "data/TdmS.h"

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
    m.taNepr().onAfterInsert([person](Dataset& d) { d.setValue(QStringLiteral("ID"), person()); });
    m.taSerol().onAfterInsert([person](Dataset& d) { d.setValue(QStringLiteral("ID"), person()); });
}

} // namespace data::rules
