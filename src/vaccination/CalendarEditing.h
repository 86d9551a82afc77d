// What the calendar reference's commands do to the calendar (taSinf), without the tree: the
// nosology's assigned code, a procedure under the focused node, the candidates for the next
// procedure, and the linking of chosen procedures to the current vaccine type.
#pragma once

#include "data/TdmS.h"

#include <QList>
#include <QVariant>

namespace vaccination::calendar {

// The placeholder row (key 0, its own parent) stands for "no next procedure"; it is never a node.
bool isNode(const QVariant& infId);
bool isNosology(const QVariant& parent);

// One more than the largest nosology code below 99; an empty calendar gives 0.
int nextNosologyCode(data::TdmS& m);
// "Новая нозология": a calendar row with the next code, parent -1 and nosology code 0.
void addNosology(data::TdmS& m);
// "Новая прививка" under the focused node: a child of a nosology, a sibling of a procedure.
// Nothing focused (or an unknown key): nothing happens, false.
bool addProcedure(data::TdmS& m, const QVariant& focused);

// The candidates for the next procedure of the node `infId`: its nosology's procedures and the
// placeholder.
void showCandidatesFor(data::TdmS& m, const QVariant& infId);

// The procedures the selected nodes stand for, in the order the nodes were selected, each once.
QList<int> proceduresOf(data::TdmS& m, const QList<int>& selected);
// "Выбор процедур": links every procedure of the nodes, taken in the order they were selected,
// to the vaccine type whose links taVacpr holds; a nosology stands for all its procedures. A
// procedure already linked is not linked again. Returns how many links were made, or -1 when the
// links are not open (nothing is linked).
int linkProcedures(data::TdmS& m, const QList<int>& selected);

} // namespace vaccination::calendar
