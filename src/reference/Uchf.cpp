// The sites "Справочник участков".
#include "reference/Uchf.h"

#include "data/ReferenceRules.h"
#include "forms/GroupGrid.h"
#include "forms/Ui.h"
#include "reference/ItemsCombo.h"

#include <QAction>

using namespace Qt::StringLiterals;

namespace reference {

// Sets up the site list over taUch, a hidden two-value kind selector for the record dialog,
// numbered search and filter captions and the keys for editing and deleting.
TfmUch::TfmUch(data::TdmS& dm, forms::Ui& ui, QWidget* parent) : forms::TfmDBsing(dm, ui, parent) {
    setObjectName(QStringLiteral("TfmUch"));
    setWindowTitle(u"Справочник участков"_s);
    data::Dataset& sites = dm.taUch();
    if (!sites.isActive())
        sites.open();
    setListDataset(sites, {{u"UCH_ID"_s, u"Код участка"_s, 100},
                           {u"UCH_NAME"_s, u"Участок"_s, 240},
                           {u"UCH_PRZNAME"_s, u"Тип участка"_s, 140}});
    setKeyField(u"UCH_ID"_s);
    // The combo writes 1 or 2 into UCH_PRZ; it is hidden in the window itself and handed to the
    // record dialog as that field's editor.
    auto* kind = new ItemsCombo(this);
    kind->setObjectName(u"UCH_PRZEDIT"_s);
    kind->addValue(u"1 - Территориальный"_s, 1);
    kind->addValue(u"2 - Цеховой"_s, 2);
    kind->bind(sites, u"UCH_PRZ"_s);
    kind->hide();
    setRecordFields({forms::RecordField{u"UCH_NAME"_s, 25, u"Участок"_s, false, {}},
                     forms::RecordField{u"UCH_PRZ"_s, 20, u"Признак"_s, false, kind},
                     forms::RecordField{u"UCH_ID"_s, 10, u"Код участка"_s, false, {}}});
    // The & before each digit makes 1 and 2 the keyboard accelerators for search and filter.
    command(QString::fromLatin1(forms::commands::Locate))->setText(u"&1 - Поиск"_s);
    command(QString::fromLatin1(forms::commands::Filter))->setText(u"&2 - Фильтр"_s);
    // Insert, Enter edits, Ctrl+Delete deletes, Esc closes.
    bindKey(Qt::Key_Return, Qt::NoModifier, QString::fromLatin1(forms::commands::Edit));
    bindKey(Qt::Key_Delete, Qt::ControlModifier, QString::fromLatin1(forms::commands::Delete));
    setHandler(QString::fromLatin1(forms::commands::Edit), [this, &sites] {
        if (sites.currentRow() < 0)
            return;
        // Codes of zero or below are refused, site 0 among them; an empty or non-numeric code also
        // reads as 0 through toInt and is refused too.
        if (sites.value(u"UCH_ID"_s).toInt() <= 0) {
            this->ui().error(data::reference::reservedSiteChangeMessage());
            return;
        }
        sites.edit();
        showRecordDialog(u"Изменение записи"_s);
    });
    // The list opens positioned on site 0.
    sites.locate(u"UCH_ID"_s, 0);
    grid().followDataset();
}

void showSites(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    TfmUch window(dm, ui, parent);
    ui.exec(window);
}

} // namespace reference
