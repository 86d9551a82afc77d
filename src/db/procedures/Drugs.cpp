// The search of the drug register by any of its names.
#include "db/procedures/Catalogue.h"

using namespace Qt::StringLiterals;

namespace db::procedures {

namespace {

// The search text as a LIKE pattern: its own "%" stays a wildcard, "_" and the escape character
// are taken literally, and the text may stand anywhere in the name.
QString containsPattern(const QString& text) {
    QString p;
    for (const QChar ch : text.trimmed().toUpper()) {
        if (ch == QLatin1Char('_') || ch == QLatin1Char('\\'))
            p += QLatin1Char('\\');
        p += ch;
    }
    return QLatin1Char('%') + p + QLatin1Char('%');
}

ProcResult vybdrug(Connection& c, const QVariantList& a) {
    const QStringList names{u"DRUG_NAME"_s, u"NAME"_s,      u"GENT_RFN"_s,
                            u"INTER_IFN"_s, u"INTER_RFN"_s, u"TRADE_RFN"_s};
    const QString pattern = containsPattern(a[0].toString());
    QStringList conditions;
    QVariantMap params;
    for (int i = 0; i < names.size(); ++i) {
        // Each column has its own parameter: not every driver binds one name twice.
        conditions << QStringLiteral("upper(%1) LIKE :P%2 ESCAPE '\\'").arg(names[i]).arg(i);
        params.insert(QStringLiteral("P%1").arg(i), pattern);
    }
    QSqlQuery q = c.exec(
        QStringLiteral("SELECT DRUG_ID, DRUG_NAME, NAME, GENT_RFN, INTER_IFN, INTER_RFN, "
                       "TRADE_RFN, FIRM_RFN, CNTRY_RFN, INVALID FROM DRUG WHERE %1 "
                       "ORDER BY COALESCE(INTER_RFN, ''), COALESCE(GENT_RFN, ''), COALESCE(DRUG_NAME, '')")
            .arg(conditions.join(QStringLiteral(" OR "))),
        params);
    return readResult(q,
                      {u"DRUG_ID"_s, u"DRUG_NAME"_s, u"NAME"_s, u"GENT_RFN"_s, u"INTER_IFN"_s, u"INTER_RFN"_s,
                       u"TRADE_RFN"_s, u"FIRM_RFN"_s, u"CNTRY_RFN"_s, u"INVALID"_s},
                      {u"Код"_s, u"Полное наименование"_s, u"Краткое наименование"_s,
                       u"Общеуп. торговое наименование"_s, u"МНН (лат.)"_s, u"МНН"_s,
                       u"Торговое наименование"_s, u"Производитель"_s, u"Страна"_s, u"Снят"_s});
}

} // namespace

void addDrugs(QList<ProcDef>& defs) {
    defs << ProcDef{QStringLiteral("VYBDRUG"), {{QStringLiteral("NAME"), QMetaType::QString}}, vybdrug};
}

} // namespace db::procedures
