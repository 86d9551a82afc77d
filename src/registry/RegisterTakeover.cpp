/*
 * Runs the register search by name and policy number into quReestr, and turns a chosen register
 * entry into a registry person through spInsfromfoms, then reopens quVk.
 */
#include "registry/RegisterTakeover.h"

namespace registry {

void searchRegister(data::TdmS& module, const RegisterSearch& search) {
    data::Dataset& r = module.quReestr();
    r.close();
    r.setParam(QStringLiteral("FIO"), search.fio);
    r.setParam(QStringLiteral("NUMBER"), search.number);
    r.open();
}

int takeOverEntry(data::TdmS& module, int registerId) {
    data::Dataset& sp = module.spInsfromfoms();
    sp.setParam(QStringLiteral("ID"), registerId);
    sp.execute();
    const int id = sp.returnValue();
    data::Dataset& list = module.quVk();
    list.close();
    list.open();
    // An ID of 0 or below means no person was created, so no locate is tried.
    if (id > 0)
        list.locate(QStringLiteral("ID"), id);
    return id;
}

} // namespace registry
