// A person's risk groups: the groups offered (codes above 0 of the reference), which of them the
// person has, and the replacement of the person's links by a new set in one transaction.
#pragma once

#include "data/TdmS.h"

#include <QList>
#include <QString>
#include <memory>

namespace registry {

struct RiskGroupLine {
    int code = 0;
    QString name;
    bool ticked = false;
};

class RiskGroups {
public:
    explicit RiskGroups(data::TdmS& module);
    ~RiskGroups();

    // The offered groups in the reference's order, ticked where the person has a link.
    QList<RiskGroupLine> load(int personId);
    // Replaces the person's links by `codes`, all or nothing. A person not saved yet, or not in
    // the registry, gets no links: data::Refusal with the reason.
    void save(int personId, const QList<int>& codes);

    data::Dataset& quGrr() { return *m_links; }

    static QString unsavedPersonMessage();
    static QString missingPersonMessage();

private:
    data::TdmS& m_module;
    std::unique_ptr<data::Dataset> m_links;  // the person's rows of GRISK
    std::unique_ptr<data::Dataset> m_delete; // removes every link of the person
    std::unique_ptr<data::Dataset> m_person; // whether the person is in the registry
};

} // namespace registry
