// The rules of the reference books: protected rows, new-row defaults, where the list stands after
// a write, the site's post error and the houses that follow the chosen site street.
#include "data/TdmS.h"

using namespace Qt::StringLiterals;

namespace data::rules {

namespace {
void protect(Dataset& d, const QString& field, std::function<bool(const QVariant&)> isProtected,
             const QString& message) {
    d.onBeforeDelete([field, isProtected, message](Dataset& ds) {
        const QVariant v = ds.value(field);
        if (!v.isNull() && isProtected(v))
            throw Refusal(message);
    });
}

// After a post the list is read again and stands on the posted row.
void rereadAfterPost(Dataset& d, const QString& key) {
    d.onAfterPost([key](Dataset& ds) {
        const QVariant k = ds.value(key);
        ds.reopen();
        ds.locate(key, k);
    });
}
} // namespace

void attachReference(TdmS& m) {
    protect(
        m.taAdm(), u"RN_ID"_s, [](const QVariant& v) { return v.toLongLong() <= 9999; },
        TdmS::protectedDistrictMessage());
    protect(
        m.taOrg(), u"ORG_ID"_s, [](const QVariant& v) { return v.toLongLong() == 0; },
        TdmS::protectedOrganizationMessage());
    protect(
        m.taSser(), u"SER_CODE"_s, [](const QVariant& v) { return v.toLongLong() < 200; },
        TdmS::protectedSeriesMessage());

    // A vaccine type appears once per infection in the list: stand on the infection edited.
    m.taGr().setPositioner(
        [](Dataset& d, Change, const QVariant& key, QStringList& fields, QVariantList& values) {
            const QVariant parent = d.value(QStringLiteral("PARENT"));
            if (!parent.isNull() && parent.toLongLong() >= 1) {
                fields = {QStringLiteral("CODE"), QStringLiteral("PARENT")};
                values = {key, parent};
            } else {
                fields = {QStringLiteral("CODE")};
                values = {key};
            }
        });
    // A drug link has no identity of its own: the list stands on the drug.
    m.taVacmed().setPositioner(
        [](Dataset& d, Change change, const QVariant&, QStringList& fields, QVariantList& values) {
            QVariant drug = d.value(QStringLiteral("DRUG_ID"));
            if (change == Change::Deleted && !drug.isNull())
                drug = drug.toLongLong() - 1;
            fields = {QStringLiteral("DRUG_ID")};
            values = {drug};
        });

    // A new coder entry: the next code of its book (the header row counts, so the first gets 1).
    TdmS* module = &m;
    m.taSpr().onAfterInsert([module](Dataset& d) {
        const QVariant book = d.param(QStringLiteral("SCOD"));
        d.setValue(QStringLiteral("LEVEL"), 0);
        d.setValue(QStringLiteral("SCOD_COD"), book);
        Dataset& coder = module->taCoder();
        if (coder.isActive() && coder.currentRow() >= 0)
            d.setValue(QStringLiteral("PARENT"), coder.value(QStringLiteral("COD_ID")));
        Dataset& next = module->quCOD();
        next.close();
        next.setParam(QStringLiteral("SCOD_COD"), book);
        next.open();
        const QVariant cod = next.value(QStringLiteral("COD"));
        next.close();
        d.setValue(QStringLiteral("COD_COD"), cod.isNull() ? QVariant(1) : cod);
    });

    m.taSinf().onAfterInsert([](Dataset& d) { d.setValue(QStringLiteral("POL"), 2); });
    rereadAfterPost(m.taSinf(), QStringLiteral("INF_ID"));

    m.taUch().onAfterInsert([](Dataset& d) { d.setValue(QStringLiteral("UCH_PRZ"), 1); });
    // The fixed message asks the user to look again; the server's text says at what.
    m.taUch().onPostError([](Dataset&, const db::DbError& e) {
        throw Refusal(TdmS::siteRefusedMessage() + QLatin1Char('\n') + e.text());
    });

    m.taMestorab().onAfterInsert([](Dataset& d) { d.setValue(QStringLiteral("ORGTYPE_ID"), 0); });
    rereadAfterPost(m.taMestorab(), QStringLiteral("SPRRAB_ID"));

    // The houses follow the chosen site street (a move, not a change of one of its fields).
    Dataset* streets = &m.quUchstreet();
    Dataset* houses = &m.quDom();
    QObject::connect(streets, &Dataset::currentRowChanged, houses, [streets, houses](int row) {
        houses->close();
        if (!streets->isActive())
            return;
        // With no site street yet the houses stand open and empty, so that the first street of a
        // site can still be added.
        const bool none = row < 0;
        houses->setParam(QStringLiteral("UCH_ID"),
                         none ? QVariant(-1) : streets->value(QStringLiteral("UCH_ID")));
        houses->setParam(QStringLiteral("STREET_CODE"),
                         none ? QVariant(QString()) : streets->value(QStringLiteral("STREET_CODE")));
        houses->open();
    });
    houses->onAfterInsert([streets](Dataset& d) {
        if (!streets->isActive() || streets->currentRow() < 0)
            return;
        for (const char* f : {"UCH_ID", "STREET_CODE", "STREET_ID"})
            d.setValue(QString::fromUtf8(f), streets->value(QString::fromUtf8(f)));
    });

    attachReferenceBooks(m);
}

} // namespace data::rules
