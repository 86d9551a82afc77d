// import-register: the insurance fund's register loaded from its DBF file by the import the window
// runs, with its progress on standard error and its counts as CSV.
#include "Common.h"
#include "Verbs.h"

#include "data/RegisterImport.h"
#include "db/procedures/Procedures.h"

namespace admin {

int importRegisterVerb(const QStringList& args) {
    expectPositional(args, 2);
    auto c = openRegistry(targetOf(args.at(0)));
    db::Procedures procedures(*c);
    data::RegisterImport import(*c, procedures);
    import.onStatus = [](const QString& s) { err(s);
};
int shown = -1;
import.onProgress = [&shown](int current, int total) {
    const int percent = data::progressPercent(current, total);
if (percent != shown) {
    shown = percent;
    err(QStringLiteral("%1 из %2 (%3%)").arg(current).arg(total).arg(percent));
}
}; // namespace admin
const data::RegisterImportReport r = import.run(args.at(1));
out(QStringLiteral("TOTAL,LOADED,DELETED,REFUSED\n%1,%2,%3,%4\n")
        .arg(r.total)
        .arg(r.loaded)
        .arg(r.deleted)
        .arg(r.refused));
err(r.status);
return r.ok() ? 0 : 1;
}

} // namespace admin
