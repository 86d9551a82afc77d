// The reasons for not being vaccinated "Причины непривитости".
#include "reference/Otvf.h"

#include "data/ReferenceRules.h"
#include "forms/Ui.h"
#include "reference/Controls.h"

#include <QAction>

namespace reference {

TfmOtv::TfmOtv(data::TdmS& dm, forms::Ui& ui, QWidget* parent) : forms::TreeWindow(dm, ui, parent) {
    setObjectName(QStringLiteral("TfmOtv"));
    setWindowTitle(QStringLiteral("Причины непривитости"));
    data::Dataset& reasons = dm.taOtv();
    // OTV_CODE is the node key and OTV_PARENT holds the parent's code; together they build the
    // tree.
    setTree(reasons, QStringLiteral("OTV_CODE"), QStringLiteral("OTV_PARENT"),
            {{QStringLiteral("OTV_NAME"), QStringLiteral("Причина непривитости (заболевание)"), 380},
             {QStringLiteral("OTV_CODE"), QStringLiteral("Код"), 80}});
    setKeyRule(nextNumber(QStringLiteral("OTV_CODE")));
    setTopParent(-1);
    setCopiedFields({QStringLiteral("OTV_NAME")});
    // The insert-under command is renamed for this tree's subgroups and reports.
    command(QString::fromLatin1(forms::commands::InsertSub))
        ->setText(QStringLiteral("Новая подгруппа или отчет"));
    // The code is shown read-only in the dialog; only the reason's name is edited, through
    // upperEditOf.
    setRecordFields(
        {forms::RecordField{QStringLiteral("OTV_CODE"), 10, QStringLiteral("Код"), true, {}},
         forms::RecordField{QStringLiteral("OTV_NAME"), 40, QStringLiteral("Причина непривитости"), false,
                            upperEditOf(reasons, QStringLiteral("OTV_NAME"), this)}});
    // Every record dialog here gets the same title whatever its mode; the caption argument is
    // ignored.
    setRecordEditor([this](const QString&, forms::RecordDialog::Mode mode) {
        return recordDialogTitled(*this, QStringLiteral("Ввод/изменение записи"), mode);
    });
}

void showReasons(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    // A stack window run by ui.exec and destroyed when it returns.
    TfmOtv window(dm, ui, parent);
    ui.exec(window);
}

} // namespace reference
