// The streets and houses of the sites "Улицы, дома территориальных участков": a street (or a whole
// settlement) added to a site, its house numbers edited, a street taken off a site.
#pragma once

#include "forms/TfmDBsingleDev.h"
#include "reference/SiteStreets.h"

namespace reference {

class TfmUchs : public forms::TfmDBsingleDev {
    Q_OBJECT
public:
    TfmUchs(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);
    ~TfmUchs() override;

    void addStreet();
    void editHouses();
    void removeStreet();

private:
    bool gridHasFocus() const;
    SiteStreets m_streets;
};

void showSiteStreets(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);

} // namespace reference
