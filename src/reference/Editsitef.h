// The site street dialog "Ввод/корректировка территориального участка": the site, the settlement
// and the street (none: the whole settlement) of a new house row of a site.
#pragma once

#include "forms/TfmRec.h"

class QComboBox;

namespace data {
class TdmS;
}
namespace forms {
class Ui;
class DbLookupCombo;
} // namespace forms

namespace reference {

class SiteStreets;

class TfmEditsite : public forms::TfmRec {
    Q_OBJECT
public:
    // The row being entered is the shared houses' new row; `streets` finishes or cancels it.
    TfmEditsite(data::TdmS& dm, forms::Ui& ui, SiteStreets& streets, QWidget* parent = nullptr);

    forms::DbLookupCombo* siteBox() const { return m_site; }
    QComboBox* settlementBox() const { return m_settlement; }
    forms::DbLookupCombo* streetBox() const { return m_street; }

    // The settlement chosen (by code), as the user picking it: its streets are listed.
    void chooseSettlement(const QString& cityCode);
    QString settlementCode() const;

    // OK posts the row (the street's code, or the settlement's when no street is chosen); a
    // refusal keeps the dialog open. Any other close cancels the row.
    void done(int result) override;

private:
    void fillSettlements();

    data::TdmS& m_dm;
    forms::Ui& m_ui;
    SiteStreets& m_streets;
    forms::DbLookupCombo* m_site;
    QComboBox* m_settlement;
    forms::DbLookupCombo* m_street;
};

} // namespace reference
