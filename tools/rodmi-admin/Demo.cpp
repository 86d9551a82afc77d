// The demo verb: fills a registry with a realistic synthetic population.
#include "Verbs.h"

#include "Common.h"

namespace admin {

int demoVerb(const QStringList& args)
{
    Q_UNUSED(args);
    err(QStringLiteral("usage: rodmi-admin demo DB --persons N [--seed S]"));
    return 2;
}

} // namespace admin
