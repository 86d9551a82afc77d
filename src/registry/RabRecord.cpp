// The record dialog of the work places.
#include "registry/RabRecord.h"

#include "db/DbError.h"
#include "forms/DbEdit.h"
#include "forms/DbLookupCombo.h"
#include "forms/DbText.h"

#include <QFormLayout>

namespace registry {

TfmRabRecord::TfmRabRecord(data::TdmS& dm, forms::Ui& ui, QWidget* parent)
    : forms::TfmSingle(parent), m_dm(dm), m_ui(ui) {
    setObjectName(QStringLiteral("TfmRabRecord"));
    setWindowTitle(QStringLiteral("Ввод/изменение записи"));
    data::Dataset& d = dm.taMestorab();
    auto* form = new QFormLayout(clientPanel());
    auto* key = new forms::DbText(clientPanel());
    key->setObjectName(QStringLiteral("SPRRAB_IDEDIT"));
    key->bind(d, QStringLiteral("SPRRAB_ID"));
    form->addRow(QStringLiteral("Код"), key);
    m_name = new forms::DbEdit(clientPanel());
    m_name->setObjectName(QStringLiteral("SPRRAB_NAMEEDIT"));
    m_name->setMaxLength(50);
    m_name->bind(d, QStringLiteral("SPRRAB_NAME"));
    m_name->setMinimumWidth(300);
    form->addRow(QStringLiteral("Наименование"), m_name);
    data::Dataset& types = dm.taOrgtype();
    if (!types.isActive())
        types.open();
    auto* type = new forms::DbLookupCombo(clientPanel());
    type->setObjectName(QStringLiteral("ORGTYPE_IDEDIT"));
    type->setLookup(types, QStringLiteral("ORGTYPE_ID"),
                    {{QStringLiteral("ORGTYPE_NAME"), QStringLiteral("Тип учреждения"), 180},
                     {QStringLiteral("ORGTYPE_ID"), QStringLiteral("Код"), 60}});
    type->setClearable(false);
    type->bind(d, QStringLiteral("ORGTYPE_ID"));
    form->addRow(QStringLiteral("Тип организации"), type);
}

void TfmRabRecord::done(int result) {
    data::Dataset& d = m_dm.taMestorab();
    if (result == QDialog::Accepted && d.isEditing()) {
        const QString wrong = m_name->commit();
        if (!wrong.isEmpty()) {
            m_ui.error(wrong);
            return;
        }
        if (!m_ui.guarded([&d] { d.post(); }))
            return;
    } else if (d.isEditing()) {
        d.cancel();
    }
    forms::TfmSingle::done(result);
}

} // namespace registry
