// The person's rules: the defaults of a new person, the policy number, and the after-post that
// rebuilds the calendar, keeps the person loaded and re-runs the open lists on him.
#include "data/TdmS.h"

#include "db/procedures/Procedures.h"

namespace data::rules {

namespace {
// An open list is run again and stands on the person, or on its first row when he is not in it.
void rerunOn(Dataset& list, const QVariant& id) {
    if (!list.isActive())
        return;
    list.reopen();
    if (!id.isNull())
        list.locate(QStringLiteral("ID"), id);
}
} // namespace

void attachPeople(TdmS& m) {
    Dataset& p = m.quPeople();
    TdmS* module = &m;

    p.onAfterInsert([module](Dataset& d) {
        const RunValues& run = module->run();
        d.setValue(QStringLiteral("CITY_CODE"), run.OwnerCityCode);
        d.setValue(QStringLiteral("SER"), QStringLiteral("ЧБ"));
        d.setValue(QStringLiteral("NUMBER"), 0);
        d.setValue(QStringLiteral("RAB_ID"), 0);
        d.setValue(QStringLiteral("UCH_ID"), 0);
        d.setValue(QStringLiteral("PEREP"), 1);
        d.setValue(QStringLiteral("ORG_ID"), run.OwnerOrgId);
    });

    p.onBeforePost([](Dataset& d) {
        const QVariant n = d.value(QStringLiteral("NUMBER"));
        if (!n.isNull() && n.toLongLong() < 0)
            d.setValue(QStringLiteral("NUMBER"), 0);
    });

    // Inside the write's transaction: the calendar of a new person, or of one whose birth date
    // moved (a change of sex alone keeps the calendar).
    p.onInWrite([module](Dataset& d, Change change, const QVariant& key) {
        const QVariant birth = d.value(QStringLiteral("DATAR"));
        const QVariant sex = d.value(QStringLiteral("SEX"));
        bool rebuild = false;
        QVariant id = key;
        if (change == Change::Inserted) {
            rebuild = true;
        } else if (change == Change::Updated) {
            id = d.value(QStringLiteral("ID"));
            const QVariant before = d.oldValue(QStringLiteral("DATAR"));
            rebuild = birth.isNull() != before.isNull() || birth.toDate() != before.toDate();
        }
        if (rebuild)
            module->procedures().call(QStringLiteral("CRCLD"), QVariantMap{{QStringLiteral("ID"), id},
                                                                           {QStringLiteral("DATAR"), birth},
                                                                           {QStringLiteral("SEX"), sex}});
        else if (change == Change::Updated)
            // Sex, social status and health group decide what is planned for him.
            module->procedures().call(QStringLiteral("CRPROGNOZ"), QVariantList{id});
    });

    // After the commit and before the re-read: a new person stays loaded.
    p.setPositioner(
        [](Dataset& d, Change change, const QVariant& key, QStringList& fields, QVariantList& values) {
            if (change == Change::Inserted)
                d.setParam(QStringLiteral("IDP"), key);
            fields = {QStringLiteral("ID")};
            values = {key};
        });

    auto rerunLists = [module](Dataset& d) {
        const QVariant id = d.lastKey();
        rerunOn(module->quVybPeople(), id);
        rerunOn(module->quVk(), id);
    };
    p.onAfterPost(rerunLists);
    p.onAfterDelete(rerunLists);
}

} // namespace data::rules
