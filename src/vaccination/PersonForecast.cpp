/*
 * Runs the RETPROGNOZ procedure for one person and date through the data module's procedures. For
 * each trimmed infection name it keeps the next procedure and its status word, along with the
 * order the rows came in. read must come first; before it, and after a read for person 0 or less,
 * every lookup finds nothing. statusOf answers per infection or per calendar procedure, overdue
 * lists overdue infections in row order, and statusColour colours the status words.
 */
#include "vaccination/PersonForecast.h"

#include "data/TdmS.h"
#include "db/procedures/Procedures.h"

using namespace Qt::StringLiterals;

namespace vaccination {

namespace {
const QString overdueWord = u"Просрочено"_s;
const QString doneWord = u"Выполнено"_s;
const QString earlyWord = u"Рано"_s;
} // namespace

// Any other word, for example "Рано", gets an invalid QColor.
QColor statusColour(const QString& status) {
    if (status == overdueWord)
        return QColor(0xb0, 0x00, 0x00);
    if (status == u"Пора"_s)
        return QColor(0xa0, 0x50, 0x00);
    if (status == doneWord)
        return QColor(0x00, 0x70, 0x00);
    if (status == u"Медотвод"_s)
        return QColor(0x50, 0x30, 0x90);
    return {};
}

PersonForecast::PersonForecast(data::TdmS& dm)
    : m_set(std::make_unique<data::Dataset>(dm.connection(),
                                            data::DatasetDecl::make(u"spPrognoz"_s, data::Kind::Procedure)
                                                .call(u"RETPROGNOZ"_s)
                                                .param(u"ID"_s, QMetaType::Int)
                                                .param(u"DATE"_s, QMetaType::QDate))) {
    db::Procedures* procedures = &dm.procedures();
    // The lambda keeps a pointer to dm's procedures, so dm must outlive this object.
    m_set->setProcedureRunner([procedures](const QString& name, const QVariantMap& args) {
        const db::ProcResult r = procedures->call(name, args);
        return data::ProcedureAnswer{r.columns, r.rows, r.returnValue};
    });
}

PersonForecast::~PersonForecast() = default;

void PersonForecast::read(int person, const QDate& date) {
    m_lines.clear();
    m_order.clear();
    data::Dataset& f = *m_set;
    f.close();
    // The old lines are cleared first, so a person of 0 or less leaves an empty forecast and a
    // closed dataset.
    if (person <= 0)
        return;
    f.setParam(u"ID"_s, person);
    f.setParam(u"DATE"_s, date);
    f.open();
    const int name = f.fieldIndex(u"NOSOLOGY"_s), next = f.fieldIndex(u"NEXT_PROC"_s),
              status = f.fieldIndex(u"STATUS"_s);
    for (int row = 0; row < f.recordCount(); ++row) {
        const QString infection = f.valueAt(row, name).toString().trimmed();
        // A repeated name keeps its last row's values but is listed once per row in the order.
        m_lines.insert(infection,
                       {f.valueAt(row, next).toString().trimmed(), f.valueAt(row, status).toString()});
        m_order << infection;
    }
}

QString PersonForecast::statusOf(const QString& infection) const {
    return m_lines.value(infection.trimmed()).status;
}

QString PersonForecast::statusOf(const QString& infection, const QString& procedure, bool given) const {
    if (given)
        return doneWord;
    const auto it = m_lines.constFind(infection.trimmed());
    if (it == m_lines.cend())
        return {};
    // Example: with next "V2" and status Пора, V2 gives Пора, and V3 not yet given gives Рано. An
    // exemption or a not-applicable status covers every procedure.
    if (it->next == procedure.trimmed() || it->status == u"Медотвод"_s || it->status == u"Не положено"_s)
        return it->status;
    return earlyWord;
}

QStringList PersonForecast::overdue() const {
    QStringList out;
    for (const QString& infection : m_order)
        if (m_lines.value(infection).status == overdueWord)
            out << infection;
    return out;
}

} // namespace vaccination
