/*
 * Operations behind the vaccination calendar's commands, applied straight to the calendar dataset
 * taSinf and the link dataset taVacpr through the TdmS module. A node is any row with a non-zero
 * key, and a nosology is a row whose parent is zero or negative. showCandidatesFor reopens
 * quIdNext for a node's nosology, and proceduresOf reads those candidates right after, so the two
 * calls must stay in that order. linkProcedures expands the selected nodes into procedures and
 * posts one taVacpr row for each pair not yet linked.
 */
#include "vaccination/CalendarEditing.h"

namespace vaccination::calendar {

namespace {
// Field and parameter names here are plain ASCII, so Latin-1 conversion is enough.
QString f(const char* s) {
    return QString::fromLatin1(s);
}
} // namespace

bool isNode(const QVariant& infId) {
    // Both a null key and key 0 (the placeholder row) count as not a node.
    return !infId.isNull() && infId.toInt() != 0;
}

bool isNosology(const QVariant& parent) {
    // A null parent is not a nosology; parent -1, as addNosology gives, is one.
    return !parent.isNull() && parent.toInt() <= 0;
}

int nextNosologyCode(data::TdmS& m) {
    // The query is closed and reopened so each call reads the calendar as it is now, not a cached
    // result.
    data::Dataset& q = m.quKod1();
    q.close();
    q.open();
    const QVariant code = q.value(f("KOD1"));
    q.close();
    return code.isNull() ? 0 : code.toInt();
}

void addNosology(data::TdmS& m) {
    const int code = nextNosologyCode(m);
    data::Dataset& sinf = m.taSinf();
    // The new row is left appended and unposted; the caller posts or cancels it.
    sinf.append();
    sinf.setValue(f("COD"), code);
    sinf.setValue(f("PARENT"), -1);
    sinf.setValue(f("PCOD"), 0);
}

bool addProcedure(data::TdmS& m, const QVariant& focused) {
    data::Dataset& sinf = m.taSinf();
    // locate moves the current row to the focused node, and the branches below read that row.
    if (!isNode(focused) || !sinf.isActive() || !sinf.locate(f("INF_ID"), focused))
        return false;
    QVariant parent, pcod;
    // Under a nosology the new row becomes its child; under a procedure it takes that procedure's
    // parent and nosology code, so it becomes a sibling.
    if (isNosology(sinf.value(f("PARENT")))) {
        parent = sinf.value(f("INF_ID"));
        pcod = sinf.value(f("COD"));
    } else {
        parent = sinf.value(f("PARENT"));
        pcod = sinf.value(f("PCOD"));
    }
    sinf.append();
    sinf.setValue(f("PARENT"), parent);
    sinf.setValue(f("PCOD"), pcod);
    return true;
}

void showCandidatesFor(data::TdmS& m, const QVariant& infId) {
    data::Dataset& sinf = m.taSinf();
    data::Dataset& candidates = m.quIdNext();
    const int row = sinf.find({f("INF_ID")}, {infId});
    QVariant nosology;
    if (row >= 0) {
        const QVariant parent = sinf.valueAt(row, sinf.fieldIndex(f("PARENT")));
        nosology = isNosology(parent) ? infId : parent;
    }
    candidates.close();
    // An unknown node leaves the nosology null and binds -2, which no row's key matches here.
    candidates.setParam(f("PRIV_ID"), nosology.isNull() ? QVariant(-2) : nosology);
    candidates.open();
}

QList<int> proceduresOf(data::TdmS& m, const QList<int>& selected) {
    data::Dataset& sinf = m.taSinf();
    data::Dataset& candidates = m.quIdNext();
    QList<int> out;
    auto add = [&out](const QVariant& procedure) {
        if (isNode(procedure) && !out.contains(procedure.toInt()))
            out.append(procedure.toInt());
    };
    for (int id : selected) {
        const int row = sinf.find({f("INF_ID")}, {id});
        // Keys missing from the calendar, and the placeholder, are skipped.
        if (row < 0 || !isNode(id))
            continue;
        // Focusing the node reads its candidates, which are its nosology's procedures.
        showCandidatesFor(m, id);
        // A procedure stands for itself; only a nosology expands into the candidates read just
        // above.
        if (!isNosology(sinf.valueAt(row, sinf.fieldIndex(f("PARENT"))))) {
            add(id);
            continue;
        }
        for (int r = 0; r < candidates.recordCount(); ++r)
            add(candidates.valueAt(r, candidates.fieldIndex(f("INF_ID"))));
    }
    return out;
}

int linkProcedures(data::TdmS& m, const QList<int>& selected) {
    data::Dataset& links = m.taVacpr();
    if (!links.isActive())
        return -1;
    // The vaccine is the CODE parameter taVacpr is open for, not a field of its current row.
    const QVariant vaccine = links.param(f("CODE"));
    int made = 0;
    for (int procedure : proceduresOf(m, selected)) {
        // A vaccine–procedure pair already present is skipped, so repeating the command makes no
        // duplicates.
        if (links.find({f("ID_VACCIN"), f("PRIV_ID")}, {vaccine, procedure}) >= 0)
            continue;
        links.append();
        links.setValue(f("ID_VACCIN"), vaccine);
        links.setValue(f("PRIV_ID"), procedure);
        links.post();
        ++made;
    }
    // Reopened once after all posts, so the links are read back as stored.
    links.reopen();
    return made;
}

} // namespace vaccination::calendar
