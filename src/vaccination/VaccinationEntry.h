// What the vaccination editor does to the record, without its widgets: the plan carried forward
// from the latest vaccination ("Добавить") and from the record just saved ("Следующая прививка"),
// the next vaccination asked for when a kind is chosen, the vaccine's dose, the list the result
// is chosen from, and the post or cancel when the editor closes.
#pragma once

#include "data/TdmS.h"

#include <QVariant>

namespace vaccination {

// The list a vaccination's result is chosen from: the BCG results for tuberculosis (1), the
// Mantoux results for 20 and 21, none for any other infection.
enum class ResultList { None, Bcg, Mantoux };
ResultList resultListFor(const QVariant& infection);

// What one vaccination plans for the next: its planned kind and date, its vaccine and dose.
struct Plan {
    QVariant kind, date, vaccine, dose;
};

class VaccinationEntry {
public:
    explicit VaccinationEntry(data::TdmS& m);

    // "Добавить" on the card: the latest vaccination of the current row's infection lends its
    // plan to a new record, and the next vaccination after that is asked for. Nothing is invented
    // when there is nothing to carry (an empty card, a finished course, a kind no longer listed):
    // the new record's kind, date, vaccine and dose stay empty.
    void startAdding();
    // "Изменить": the current record in edit mode (a new, empty one on an empty card), the
    // vaccine and next-kind lists and the result list taken from the stored record.
    void startEditing();
    // The dialog is shown / closes: the code lists it offers are opened / closed.
    void shown();
    // The kind chooser closed on a row of taVinf. The next vaccination is asked for only when that
    // row is the record's kind.
    void kindChosen();
    // A vaccine was picked: its dose goes into the record.
    void vaccineChosen(const QVariant& vaccine);
    // "Следующая прививка": saves the record and starts the one it planned. A refused save throws
    // and leaves the record as typed; nothing after it runs.
    void saveAndStartNext();
    // The same in two halves, for an editor that saves by itself: the plan of the record in hand
    // (taken before the save), and the next record started from it after the save.
    Plan plan() const;
    void startNext(const Plan& planned);
    // Closing: posts when confirmed (a refused post throws and keeps the record), cancels
    // otherwise; then the lists are closed.
    void finish(bool confirmed);

    ResultList resultList() const { return m_bound; }
    bool resultEnabled() const { return m_enabled; }
    // How many times the next vaccination was asked for (the requests actually sent).
    int requests() const { return m_requests; }

private:
    void carry(const Plan& plan);
    void recalcNextPriv();
    void prepareFromRecord();
    void setResultList(ResultList list);
    static void reopenFor(data::Dataset& d, const QVariant& parent);

    data::TdmS& m_dm;
    ResultList m_bound = ResultList::None;
    bool m_enabled = false;
    int m_requests = 0;
};

} // namespace vaccination
