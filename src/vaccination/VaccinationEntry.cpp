/*
 * Carries out the vaccination editor's work on the record in taPr, with the kind list taVinf, the
 * latest-record query quLastp, the vaccine list quVv and the next-kind list taVnext. Adding reads
 * the latest record of the current row's person and infection, appends a new row and carries that
 * record's plan (next kind, next date, vaccine, dose) into it; the next vaccination is then asked
 * for through data::askNextVaccination. m_bound and m_enabled record which result list the RES
 * field uses and whether it is enabled; startAdding, startEditing and startNext reset both before
 * recomputing them. shown opens the result lists, and finish closes them together with quVv and
 * taVnext, so shown comes before editing and finish ends it.
 */
#include "vaccination/VaccinationEntry.h"

#include "data/NextVaccination.h"

#include <QDate>

namespace vaccination {

namespace {
// Latin-1 is enough because every field and parameter name passed here is plain ASCII.
QString f(const char* s) {
    return QString::fromLatin1(s);
}

// The stored record's own next kind and next date (INF_IDNEXT, DATENEXT) become the new record's
// kind and date; the vaccine and dose are taken over unchanged.
Plan planOf(const data::Dataset& d) {
    return {d.value(f("INF_IDNEXT")), d.value(f("DATENEXT")), d.value(f("GRCODE")), d.value(f("DOZA"))};
}
} // namespace

// A null infection is checked before toInt. Any number other than 1, 20 or 21 falls to None.
ResultList resultListFor(const QVariant& infection) {
    if (infection.isNull())
        return ResultList::None;
    switch (infection.toInt()) {
    case 1:
        return ResultList::Bcg;
    case 20:
    case 21:
        return ResultList::Mantoux;
    default:
        return ResultList::None;
    }
}

VaccinationEntry::VaccinationEntry(data::TdmS& m) : m_dm(m) {}

// The parameter is set between close and open, so it only takes effect when the dataset is opened
// again.
void VaccinationEntry::reopenFor(data::Dataset& d, const QVariant& parent) {
    d.close();
    d.setParam(f("PARENT"), parent);
    d.open();
}

void VaccinationEntry::startAdding() {
    data::Dataset& pr = m_dm.taPr();
    Plan plan;
    // Only a current row that is not being edited lends its plan. On an inactive or empty taPr the
    // Plan stays all null, and carry then returns at once.
    if (pr.isActive() && pr.currentRow() >= 0 && !pr.isEditing()) {
        data::Dataset& last = m_dm.quLastp();
        last.close();
        last.setParam(f("ID"), pr.value(f("ID")));
        last.setParam(f("CODINF"), pr.value(f("CODINF")));
        last.open();
        // last() moves to the final row in the query's order; a currentRow below zero after it
        // means the query returned no rows.
        last.last();
        if (last.currentRow() >= 0)
            plan = planOf(last);
        last.close();
    }
    // The append comes after ID and CODINF have been read, because it moves taPr to the new, empty
    // row.
    pr.append();
    m_bound = ResultList::None;
    m_enabled = false;
    carry(plan);
}

void VaccinationEntry::carry(const Plan& plan) {
    data::Dataset& kinds = m_dm.taVinf();
    // Carrying needs a non-zero kind that locate finds in taVinf. Locate also makes that kind the
    // current row, which recalcNextPriv then reads its PARENT and INF_ID from. Example: a plan
    // with kind 0 sets nothing, so the new record stays empty.
    if (plan.kind.isNull() || plan.kind.toInt() == 0 || !kinds.isActive() ||
        !kinds.locate(f("INF_ID"), plan.kind))
        return;
    data::Dataset& pr = m_dm.taPr();
    pr.setValue(f("INF_ID"), plan.kind);
    // A null or invalid next date leaves PRI_DATE empty instead of writing a bad date.
    if (!plan.date.isNull() && plan.date.toDate().isValid())
        pr.setValue(f("PRI_DATE"), plan.date);
    if (!plan.vaccine.isNull())
        pr.setValue(f("GRCODE"), plan.vaccine);
    if (!plan.dose.isNull())
        pr.setValue(f("DOZA"), plan.dose);
    recalcNextPriv();
}

void VaccinationEntry::kindChosen() {
    data::Dataset& kinds = m_dm.taVinf();
    data::Dataset& pr = m_dm.taPr();
    // Both INF_ID values are compared as ints, so a chooser that closed on some other row asks
    // nothing.
    if (!kinds.isActive() || kinds.currentRow() < 0 || pr.value(f("INF_ID")).isNull() ||
        kinds.value(f("INF_ID")).toInt() != pr.value(f("INF_ID")).toInt())
        return;
    recalcNextPriv();
}

void VaccinationEntry::recalcNextPriv() {
    data::Dataset& kinds = m_dm.taVinf();
    data::Dataset& pr = m_dm.taPr();
    // The PARENT of the current kind row is the infection. Both lists are reopened for it before
    // the request.
    const QVariant infection = kinds.value(f("PARENT"));
    reopenFor(m_dm.quVv(), infection);
    reopenFor(m_dm.taVnext(), infection);
    const data::NextVaccination next =
        data::askNextVaccination(m_dm, kinds.value(f("INF_ID")), pr.value(f("ID")), pr.value(f("PRI_DATE")));
    // Only requests that were actually sent are counted.
    if (next.asked)
        ++m_requests;
    // Both next fields are overwritten even when nothing was asked, so values left from an earlier
    // kind are replaced.
    pr.setValue(f("INF_IDNEXT"), next.kind);
    pr.setValue(f("DATENEXT"), next.date);
    setResultList(resultListFor(infection));
}

void VaccinationEntry::setResultList(ResultList list) {
    if (list == ResultList::None) {
        // Another infection has no results: the field is disabled, its list and value stay.
        m_enabled = false;
        return;
    }
    data::Dataset& pr = m_dm.taPr();
    // A result of the other list would be read as this one's: it goes.
    if (list != m_bound && !pr.value(f("RES")).isNull())
        pr.setValue(f("RES"), QVariant());
    m_bound = list;
    m_enabled = true;
}

void VaccinationEntry::prepareFromRecord() {
    data::Dataset& pr = m_dm.taPr();
    // When editing, the lists follow the stored record's PARENT, while the result list follows its
    // CODINF.
    reopenFor(m_dm.quVv(), pr.value(f("PARENT")));
    reopenFor(m_dm.taVnext(), pr.value(f("PARENT")));
    m_bound = resultListFor(pr.value(f("CODINF")));
    m_enabled = m_bound != ResultList::None;
}

void VaccinationEntry::startEditing() {
    data::Dataset& pr = m_dm.taPr();
    m_bound = ResultList::None;
    m_enabled = false;
    // If edit leaves the dataset in any state other than Edit, nothing is prepared and the result
    // stays disabled.
    pr.edit();
    if (pr.state() == data::State::Edit)
        prepareFromRecord();
}

void VaccinationEntry::shown() {
    // These four lists are closed again in finish.
    for (data::Dataset* d : {&m_dm.taRo(), &m_dm.taRm(), &m_dm.taBcg(), &m_dm.taMantu()})
        d->open();
}

void VaccinationEntry::vaccineChosen(const QVariant& vaccine) {
    data::Dataset& vv = m_dm.quVv();
    // The dose is copied only when the vaccine is found in quVv, which holds the current
    // infection's vaccines.
    if (vaccine.isNull() || !vv.isActive() || !vv.locate(f("ID_VACCIN"), vaccine))
        return;
    m_dm.taPr().setValue(f("DOZA"), vv.value(f("DOZA")));
}

Plan VaccinationEntry::plan() const {
    return planOf(m_dm.taPr());
}

void VaccinationEntry::saveAndStartNext() {
    // The plan is read before post. If post throws, startNext never runs and the record stays as
    // typed.
    const Plan planned = plan();
    m_dm.taPr().post();
    startNext(planned);
}

void VaccinationEntry::startNext(const Plan& planned) {
    m_dm.taPr().append();
    m_bound = ResultList::None;
    m_enabled = false;
    carry(planned);
}

void VaccinationEntry::finish(bool confirmed) {
    data::Dataset& pr = m_dm.taPr();
    // Post or cancel comes first. If the post throws, the loop below does not run and the lists
    // stay open.
    if (confirmed)
        pr.post();
    else
        pr.cancel();
    for (data::Dataset* d :
         {&m_dm.taRo(), &m_dm.taRm(), &m_dm.taBcg(), &m_dm.taMantu(), &m_dm.quVv(), &m_dm.taVnext()})
        d->close();
}

} // namespace vaccination
