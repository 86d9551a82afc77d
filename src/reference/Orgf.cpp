// The organizations and institutions "Организации/Учреждения".
#include "reference/Orgf.h"

#include "forms/GroupGrid.h"
#include "forms/Ui.h"
#include "reference/Controls.h"

namespace reference {

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}

forms::RecordField entry(const char* field, int width, const char* caption, QWidget* control = nullptr,
                         bool readOnly = false) {
    return forms::RecordField{s(field), width, s(caption), readOnly, control};
}
} // namespace

TfmOrg::TfmOrg(data::TdmS& dm, forms::Ui& ui, QWidget* parent) : forms::TfmDBsingleDev(dm, ui, parent) {
    setObjectName(QStringLiteral("TfmOrg"));
    setWindowTitle(s("Организации/Учреждения"));
    data::Dataset& org = dm.taOrg();
    if (!org.isActive())
        org.open();
    setListDataset(org, {{s("ORG_NAME"), s("Краткое наименование"), 260},
                         {s("ORG_FULLNAME"), s("Полное наименование"), 420},
                         {s("ORGTYPE_NAME"), s("Тип организации"), 200},
                         {s("RN_NAME"), s("Район"), 200}});
    setKeyField(s("ORG_ID"));
    grid().groupBy({s("ORGTYPE_NAME"), s("RN_NAME")});
    grid().setColumnVisible(s("ORGTYPE_NAME"), false);
    grid().setColumnVisible(s("RN_NAME"), false);
    grid().sortBy(s("ORG_NAME"));
    setRecordFields({
        entry("ORG_ID", 10, "Код", nullptr, true),
        entry("ORGTYPE_ID", 40, "Код типа организации",
              lookupOf(org, s("ORGTYPE_ID"), dm.taOrgtype(), s("ORGTYPE_ID"),
                       {{s("ORGTYPE_NAME"), s("Тип учреждения"), 260}, {s("ORGTYPE_ID"), s("Код"), 60}}, true,
                       this)),
        entry("RN_ID", 40, "Код района",
              lookupOf(org, s("RN_ID"), dm.taAdm(), s("RN_ID"),
                       {{s("RN_NAME"), s("Район"), 260}, {s("RN_ID"), s("Код"), 60}}, true, this)),
        entry("ORG_NAME", 35, "Краткое наименование", upperEditOf(org, s("ORG_NAME"), this)),
        entry("ORG_FULLNAME", 50, "Полное наименование"),
        entry("AGE", 10, "Детск.", checkOf(org, s("AGE"), QString(), this)),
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
        if (org.currentRow() < 0)
            return;
        org.edit();
        showRecordDialog(recordCaption());
    });
    addChooseCommand(s("Выбор организации"), {});
}

void TfmOrg::chooseFor(const QVariant& current, std::function<void(const QVariant& orgId)> write) {
    data::Dataset& org = dm().taOrg();
    if (current.isValid() && !current.isNull())
        org.locate(s("ORG_ID"), current);
    grid().followDataset();
    addChooseCommand(s("Выбор организации"), [&org, write] { write(org.value(QStringLiteral("ORG_ID"))); });
    enableChoose();
}

void showOrganizations(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    TfmOrg window(dm, ui, parent);
    ui.exec(window);
}

void chooseOrganization(data::TdmS& dm, forms::Ui& ui, const QVariant& current,
                        std::function<void(const QVariant& orgId)> write, QWidget* parent) {
    TfmOrg window(dm, ui, parent);
    window.chooseFor(current, std::move(write));
    ui.exec(window);
}

} // namespace reference
