// The organizations and institutions "Организации/Учреждения".
#include "reference/Orgf.h"

#include "forms/GroupGrid.h"
#include "forms/Ui.h"
#include "reference/Controls.h"

using namespace Qt::StringLiterals;

namespace reference {

namespace {
// Builds one record-dialog field from UTF-8 literals. By default the field has no control and is
// editable.
forms::RecordField entry(const char* field, int width, const char* caption, QWidget* control = nullptr,
                         bool readOnly = false) {
    return forms::RecordField{QString::fromUtf8(field), width, QString::fromUtf8(caption), readOnly, control};
}
} // namespace

TfmOrg::TfmOrg(data::TdmS& dm, forms::Ui& ui, QWidget* parent) : forms::TfmDBsingleDev(dm, ui, parent) {
    setObjectName(QStringLiteral("TfmOrg"));
    setWindowTitle(u"Организации/Учреждения"_s);
    data::Dataset& org = dm.taOrg();
    // The organizations are opened only when inactive, so a dataset already open elsewhere is not
    // read again.
    if (!org.isActive())
        org.open();
    setListDataset(org, {{u"ORG_NAME"_s, u"Краткое наименование"_s, 260},
                         {u"ORG_FULLNAME"_s, u"Полное наименование"_s, 420},
                         {u"ORGTYPE_NAME"_s, u"Тип организации"_s, 200},
                         {u"RN_NAME"_s, u"Район"_s, 200}});
    setKeyField(u"ORG_ID"_s);
    // The list is grouped by type, then district, and both grouping columns are hidden from the
    // rows.
    grid().groupBy({u"ORGTYPE_NAME"_s, u"RN_NAME"_s});
    grid().setColumnVisible(u"ORGTYPE_NAME"_s, false);
    grid().setColumnVisible(u"RN_NAME"_s, false);
    grid().sortBy(u"ORG_NAME"_s);
    // The key is read-only. Type and district are chosen through lookups that show a name with its
    // code, and the short name goes through upperEditOf.
    setRecordFields({
        entry("ORG_ID", 10, "Код", nullptr, true),
        entry("ORGTYPE_ID", 40, "Код типа организации",
              lookupOf(org, u"ORGTYPE_ID"_s, dm.taOrgtype(), u"ORGTYPE_ID"_s,
                       {{u"ORGTYPE_NAME"_s, u"Тип учреждения"_s, 260}, {u"ORGTYPE_ID"_s, u"Код"_s, 60}}, true,
                       this)),
        entry("RN_ID", 40, "Код района",
              lookupOf(org, u"RN_ID"_s, dm.taAdm(), u"RN_ID"_s,
                       {{u"RN_NAME"_s, u"Район"_s, 260}, {u"RN_ID"_s, u"Код"_s, 60}}, true, this)),
        entry("ORG_NAME", 35, "Краткое наименование", upperEditOf(org, u"ORG_NAME"_s, this)),
        entry("ORG_FULLNAME", 50, "Полное наименование"),
        entry("AGE", 10, "Детск.", checkOf(org, u"AGE"_s, QString(), this)),
        entry("FIO", 40, "Ф.И.О. руководителя"),
        entry("ADRESS", 50, "Адрес"),
        entry("PHONE", 15, "Телефон"),
        entry("FAX", 15, "Факс"),
        entry("INN", 15, "ИНН"),
        entry("OGRN", 15, "ОГРН"),
        entry("KPP", 15, "КПП"),
        entry("OKVED", 8, "Код по ОКВЭД"),
        entry("OKPO", 8, "Код по ОКПО"),
        entry("OKONX", 10, "Код по ОКОНХ"),
        entry("OKATO", 11, "Код по ОКАТО"),
        entry("OKOGU", 5, "Код по ОКОГУ"),
    });
    // The new organization starts in the group the user stands in (the shared data module carries
    // its type and district); both commands open the organization's own dialog.
    setHandler(QString::fromLatin1(forms::commands::Insert), [this, &org] {
        org.insert();
        showRecordDialog(recordCaption());
    });
    setHandler(QString::fromLatin1(forms::commands::Edit), [this, &org] {
        // Edit does nothing when the list has no current row.
        if (org.currentRow() < 0)
            return;
        org.edit();
        showRecordDialog(recordCaption());
    });
    // The choose command is registered here with an empty action; chooseFor registers it again
    // with one that writes the key.
    addChooseCommand(u"Выбор организации"_s, {});
}

void TfmOrg::chooseFor(const QVariant& current, std::function<void(const QVariant& orgId)> write) {
    data::Dataset& org = dm().taOrg();
    // An invalid or null key leaves the list where it already stands.
    if (current.isValid() && !current.isNull())
        org.locate(u"ORG_ID"_s, current);
    // The grid follows the dataset, so it shows the row that locate found.
    grid().followDataset();
    // ORG_ID is read when the user chooses, so write gets the row current at that moment, not at
    // this call.
    addChooseCommand(u"Выбор организации"_s, [&org, write] { write(org.value(QStringLiteral("ORG_ID"))); });
    enableChoose();
}

void showOrganizations(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    // The window lives on the stack; ui.exec runs it, and it is destroyed once exec returns.
    TfmOrg window(dm, ui, parent);
    ui.exec(window);
}

void chooseOrganization(data::TdmS& dm, forms::Ui& ui, const QVariant& current,
                        std::function<void(const QVariant& orgId)> write, QWidget* parent) {
    TfmOrg window(dm, ui, parent);
    // chooseFor must run before exec so the choose action is in place while the window is shown.
    window.chooseFor(current, std::move(write));
    ui.exec(window);
}

} // namespace reference
