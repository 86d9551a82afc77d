// The choice of a person's risk groups.
#include "registry/Vybgrr.h"

#include "db/DbError.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace registry {

TfmVybgrr::TfmVybgrr(data::TdmS& dm, forms::Ui& ui, QWidget* parent)
    : forms::TfmSingle(parent), m_dm(dm), m_ui(ui), m_groups(dm) {
    setObjectName(QStringLiteral("TfmVybgrr"));
    setWindowTitle(QStringLiteral("Выбор групп риска"));
    auto* layout = new QVBoxLayout(clientPanel());
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(clientPanel());
    m_list->setObjectName(QStringLiteral("CheckList"));
    m_list->setMinimumSize(320, 240);
    layout->addWidget(m_list);

    data::Dataset& p = dm.quPeople();
    // A closed or inserting quPeople is taken as person 0, which save refuses with the
    // unsaved-person message.
    m_person = p.isActive() && p.state() != data::State::Insert ? p.value(QStringLiteral("ID")).toInt() : 0;
    for (const RiskGroupLine& line : m_groups.load(m_person)) {
        auto* item = new QListWidgetItem(line.name, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(line.ticked ? Qt::Checked : Qt::Unchecked);
        // m_codes runs parallel to the list rows: row i's group code is m_codes[i], since done
        // reads the ticks by row index.
        m_codes.append(line.code);
    }
}

bool TfmVybgrr::personReady(data::TdmS& dm, forms::Ui& ui) {
    data::Dataset& p = dm.quPeople();
    // A person counts as saved only when the dataset is open, not inserting, and has an ID above
    // 0.
    if (!p.isActive() || p.state() == data::State::Insert || p.value(QStringLiteral("ID")).toInt() <= 0) {
        ui.message(RiskGroups::unsavedPersonMessage());
        return false;
    }
    return true;
}

// On OK the ticked rows' codes are collected; when guarded reports that the save failed, the
// dialog closes as rejected instead.
void TfmVybgrr::done(int result) {
    if (result == QDialog::Accepted) {
        QList<int> ticked;
        for (int i = 0; i < m_list->count(); ++i)
            if (m_list->item(i)->checkState() == Qt::Checked)
                ticked.append(m_codes.at(i));
        // On failure nothing was written: the person keeps the groups he had.
        if (!m_ui.guarded([&] { m_groups.save(m_person, ticked); }))
            result = QDialog::Rejected;
    }
    // load left quGrr open and save closes it; closing it on every outcome means the next dialog
    // reads the links afresh.
    m_groups.quGrr().close();
    forms::TfmSingle::done(result);
}

} // namespace registry
