// upgrade: brings a registry up to the schema this program knows.
#include "Common.h"
#include "Verbs.h"

#include "db/Registry.h"

namespace admin {

int upgradeVerb(const QStringList& args) {
    expectPositional(args, 1);
    // The one verb that opens an older registry: the migrations check the version themselves.
    auto c = openDatabase(targetOf(args.at(0)));
    const int run = db::upgradeRegistry(*c);
    if (run == 0)
        out(QStringLiteral("Регистр уже имеет текущую версию схемы %1\n").arg(db::schemaVersion(*c)));
    else
        out(QStringLiteral("Регистр обновлён до версии схемы %1 (изменений: %2)\n")
                .arg(db::schemaVersion(*c))
                .arg(run));
    return 0;
}

} // namespace admin
