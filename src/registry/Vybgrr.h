// The choice of a person's risk groups: every offered group as a check line, ticked where the
// person has it; OK replaces the person's links by the ticked groups, all or nothing.
#pragma once

#include "data/TdmS.h"
#include "forms/TfmSingle.h"
#include "forms/Ui.h"
#include "registry/RiskGroups.h"

class QListWidget;

namespace registry {

class TfmVybgrr : public forms::TfmSingle {
    Q_OBJECT
public:
    // The person is the one in quPeople.
    TfmVybgrr(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);

    // Whether the person in quPeople can have links: a saved person. Otherwise the reason is
    // shown and the dialog must not be opened.
    static bool personReady(data::TdmS& dm, forms::Ui& ui);

    QListWidget* checkList() const { return m_list; }

    void done(int result) override;

private:
    data::TdmS& m_dm;
    forms::Ui& m_ui;
    RiskGroups m_groups;
    QList<int> m_codes; // the group code of each line
    int m_person = 0;
    QListWidget* m_list;
};

} // namespace registry
