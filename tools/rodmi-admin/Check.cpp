// check: the engine's check and the registry's own, as CSV; exit 1 when anything is wrong.
#include "Common.h"
#include "Verbs.h"

#include "db/IntegrityCheck.h"
#include "formats/Csv.h"

namespace admin {

int checkVerb(const QStringList& args) {
    expectPositional(args, 1);
    auto c = openRegistry(targetOf(args.at(0)));
    const QList<db::Problem> problems = db::checkRegistry(*c);
    out(formats::csvRecord({QStringLiteral("PROBLEM"), QStringLiteral("TABLE_NAME"), QStringLiteral("KEY"),
                            QStringLiteral("DETAIL")}));
    for (const db::Problem& p : problems)
        out(formats::csvRecord({p.kind, p.table, p.key, p.detail}));
    if (problems.isEmpty()) {
        err(QStringLiteral("Нарушений не найдено"));
        return 0;
    }
    err(QStringLiteral("Найдено нарушений: %1").arg(problems.size()));
    return 1;
}

} // namespace admin
