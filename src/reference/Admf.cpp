// The administrative-territorial division "Административно-территориальное деление".
#include "reference/Admf.h"

#include "data/ReferenceRules.h"
#include "forms/Ui.h"
#include "reference/Controls.h"

namespace reference {

// The districts form a tree over the dataset's RN_ID key, with PARENT holding the key of the
// district a row belongs to.
TfmAdm::TfmAdm(data::TdmS& dm, forms::Ui& ui, QWidget* parent) : forms::TreeWindow(dm, ui, parent) {
    setObjectName(QStringLiteral("TfmAdm"));
    setWindowTitle(QStringLiteral("Административно-территориальное деление"));
    setTree(dm.taAdm(), QStringLiteral("RN_ID"), QStringLiteral("PARENT"),
            {{QStringLiteral("RN_NAME"), QStringLiteral("Район"), 360},
             {QStringLiteral("RN_ID"), QStringLiteral("Код"), 80}});
    // The key of a new district comes from data::reference::nextTreeKey over the RN_ID column,
    // given firstFreeDistrictKey, and is wrapped in a QVariant for the tree window.
    setKeyRule([](const data::Dataset& d) {
        return QVariant(
            data::reference::nextTreeKey(d, QStringLiteral("RN_ID"), data::reference::firstFreeDistrictKey));
    });
    setTopParent(-1);
    // Only the name is carried over when a record is copied.
    setCopiedFields({QStringLiteral("RN_NAME")});
    setRecordFields({forms::RecordField{QStringLiteral("RN_NAME"), 50, QStringLiteral("Район"), false, {}}});
    // The field name passed to the editor is ignored, so every mode opens the same generic dialog
    // under one caption.
    setRecordEditor([this](const QString&, forms::RecordDialog::Mode mode) {
        return recordDialogTitled(*this, QStringLiteral("Ввод/изменение записи"), mode);
    });
}

void showTerritories(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    TfmAdm window(dm, ui, parent);
    ui.exec(window);
}

} // namespace reference
