// The sites "Справочник участков".
#include "reference/Uchf.h"

#include "data/ReferenceRules.h"
#include "forms/GroupGrid.h"
#include "forms/Ui.h"
#include "reference/ItemsCombo.h"

#include <QAction>

namespace reference {

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}
} // namespace

TfmUch::TfmUch(data::TdmS& dm, forms::Ui& ui, QWidget* parent) : forms::TfmDBsing(dm, ui, parent) {
    setObjectName(QStringLiteral("TfmUch"));
    setWindowTitle(s("Справочник участков"));
    data::Dataset& sites = dm.taUch();
    if (!sites.isActive())
        sites.open();
    setListDataset(sites, {{s("UCH_ID"), s("Код участка"), 100},
                           {s("UCH_NAME"), s("Участок"), 240},
                           {s("UCH_PRZNAME"), s("Тип участка"), 140}});
    setKeyField(s("UCH_ID"));
    auto* kind = new ItemsCombo(this);
    kind->setObjectName(s("UCH_PRZEDIT"));
    kind->addValue(s("1 - Территориальный"), 1);
    kind->addValue(s("2 - Цеховой"), 2);
    kind->bind(sites, s("UCH_PRZ"));
    kind->hide();
    setRecordFields({forms::RecordField{s("UCH_NAME"), 25, s("Участок"), false, {}},
                     forms::RecordField{s("UCH_PRZ"), 20, s("Признак"), false, kind},
                     forms::RecordField{s("UCH_ID"), 10, s("Код участка"), false, {}}});
    command(QString::fromLatin1(forms::commands::Locate))->setText(s("&1 - Поиск"));
    command(QString::fromLatin1(forms::commands::Filter))->setText(s("&2 - Фильтр"));
    // Insert, Enter edits, Ctrl+Delete deletes, Esc closes.
    bindKey(Qt::Key_Return, Qt::NoModifier, QString::fromLatin1(forms::commands::Edit));
    bindKey(Qt::Key_Delete, Qt::ControlModifier, QString::fromLatin1(forms::commands::Delete));
    setHandler(QString::fromLatin1(forms::commands::Edit), [this, &sites] {
        if (sites.currentRow() < 0)
            return;
        if (sites.value(s("UCH_ID")).toInt() <= 0) {
            this->ui().error(data::reference::reservedSiteChangeMessage());
            return;
        }
        sites.edit();
        showRecordDialog(s("Изменение записи"));
    });
    sites.locate(s("UCH_ID"), 0);
    grid().followDataset();
}

void showSites(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    TfmUch window(dm, ui, parent);
    ui.exec(window);
}

} // namespace reference
