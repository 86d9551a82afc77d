// The filter of the patient list "Выбор условий фильтра": 22 conditions ticked in a check list,
// each with its value, joined by AND into the list's statement over the persons, their
// vaccinations in a period and their exemptions at its end. Typed numbers are checked and bound;
// a wrong entry is named and the dialog stays open with the list untouched.
#pragma once

#include "data/TdmS.h"
#include "forms/TfmSingle.h"
#include "forms/Ui.h"
#include "registry/AddressCascade.h"
#include "registry/FilterStatement.h"

#include <QList>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QListWidget;

namespace forms {
class DbLookupCombo;
}

namespace registry {

class TfmDfiltr : public forms::TfmSingle {
    Q_OBJECT
public:
    TfmDfiltr(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);

    QListWidget* checkList() const { return m_clb; }
    void tick(FilterItem item, bool on);
    bool ticked(FilterItem item) const;
    // The conditions as the dialog holds them now.
    FilterConditions conditions() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void enableControls();
    QWidget* field(const QString& name) const;

    data::TdmS& m_dm;
    forms::Ui& m_ui;
    AddressCascade m_cascade;
    QListWidget* m_clb;
    QDateEdit *m_d1, *m_d2, *m_onDate;
    QCheckBox *m_perep, *m_epid, *m_np, *m_ekstr;
    QLineEdit* m_age[6];
    QLineEdit *m_sites, *m_houses;
    forms::DbLookupCombo *m_sex, *m_rab, *m_pgr, *m_vobs, *m_lpu, *m_obl, *m_rn, *m_nasp, *m_street,
        *m_status, *m_orgtype, *m_inf, *m_vinf, *m_gr, *m_totv, *m_otv, *m_inf1;
    QList<QList<QWidget*>> m_enables; // the value controls of each item
};

} // namespace registry
