// The session's own statements: the user query and the reading of dates.
#include "data/TdmS.h"

namespace data::declared {

QList<DatasetDecl> session() {
    QList<DatasetDecl> out;
    out.append(DatasetDecl::make(QStringLiteral("quLang"), Kind::Lookup));
    out.append(DatasetDecl::make(QStringLiteral("quChangeLang"), Kind::Statement));
    // The identity of a new row comes back from its own insert; quId stays for windows that
    // run a one-off statement of their own.
    out.append(DatasetDecl::make(QStringLiteral("quId"), Kind::Lookup));
    return out;
}

} // namespace data::declared
