/*
 * Holds the session's shared datasets. The constructor declares every dataset the theme lists
 * name, then attaches each theme's rules. Datasets are kept by upper-cased name, so ds and find
 * accept any letter case. A dataset whose declaration names a procedure runs it through the one
 * Procedures object owned here.
 */
#include "data/TdmS.h"

#include "db/procedures/Procedures.h"

#include <stdexcept>

namespace data {

TdmS::TdmS(db::Connection& connection, RunValues& run, QObject* parent)
    : QObject(parent), m_c(connection), m_run(run),
      m_procedures(std::make_unique<db::Procedures>(connection)) {
    setObjectName(QStringLiteral("dmS"));
    // Every theme is declared before any rules are attached, so a rule that looks a dataset up by
    // name finds it already registered.
    for (const auto& theme : {declared::session(), declared::lookups(), declared::reference(),
                              declared::people(), declared::vaccinations()}) {
        for (const DatasetDecl& s : theme)
            declare(s);
    }
    rules::attachReference(*this);
    rules::attachPeople(*this);
    rules::attachVaccinations(*this);
    rules::attachCalendar(*this);
}

TdmS::~TdmS() = default;

void TdmS::declare(const DatasetDecl& decl) {
    auto* d = new Dataset(m_c, decl, this);
    if (!decl.procedure.isEmpty()) {
        db::Procedures* procs = m_procedures.get();
        // The runner turns the procedure's columns, rows and return value into the dataset's
        // ProcedureAnswer.
        d->setProcedureRunner([procs](const QString& name, const QVariantMap& args) {
            const db::ProcResult r = procs->call(name, args);
            return ProcedureAnswer{r.columns, r.rows, r.returnValue};
        });
    }
    // A later declaration whose name differs only in letter case replaces the earlier entry in the
    // map.
    m_sets[decl.name.toUpper()] = d;
}

Dataset* TdmS::find(const QString& name) const {
    const auto it = m_sets.find(name.toUpper());
    return it == m_sets.end() ? nullptr : it->second;
}

Dataset& TdmS::ds(const QString& name) const {
    Dataset* d = find(name);
    if (!d)
        throw std::out_of_range("no shared dataset " + name.toStdString());
    return *d;
}

QStringList TdmS::names() const {
    QStringList out;
    for (const auto& [key, d] : m_sets)
        out.append(d->objectName());
    return out;
}

void TdmS::loadPerson(int id) {
    Dataset& p = quPeople();
    // Closed first, so the open that follows runs with the new IDP value.
    p.close();
    p.setParam(QStringLiteral("IDP"), id);
    p.open();
}

QString TdmS::protectedDistrictMessage() {
    return QStringLiteral("Данный район не может быть удален!!!");
}
QString TdmS::protectedOrganizationMessage() {
    return QStringLiteral("Данное учреждение не может быть удалено!!!");
}
QString TdmS::protectedSeriesMessage() {
    return QStringLiteral("Данное исследование не может быть удалено!!!");
}
QString TdmS::siteRefusedMessage() {
    return QStringLiteral("Проверьте правильность вводимой информации!");
}

} // namespace data
