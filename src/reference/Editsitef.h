// The site street dialog "Ввод/корректировка территориального участка": the site, the settlement
// and the street (none: the whole settlement) of a new house row of a site.
#pragma once

#include "forms/TfmRec.h"

class QComboBox;

namespace data {
class TdmS;
}
namespace forms {
class DbLookupCombo;
}

namespace reference {

class SiteStreets;

class TfmEditsite : public forms::TfmRec {
    Q_OBJECT
public:
    // The row being entered is the shared houses' new row; OK posts it (the street's code, or the
    // settlement's when no street is chosen) and the site streets stand on it; a refusal keeps the
    // dialog open; any other close cancels the row.
    TfmEditsite(data::TdmS& dm, forms::Ui& ui, SiteStreets& streets, QWidget* parent = nullptr);

    forms::DbLookupCombo* siteBox() const;
    QComboBox* settlementBox() const { return m_settlement; }
    forms::DbLookupCombo* streetBox() const;

    // The settlement chosen (by code), as the user picking it: its streets are listed.
    void chooseSettlement(const QString& cityCode);
    QString settlementCode() const;

protected:
    bool checkRecord() override;
    void recordSaved() override;

private:
    void fillSettlements();

    data::TdmS& m_dm;
    SiteStreets& m_streets;
    QComboBox* m_settlement;
    QVariant m_site, m_streetCode;
};

} // namespace reference
