// The address cascade over the shared address lookups: region narrows the districts, district
// the towns, town the streets. The lookups are shared by every window of the session, so a list
// is re-read by the set-up for a person only when its parameter changes.
#pragma once

#include "data/TdmS.h"

#include <QString>

namespace registry {

class AddressCascade {
public:
    explicit AddressCascade(data::TdmS& module) : m_module(module) {}

    // A choice closes a selector: the next list is re-read, changed or not.
    void regionChosen(const QString& regionCode);
    void districtChosen(const QString& districtCode);
    void townChosen(const QString& townCode);

    // The lists a person of this town is corrected with.
    void setUpFor(const QString& townCode);

    static QString regionOf(const QString& townCode) {
        return townCode.left(2) + QStringLiteral("000000000");
    }
    static QString districtOf(const QString& townCode) { return townCode.left(8) + QStringLiteral("000"); }

private:
    static void reread(data::Dataset& d, const QString& s);
    static void rereadIfChanged(data::Dataset& d, const QString& s);
    data::TdmS& m_module;
};

} // namespace registry
