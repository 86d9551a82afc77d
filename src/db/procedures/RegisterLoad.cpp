// Loading the insurance fund's register: a new register is gathered beside the one in use and put
// in its place in one step, so that a load that stops halfway leaves the old register working.
#include "db/procedures/Catalogue.h"
#include "db/procedures/Tables.h"

namespace db::procedures {

namespace {

const QList<ProcParam>& registerColumns() {
    static const QList<ProcParam> columns{
        {"SERIES", QMetaType::QString},   {"NUMBER", QMetaType::Int},
        {"FAMILY", QMetaType::QString},   {"NAME", QMetaType::QString},
        {"FATHER", QMetaType::QString},   {"DATE", QMetaType::QDate},
        {"SEX", QMetaType::Int},          {"STATUS", QMetaType::Int},
        {"OFFICE", QMetaType::Double},    {"INDEXPOST", QMetaType::Double},
        {"ADDRESS", QMetaType::QString},  {"CITYSTREET", QMetaType::QString},
        {"HOUSE", QMetaType::Int},        {"IND_HOUSE", QMetaType::QString},
        {"ROOM", QMetaType::Int},         {"IND_ROOM", QMetaType::QString},
        {"TELEPHONE", QMetaType::Double}, {"NSDOC", QMetaType::Int},
        {"SDOC", QMetaType::QString},     {"NDOC", QMetaType::Double},
        {"COD_SMO", QMetaType::Int},      {"PERS_NUM", QMetaType::QString},
        {"ID", QMetaType::Int},           {"PENS", QMetaType::QString},
        {"DELETED", QMetaType::Int},      {"NREESTR", QMetaType::QString},
        {"FIO", QMetaType::QString},      {"ID_STREET", QMetaType::Int},
    };
    return columns;
}

QString columnList() {
    QStringList names;
    for (const ProcParam& p : registerColumns())
        names << p.name;
    return names.join(QStringLiteral(", "));
}

bool loadTableExists(Connection& c) {
    const QString name = QString::fromLatin1(tables::RegisterLoad);
    if (c.engine() == Engine::Sqlite)
        return c.scalar(
                    QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = :N"),
                    {{"N", name}})
                   .toInt() > 0;
    return c.scalar(QStringLiteral("SELECT to_regclass(:N) IS NOT NULL"), {{"N", name.toLower()}}).toBool();
}

ProcResult dropReestr(Connection& c, const QVariantList&) {
    const QString load = QString::fromLatin1(tables::RegisterLoad);
    c.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(load));
    c.exec(QStringLiteral("CREATE TABLE %1 AS SELECT %2 FROM REESTR WHERE 1 = 0").arg(load, columnList()));
    return {};
}

ProcResult reestrImport(Connection& c, const QVariantList& a) {
    const QString target =
        loadTableExists(c) ? QString::fromLatin1(tables::RegisterLoad) : QStringLiteral("REESTR");
    QVariantMap params;
    QStringList holders;
    const QList<ProcParam>& cols = registerColumns();
    for (int i = 0; i < cols.size(); ++i) {
        QVariant v = a[i];
        if (v.typeId() == QMetaType::QString)
            v = v.toString().trimmed();
        params.insert(cols[i].name, v);
        holders << QLatin1Char(':') + cols[i].name;
    }
    // An entry that gives the name in parts only is found by the name as a whole.
    if (params.value(QStringLiteral("FIO")).toString().isEmpty()) {
        const QString fio = QStringList{params.value(QStringLiteral("FAMILY")).toString(),
                                        params.value(QStringLiteral("NAME")).toString(),
                                        params.value(QStringLiteral("FATHER")).toString()}
                                .join(QLatin1Char(' '))
                                .simplified();
        if (!fio.isEmpty())
            params.insert(QStringLiteral("FIO"), fio);
    }
    c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
               .arg(target, columnList(), holders.join(QStringLiteral(", "))),
           params);
    return {};
}

ProcResult crinReestr(Connection& c, const QVariantList&) {
    if (!loadTableExists(c))
        return {}; // entries went straight into the register: nothing to put in place
    const QString load = QString::fromLatin1(tables::RegisterLoad);
    c.exec(QStringLiteral("DELETE FROM REESTR"));
    c.exec(QStringLiteral("INSERT INTO REESTR (%1) SELECT %1 FROM %2").arg(columnList(), load));
    c.exec(QStringLiteral("DROP TABLE %1").arg(load));
    return {};
}

} // namespace

void addRegisterLoad(QList<ProcDef>& defs) {
    defs << ProcDef{QStringLiteral("DROPREESTR"), {}, dropReestr, true, true};
    defs << ProcDef{QStringLiteral("REESTRIMPORT"), registerColumns(), reestrImport, true};
    defs << ProcDef{QStringLiteral("CRINREESTR"), {}, crinReestr, true, true};
}

} // namespace db::procedures
