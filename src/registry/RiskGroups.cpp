/*
 * Reads and rewrites a person's risk-group links in GRISK. load opens the person's links and walks
 * the module's reference taGrr, ticking each offered code the links contain. save checks that the
 * person exists, deletes all his links, appends one row per code, calls CRPROGNOZ and commits, all
 * in one transaction. The three datasets are owned here; m_links is shared by both methods: load
 * leaves it open, and save leaves it closed whether it succeeds or throws.
 */
#include "registry/RiskGroups.h"

#include "db/procedures/Procedures.h"

namespace registry {

using data::Dataset;
using data::DatasetDecl;
using data::Kind;

RiskGroups::RiskGroups(data::TdmS& module)
    : m_module(module),
      // A link has no key of its own: it is only ever inserted, and removed with all the person's.
      m_links(std::make_unique<Dataset>(
          module.connection(),
          DatasetDecl::make(QStringLiteral("quGrr"), Kind::Direct,
                            {QStringLiteral("select * FROM GRISK"), QStringLiteral("WHERE ID=:ID")})
              .param(QStringLiteral("ID"), QMetaType::Int)
              .writes({QStringLiteral("INSERT INTO GRISK (ID, GRR_CODE)"),
                       QStringLiteral("VALUES (:ID, :GRR_CODE)")},
                      {}, {}))),
      m_delete(std::make_unique<Dataset>(
          module.connection(),
          DatasetDecl::make(QStringLiteral("quDelGrr"), Kind::Statement,
                            {QStringLiteral("DELETE FROM GRISK"), QStringLiteral("WHERE ID=:ID")})
              .param(QStringLiteral("ID"), QMetaType::Int))),
      m_person(std::make_unique<Dataset>(
          module.connection(),
          DatasetDecl::make(QStringLiteral("quGrrPerson"), Kind::Lookup,
                            {QStringLiteral("select ID from PEOPLE"), QStringLiteral("where ID=:ID")})
              .param(QStringLiteral("ID"), QMetaType::Int))) {}

RiskGroups::~RiskGroups() = default;

QString RiskGroups::unsavedPersonMessage() {
    return QStringLiteral("Сначала сохраните карту пациента: группы риска задаются для сохраненной карты!!!");
}

QString RiskGroups::missingPersonMessage() {
    return QStringLiteral("Пациент не найден в базе: группы риска не записаны!!!");
}

QList<RiskGroupLine> RiskGroups::load(int personId) {
    m_links->close();
    m_links->setParam(QStringLiteral("ID"), personId);
    m_links->open();
    Dataset& ref = m_module.taGrr();
    // The shared reference is opened only when it is closed, so a caller that already has it open
    // keeps it as it is.
    if (!ref.isActive())
        ref.open();
    QList<RiskGroupLine> lines;
    for (int row = 0; row < ref.recordCount(); ++row) {
        const int code = ref.valueAt(row, ref.fieldIndex(QStringLiteral("GRR_CODE"))).toInt();
        // Codes of 0 or below are never offered.
        if (code <= 0)
            continue;
        RiskGroupLine line;
        line.code = code;
        line.name = ref.valueAt(row, ref.fieldIndex(QStringLiteral("GRR_NAME"))).toString();
        // find gives a row index, negative when the person has no link with this code.
        line.ticked = m_links->find({QStringLiteral("GRR_CODE")}, {code}) >= 0;
        lines.append(line);
    }
    return lines;
}

void RiskGroups::save(int personId, const QList<int>& codes) {
    // An ID of 0 or below is a person not saved yet; TfmVybgrr passes 0 for a closed or inserting
    // quPeople.
    if (personId <= 0)
        throw data::Refusal(unsavedPersonMessage());
    // Everything up to commit runs in this transaction; leaving without commit rolls it back,
    // which the catch below relies on.
    db::Transaction t(m_module.connection());
    m_person->close();
    m_person->setParam(QStringLiteral("ID"), personId);
    m_person->open();
    // Existence is checked before the delete, so a missing person gets neither the delete nor any
    // inserts.
    const bool exists = !m_person->isEmpty();
    m_person->close();
    if (!exists)
        throw data::Refusal(missingPersonMessage());
    m_delete->setParam(QStringLiteral("ID"), personId);
    m_delete->execute();
    // load normally left the links open; they are opened here otherwise, so that append has an
    // open dataset.
    if (!m_links->isActive()) {
        m_links->setParam(QStringLiteral("ID"), personId);
        m_links->open();
    }
    try {
        for (int code : codes) {
            // Links have no key, so a code that appears twice in `codes` gets two rows.
            m_links->append();
            m_links->setValue(QStringLiteral("ID"), personId);
            m_links->setValue(QStringLiteral("GRR_CODE"), code);
            m_links->post();
        }
        // Risk groups decide what is planned for the person.
        m_module.procedures().call(QStringLiteral("CRPROGNOZ"), QVariantList{personId});
        t.commit();
    } catch (...) {
        // The rows already posted to the list were rolled back with the rest: read what is there.
        if (m_links->isEditing())
            m_links->cancel();
        m_links->close();
        throw;
    }
    m_links->close();
}

} // namespace registry
