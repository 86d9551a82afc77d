// The names of band and object kinds as the form file writes them.
#include "report/Form.h"

#include <array>
#include <utility>

namespace report {

namespace {

// Both directions of the band name lookup scan this table in order. A band type missing here gets
// an empty name when written, and its name is not recognised when read.
constexpr std::array<std::pair<BandType, const char*>, 7> bandNames{{
    {BandType::ReportTitle, "reportTitle"},
    {BandType::PageHeader, "pageHeader"},
    {BandType::GroupHeader, "groupHeader"},
    {BandType::MasterData, "masterData"},
    {BandType::GroupFooter, "groupFooter"},
    {BandType::Summary, "summary"},
    {BandType::PageFooter, "pageFooter"},
}};

constexpr std::array<std::pair<ObjectKind, const char*>, 5> objectNames{{
    {ObjectKind::Text, "text"},
    {ObjectKind::Line, "line"},
    {ObjectKind::Picture, "picture"},
    {ObjectKind::Chart, "chart"},
    {ObjectKind::CrossTab, "crossTab"},
}};

} // namespace

// Returns the first band of the given type in list order, or null when there is none. Later bands
// of the same type are never reached through this call.
const Band* Form::band(BandType type) const {
    for (const Band& b : bands)
        if (b.type == type)
            return &b;
    return nullptr;
}

QString bandTypeName(BandType type) {
    for (const auto& [t, n] : bandNames)
        if (t == type)
            return QLatin1String(n);
    return {};
}

// Matching is exact and case-sensitive. When nothing matches, `type` is left as it was and false
// is returned, which readBand turns into a fatal read error.
bool bandTypeFromName(const QString& name, BandType& type) {
    for (const auto& [t, n] : bandNames)
        if (name == QLatin1String(n)) {
            type = t;
            return true;
        }
    return false;
}

QString objectKindName(ObjectKind kind) {
    for (const auto& [k, n] : objectNames)
        if (k == kind)
            return QLatin1String(n);
    return {};
}

bool objectKindFromName(const QString& name, ObjectKind& kind) {
    for (const auto& [k, n] : objectNames)
        if (name == QLatin1String(n)) {
            kind = k;
            return true;
        }
    return false;
}

} // namespace report
