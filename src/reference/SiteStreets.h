// The streets and houses of the sites: adding a street (or a whole settlement) to a site, writing
// a street's house numbers through the database's house procedure, and taking a street off a
// site. The list of site streets is re-read after each change and stands on the row changed.
#pragma once

#include "data/TdmS.h"

#include <memory>

namespace reference {

class SiteStreets {
public:
    explicit SiteStreets(data::TdmS& dm);
    ~SiteStreets();

    // The site streets, with the houses of the current one following it.
    void open();
    void close();

    // A new house row for the owner's settlement with no street chosen yet.
    void startStreet(const QString& ownerCityCode);
    // The site dialog's OK: with a street chosen the row takes the street's code, otherwise the
    // settlement's (the site covers the whole settlement). The row is posted and the list stands on
    // the new site and street code. A refusal leaves the row being entered.
    void finishStreet(const QString& settlementCode, const QString& streetCode);
    // The two halves of finishStreet for an editor that posts by itself: the row's street code,
    // then, once posted, the list standing on it.
    void placeStreet(const QString& settlementCode, const QString& streetCode);
    void streetAdded(const QVariant& site, const QVariant& streetCode);
    void cancelStreet();

    // The house numbers of the current site street as one text.
    QString houses() const;
    // Writes a changed house list; an unchanged one calls nothing. Returns whether it was written.
    bool setHouses(const QString& text);
    // Takes the current street off its site (every house row of it).
    void removeStreet();

private:
    void standOn(const QVariant& site, const QVariant& streetCode);

    data::TdmS& m_dm;
    std::unique_ptr<data::Dataset> m_spHouses;
    std::unique_ptr<data::Dataset> m_remove;
};

} // namespace reference
