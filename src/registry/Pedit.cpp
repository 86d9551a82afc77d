// The person editor "Ввод/корректировка личных данных".
#include "registry/Pedit.h"

#include <QVBoxLayout>

namespace registry {

TfmPedit::TfmPedit(data::TdmS& dm, forms::Ui& ui, QWidget* parent)
    : forms::TfmSingle(parent), m_dm(dm), m_ui(ui) {
    setObjectName(QStringLiteral("TfmPedit"));
    setWindowTitle(QStringLiteral("Ввод/корректировка личных данных"));
    auto* layout = new QVBoxLayout(clientPanel());
    layout->setContentsMargins(0, 0, 0, 0);
    m_fields = new PersonFields(dm, ui, true, clientPanel());
    layout->addWidget(m_fields);
    if (dm.quPeople().state() == data::State::Edit)
        m_fields->setUpCascade();
}

void TfmPedit::done(int result) {
    data::Dataset& p = m_dm.quPeople();
    if (result == QDialog::Accepted && p.isEditing()) {
        const QString wrong = m_fields->commit();
        if (!wrong.isEmpty()) {
            m_ui.error(wrong);
            return;
        }
        // A new person who seems registered already: the registered one may be corrected instead.
        const std::optional<int> instead = registeredInstead(p, m_ui);
        if (!instead)
            return;
        if (*instead > 0) {
            if (!m_ui.guarded([&] {
                    m_dm.loadPerson(*instead);
                    p.edit();
                }))
                return;
            m_fields->setUpCascade();
            return; // the registered person's card stays open for correction
        }
        // On failure the card stays open with what was typed, so nothing is lost.
        if (!m_ui.guarded([&p] { p.post(); }))
            return;
    } else if (p.isEditing()) {
        p.cancel();
    }
    forms::TfmSingle::done(result);
}

} // namespace registry
