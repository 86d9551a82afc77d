// Dates as people type and read them: dd.MM.yyyy, with two-digit years read as 1950 to 2049.
#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace forms {

inline constexpr int twoDigitYearBase = 1950;

// Reads "15.09.2006", "15.09.06", "1.9.6", "150906" or "15092006". An empty text (or the bare
// mask "  .  .    ") reads as a null date; a text that is no date reads as nothing.
std::optional<QDate> parseDateText(const QString& text);
// "dd.MM.yyyy", empty for a null date.
QString dateText(const QDate& date);

} // namespace forms
