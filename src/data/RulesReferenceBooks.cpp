// The reference books' rules that keep the registry whole: a row that other rows use is not
// deleted, a tree node with children is not deleted, new tree keys stay clear of the protected
// ones, a site's code does not move from under its persons and streets, coder codes start at 1,
// a site street names its settlement, a link is made once, and a new row starts in the group the
// user stood in.
#include "data/ReferenceRules.h"
#include "data/TdmS.h"

#include <algorithm>
#include <memory>

namespace data::reference {

int nextTreeKey(const Dataset& list, const QString& keyField, int floor) {
    const int column = list.fieldIndex(keyField);
    int next = 0;
    for (int row = 0; column >= 0 && row < list.recordCount(); ++row) {
        // The row being inserted has no key yet and does not count.
        const QVariant v = list.valueAt(row, column);
        if (!v.isNull())
            next = std::max(next, v.toInt() + 1);
    }
    return std::max(next, floor);
}

QString hasChildrenMessage() {
    return QStringLiteral("Запись содержит вложенные записи и не может быть удалена!!!");
}
QString districtUsedMessage() {
    return QStringLiteral("Район указан у организаций и не может быть удален!!!");
}
QString organizationUsedMessage() {
    return QStringLiteral("Учреждение указано у пациентов и не может быть удалено!!!");
}
QString ownerOrganizationMessage() {
    return QStringLiteral("Учреждение является владельцем программы и не может быть удалено!!!");
}
QString reservedSiteChangeMessage() {
    return QStringLiteral("Участок не может быть изменен!!!");
}
QString reservedSiteDeleteMessage() {
    return QStringLiteral("Участок не может быть удален!!!");
}
QString siteHasPersonsMessage() {
    return QStringLiteral("К участку прикреплены пациенты: участок не может быть удален!!!");
}
QString siteHasStreetsMessage() {
    return QStringLiteral("У участка есть улицы: участок не может быть удален!!!");
}
QString siteCodeInUseMessage() {
    return QStringLiteral("Код участка используется пациентами или улицами и не может быть изменен!!!");
}
QString reasonUsedMessage() {
    return QStringLiteral("Причина указана в медотводах и не может быть удалена!!!");
}
QString seriesUsedMessage() {
    return QStringLiteral("Исследование указано в результатах серологии и не может быть удалено!!!");
}
QString vaccineTypeUsedMessage() {
    return QStringLiteral("Тип вакцины указан в прививках и не может быть удален!!!");
}
QString coderCodeMessage() {
    return QStringLiteral("Код должен быть не меньше 1!!!");
}
QString chooseSiteMessage() {
    return QStringLiteral("Выберите участок!!!");
}
QString chooseSettlementMessage() {
    return QStringLiteral("Выберите населенный пункт!!!");
}
QString procedureLinkedMessage() {
    return QStringLiteral("Процедура уже связана с этим типом вакцины!!!");
}
QString drugLinkedMessage() {
    return QStringLiteral("Препарат уже связан с этим типом вакцины!!!");
}

} // namespace data::reference

namespace data::rules {

namespace {

using namespace data::reference;

bool used(Dataset& d, const QString& sql, const QVariantMap& params) {
    return d.connection().scalar(sql, params).toLongLong() > 0;
}

// Refuses a delete while the statement finds rows naming the current row's `field`.
void refuseDeleteWhileUsed(Dataset& d, const QString& field, const QString& countSql,
                           const QString& message) {
    d.onBeforeDelete([field, countSql, message](Dataset& ds) {
        const QVariant key = ds.value(field);
        if (!key.isNull() && used(ds, countSql, {{QStringLiteral("K"), key}}))
            throw Refusal(message);
    });
}

// A key/parent tree: new nodes numbered from the list (never below `floor`), a node without a
// parent stands at the top (-1), and a node with children is not deleted.
void keepTree(Dataset& d, const QString& table, const QString& key, const QString& parent, int floor) {
    d.onAfterInsert([key, floor](Dataset& ds) { ds.setValue(key, nextTreeKey(ds, key, floor)); });
    d.onBeforePost([key, parent, floor](Dataset& ds) {
        if (ds.state() == State::Insert) {
            const QVariant k = ds.value(key);
            if (k.isNull() || k.toInt() < floor)
                ds.setValue(key, nextTreeKey(ds, key, floor));
        }
        if (ds.value(parent).isNull())
            ds.setValue(parent, -1);
    });
    refuseDeleteWhileUsed(d, key, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :K").arg(table, parent),
                          hasChildrenMessage());
}

// A new row starts with the values of `fields` the current row had: it lands in the group the user
// stood in.
void startInGroup(Dataset& d, const QStringList& fields) {
    auto carried = std::make_shared<QVariantList>();
    d.onBeforeInsert([carried, fields](Dataset& ds) {
        carried->clear();
        if (ds.currentRow() < 0)
            return;
        for (const QString& f : fields)
            carried->append(ds.value(f));
    });
    d.onAfterInsert([carried, fields](Dataset& ds) {
        for (int i = 0; i < carried->size() && i < fields.size(); ++i)
            if (!carried->at(i).isNull())
                ds.setValue(fields[i], carried->at(i));
    });
}

// A link is made once: a second one of the same pair is refused.
void linkOnce(Dataset& d, const QString& table, const QString& owner, const QString& linked,
              const QString& message) {
    d.onBeforePost([table, owner, linked, message](Dataset& ds) {
        if (ds.state() != State::Insert)
            return;
        if (used(
                ds,
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :A AND %3 = :B").arg(table, owner, linked),
                {{QStringLiteral("A"), ds.value(owner)}, {QStringLiteral("B"), ds.value(linked)}}))
            throw Refusal(message);
    });
}

bool siteInUse(Dataset& d, const QVariant& site) {
    const QVariantMap k{{QStringLiteral("K"), site}};
    return used(d, QStringLiteral("SELECT COUNT(*) FROM PEOPLE WHERE UCH_ID = :K"), k) ||
           used(d, QStringLiteral("SELECT COUNT(*) FROM UCH_ALL WHERE UCH_ID = :K"), k);
}

} // namespace

void attachReferenceBooks(TdmS& m) {
    keepTree(m.taAdm(), QStringLiteral("SPRRN"), QStringLiteral("RN_ID"), QStringLiteral("PARENT"),
             firstFreeDistrictKey);
    refuseDeleteWhileUsed(m.taAdm(), QStringLiteral("RN_ID"),
                          QStringLiteral("SELECT COUNT(*) FROM SPRORG WHERE RN_ID = :K"),
                          districtUsedMessage());

    keepTree(m.taOtv(), QStringLiteral("SPROTV"), QStringLiteral("OTV_CODE"), QStringLiteral("OTV_PARENT"),
             0);
    refuseDeleteWhileUsed(m.taOtv(), QStringLiteral("OTV_CODE"),
                          QStringLiteral("SELECT COUNT(*) FROM NEPRIV WHERE OTV_CODE = :K"),
                          reasonUsedMessage());

    Dataset& org = m.taOrg();
    refuseDeleteWhileUsed(org, QStringLiteral("ORG_ID"),
                          QStringLiteral("SELECT COUNT(*) FROM SETUP WHERE ORG_ID = :K"),
                          ownerOrganizationMessage());
    refuseDeleteWhileUsed(org, QStringLiteral("ORG_ID"),
                          QStringLiteral("SELECT COUNT(*) FROM PEOPLE WHERE ORG_ID = :K"),
                          organizationUsedMessage());
    startInGroup(org, {QStringLiteral("RN_ID"), QStringLiteral("ORGTYPE_ID")});

    Dataset& series = m.taSser();
    refuseDeleteWhileUsed(series, QStringLiteral("SER_CODE"),
                          QStringLiteral("SELECT COUNT(*) FROM SEROL WHERE SER_CODE = :K"),
                          seriesUsedMessage());
    startInGroup(series, {QStringLiteral("COD_ISS"), QStringLiteral("COD_INF")});

    startInGroup(m.taSovm(), {QStringLiteral("COD")});

    // A vaccine type given in vaccinations stays; one that is not goes with its links.
    Dataset& types = m.taGr();
    refuseDeleteWhileUsed(types, QStringLiteral("CODE"),
                          QStringLiteral("SELECT COUNT(*) FROM PRI WHERE GRCODE = :K"),
                          vaccineTypeUsedMessage());
    types.onInWrite([](Dataset& d, Change change, const QVariant& key) {
        if (change != Change::Deleted || key.isNull())
            return;
        const QVariantMap k{{QStringLiteral("K"), key}};
        d.connection().exec(QStringLiteral("DELETE FROM TVAC_PR WHERE ID_VACCIN = :K"), k);
        d.connection().exec(QStringLiteral("DELETE FROM TVAC_MED WHERE CODE = :K"), k);
    });
    linkOnce(m.taVacpr(), QStringLiteral("TVAC_PR"), QStringLiteral("ID_VACCIN"), QStringLiteral("PRIV_ID"),
             procedureLinkedMessage());
    linkOnce(m.taVacmed(), QStringLiteral("TVAC_MED"), QStringLiteral("CODE"), QStringLiteral("DRUG_ID"),
             drugLinkedMessage());

    // An item coded 0 or less would vanish from its list (the list shows codes above 0).
    m.taSpr().onBeforePost([](Dataset& d) {
        const QVariant code = d.value(QStringLiteral("COD_COD"));
        if (code.isNull() || code.toLongLong() < 1)
            throw Refusal(coderCodeMessage());
    });

    // Sites: the reserved site 0 is neither changed nor deleted; a site that persons or streets
    // use keeps its code and stays.
    Dataset& sites = m.taUch();
    sites.onBeforeDelete([](Dataset& d) {
        const QVariant site = d.value(QStringLiteral("UCH_ID"));
        if (site.isNull())
            return;
        if (site.toLongLong() <= 0)
            throw Refusal(reservedSiteDeleteMessage());
        const QVariantMap k{{QStringLiteral("K"), site}};
        if (used(d, QStringLiteral("SELECT COUNT(*) FROM PEOPLE WHERE UCH_ID = :K"), k))
            throw Refusal(siteHasPersonsMessage());
        if (used(d, QStringLiteral("SELECT COUNT(*) FROM UCH_ALL WHERE UCH_ID = :K"), k))
            throw Refusal(siteHasStreetsMessage());
    });
    sites.onBeforePost([](Dataset& d) {
        if (d.state() != State::Edit)
            return;
        const QVariant before = d.oldValue(QStringLiteral("UCH_ID"));
        if (!before.isNull() && before.toLongLong() <= 0)
            throw Refusal(reservedSiteChangeMessage());
        const QVariant after = d.value(QStringLiteral("UCH_ID"));
        if (!before.isNull() && after.toLongLong() != before.toLongLong() && siteInUse(d, before))
            throw Refusal(siteCodeInUseMessage());
    });

    // A site street names its site and at least its settlement.
    m.quDom().onBeforePost([](Dataset& d) {
        if (d.value(QStringLiteral("UCH_ID")).isNull())
            throw Refusal(chooseSiteMessage());
        if (d.value(QStringLiteral("STREET_CODE")).toString().trimmed().size() < 11)
            throw Refusal(chooseSettlementMessage());
    });
}

} // namespace data::rules
