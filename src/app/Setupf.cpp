/*
 * Edits the single owner record of taSetup. It covers the organization code (picked from the
 * organizations list, never typed), the organization's columns, and the district and settlement
 * chosen from two code lists. Each showing reopens the setup record, reloads the districts and the
 * settlements of the owner's district, and puts the record into edit. checkRecord refuses a record
 * without an organization and notes the city code and organization id, which recordSaved copies
 * into the run values.
 */
#include "app/Setupf.h"

#include "data/TdmS.h"
#include "forms/ChooserDialog.h"
#include "forms/DbEdit.h"
#include "forms/DbLookupCombo.h"
#include "forms/DbText.h"
#include "forms/Ui.h"
#include "reference/Orgf.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace app {

namespace {

const QString codeCity = QStringLiteral("CODECITY");
const QString orgIdField = QStringLiteral("ORG_ID");

// The organization's columns the owner record shows and edits, in the dialog's order.
const struct {
    const char* field;
    const char* label;
} ownerFields[] = {
    {"ORG_NAME", "Краткое наименование ЛПУ"},
    {"ORG_FULLNAME", "Полное наименование ЛПУ"},
    {"INN", "ИНН"},
    {"ADRESS", "Адрес"},
    {"FIO", "Ф.И.О. руководителя"},
    {"KPP", "КПП"},
    {"OGRN", "ОГРН"},
    {"OKATO", "ОКАТО"},
    {"OKVED", "ОКВЭД"},
    {"OKOGU", "ОКОГУ"},
    {"OKPO", "ОКПО"},
};

} // namespace

TfmSetup::TfmSetup(data::TdmS& dm, forms::Ui& ui, QWidget* parent)
    : forms::TfmRec(dm.taSetup(), ui, parent), m_dm(dm), m_ui(ui) {
    setObjectName(QStringLiteral("TfmSetup"));
    setWindowTitle(u"Настройки программы"_s);
    data::Dataset& setup = m_dm.taSetup();

    // The organization's code is never typed: it comes from the organizations list.
    m_orgId = new forms::DbText(clientPanel());
    m_orgId->bind(setup, orgIdField);
    m_orgId->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_orgId->setMinimumWidth(80);
    // StrongFocus lets the code text take the focus, which showEvent gives it on each showing.
    m_orgId->setFocusPolicy(Qt::StrongFocus);
    forms::nameControl(m_orgId, QStringLiteral("ORG_IDEDIT"), u"Код ЛПУ"_s);
    addControl(m_orgId, m_orgId);
    m_orgButton = new QToolButton(clientPanel());
    m_orgButton->setObjectName(QStringLiteral("OrgBtn"));
    m_orgButton->setText(QStringLiteral("..."));
    m_orgButton->setToolTip(u"Выбор в справочнике"_s);
    m_orgButton->setAccessibleName(u"Выбор в справочнике"_s);
    connect(m_orgButton, &QToolButton::clicked, this, &TfmSetup::pickOrganization);
    auto* orgRow = new QHBoxLayout;
    orgRow->addWidget(m_orgId);
    orgRow->addWidget(m_orgButton);
    orgRow->addStretch();
    auto* orgLabel = new QLabel(u"Код ЛПУ"_s, clientPanel());
    // The label's mnemonic goes to the chooser button, since the code itself cannot be typed.
    orgLabel->setBuddy(m_orgButton);
    form()->addRow(orgLabel, orgRow);

    forms::FieldSpecs owner;
    // Each listed column becomes a text field 40 wide, in the table's order.
    for (const auto& f : ownerFields)
        owner.append({.field = QLatin1String(f.field),
                      .kind = forms::FieldSpec::Kind::Text,
                      .caption = QString::fromUtf8(f.label),
                      .width = 40});
    addFields(owner);

    // The address lists count their widths in characters.
    const int ch = fontMetrics().averageCharWidth();
    // Each box lists name, abbreviation and code columns, with widths in average characters plus 8
    // pixels; e.g. with an average width of 7, the name column is 40*7+8 = 288 pixels.
    auto chooser = [&](const QString& name, const QString& label, const QString& title, data::Dataset& list,
                       const QString& nameCaption, const QString& codeCaption) {
        auto* box = new forms::DbLookupCombo(clientPanel());
        box->setLookup(list, QStringLiteral("CITY_CODE"),
                       {{QStringLiteral("CITY_NAME"), nameCaption, 40 * ch + 8},
                        {QStringLiteral("CITY_SOCR"), QStringLiteral(" "), 10 * ch + 8},
                        {QStringLiteral("CITY_CODE"), codeCaption, 11 * ch + 8}});
        // A code once chosen can only be replaced by another: no key clears it.
        box->setClearable(false);
        box->setToolTip(title);
        box->setAccessibleDescription(title);
        forms::nameControl(box, name, label);
        addRow(label, box);
        return box;
    };
    m_district = chooser(QStringLiteral("RNEDIT"), u"Район"_s, u"Выберите район"_s, m_dm.quRn(), u"Район"_s,
                         u"Код района"_s);
    m_settlement = chooser(QStringLiteral("CODECITYEDIT"), u"Нас.пункт"_s, u"Выберите населенный пункт"_s,
                           m_dm.quNasp(), u"Населенный пункт"_s, u"Код"_s);

    // Choosing a district only reloads the settlements; the setup record gets a code only when a
    // settlement is chosen.
    connect(m_district, &forms::DbLookupCombo::chosen, this,
            [this] { districtChosen(m_district->key().toString()); });
    connect(m_settlement, &forms::DbLookupCombo::chosen, this,
            [this] { m_dm.taSetup().setValue(codeCity, m_settlement->key()); });
}

TfmSetup::~TfmSetup() = default;

void TfmSetup::showEvent(QShowEvent* event) {
    forms::TfmRec::showEvent(event);
    m_ui.guarded([this] { prepare(); });
    m_orgId->setFocus();
}

// Every showing starts from the record as stored: the region's districts, the owner's own
// district and settlements, and the record in edit.
void TfmSetup::prepare() {
    data::Dataset& setup = m_dm.taSetup();
    if (!setup.isActive())
        setup.open();
    const QString city = setup.value(codeCity).toString();

    data::Dataset& districts = m_dm.quRn();
    districts.close();
    // The districts are reloaded on every showing with the parameter S fixed to 74, whatever the
    // stored city code.
    districts.setParam(QStringLiteral("S"), QStringLiteral("74"));
    districts.open();
    // The district key is the first 8 characters of the city code with 000 appended; e.g. a code
    // starting with 12345678 selects 12345678000.
    m_district->setKey(city.left(8) + QStringLiteral("000"));

    data::Dataset& settlements = m_dm.quNasp();
    // Settlements are reopened only when closed or loaded for another district, keyed by the first
    // 8 characters of the city code.
    if (!settlements.isActive() || settlements.param(QStringLiteral("S")).toString() != city.left(8)) {
        settlements.close();
        settlements.setParam(QStringLiteral("S"), city.left(8));
        settlements.open();
    }
    m_settlement->setKey(city);
    startEdit();
}

void TfmSetup::startEdit() {
    data::Dataset& setup = m_dm.taSetup();
    // Returns at once while the record is in edit, so values already typed are kept.
    if (setup.isEditing())
        return;
    // No owner yet: confirming the dialog makes the record.
    if (setup.isEmpty())
        setup.append();
    else
        setup.edit();
}

void TfmSetup::districtChosen(const QString& code) {
    data::Dataset& settlements = m_dm.quNasp();
    settlements.close();
    settlements.setParam(QStringLiteral("S"), code.left(8));
    settlements.open();
    // After the list changes, the settlement box is set back to the stored city code.
    m_settlement->setKey(m_dm.taSetup().value(codeCity).toString());
}

void TfmSetup::pickOrganization() {
    // When m_orgChooser is set, it is called with this dialog instead of opening the organizations
    // window.
    if (m_orgChooser) {
        m_orgChooser(*this);
        return;
    }
    // The organizations window in its selection mode: its "Выбор организации" writes the choice.
    reference::chooseOrganization(
        m_dm, m_ui, m_dm.taSetup().value(orgIdField), [this](const QVariant& id) { chooseOrganization(id); },
        this);
}

void TfmSetup::chooseOrganization(const QVariant& orgId) {
    data::Dataset& setup = m_dm.taSetup();
    startEdit();
    setup.setValue(orgIdField, orgId);
    // The choice is posted at once, together with anything typed before it; the table is then
    // reopened and edit restarted, so the record in edit shows the stored row.
    setup.post();
    setup.close();
    setup.open();
    startEdit();
}

bool TfmSetup::checkRecord() {
    data::Dataset& setup = m_dm.taSetup();
    // The owner's columns live in its organization's own row: without one they could not be kept.
    if (setup.value(orgIdField).isNull()) {
        m_ui.error(u"Выберите ЛПУ в справочнике (кнопка рядом с полем «Код ЛПУ»)."_s);
        m_orgButton->setFocus();
        return false;
    }
    // The values are noted while the record still holds them; recordSaved copies them into the run
    // values.
    m_savedCity = setup.value(codeCity).toString();
    m_savedOrg = setup.value(orgIdField).toInt();
    return true;
}

void TfmSetup::recordSaved() {
    data::RunValues& run = m_dm.run();
    run.OwnerCityCode = m_savedCity;
    run.OwnerOrgId = m_savedOrg;
}

} // namespace app
