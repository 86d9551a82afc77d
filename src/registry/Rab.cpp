// The work places "Учреждения/организации".
#include "registry/Rab.h"

#include "registry/RabRecord.h"

namespace registry {

TfmRab::TfmRab(data::TdmS& dm, forms::Ui& ui, QWidget* parent) : forms::TreeWindow(dm, ui, parent) {
    setObjectName(QStringLiteral("TfmRab"));
    setWindowTitle(QStringLiteral("Учреждения/организации"));
    // The tree is keyed by SPRRAB_ID, and PARENT holds the parent's key; each column is given as
    // field, caption and width.
    setTree(dm.taMestorab(), QStringLiteral("SPRRAB_ID"), QStringLiteral("PARENT"),
            {{QStringLiteral("SPRRAB_NAME"), QStringLiteral("Наименование/подразделение"), 320},
             {QStringLiteral("ORGTYPE_NAME"), QStringLiteral("Тип"), 100},
             {QStringLiteral("SPRRAB_ID"), QStringLiteral("Код"), 60}});
    setKeyRule(nextNumber(QStringLiteral("SPRRAB_ID")));
    // Nodes at the top of the tree carry PARENT -1.
    setTopParent(-1);
    // A new subgroup takes ORGTYPE_ID from the row it is created under.
    setInheritedFields({QStringLiteral("ORGTYPE_ID")});
    setCopiedFields({QStringLiteral("SPRRAB_NAME"), QStringLiteral("ORGTYPE_ID")});
    // The key and mode arguments are ignored: the dialog edits taMestorab's current row, and its
    // exec result is returned to the tree.
    setRecordEditor([this](const QString&, forms::RecordDialog::Mode) {
        TfmRabRecord record(this->dm(), this->ui(), this);
        return this->ui().exec(record);
    });
}

// The window lives on the stack, so it is released once exec returns.
void showWorkPlaces(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    TfmRab window(dm, ui, parent);
    ui.exec(window);
}

} // namespace registry
