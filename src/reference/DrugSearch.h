// The search of the drug register and the linking of the drugs found to a vaccine type.
#pragma once

#include "data/TdmS.h"

#include <QList>
#include <QString>

namespace reference {

// How many characters of a search text count: every one but "%" and spaces.
int significantCharacters(const QString& text);
QString shortSearchMessage();

// Runs the register search for the text as typed; a text with fewer than three significant
// characters is refused (data::Refusal) and the previous result stays.
void searchDrugs(data::TdmS& dm, const QString& text);

// Links each drug to the current vaccine type once (drugs linked already are skipped), then reads
// the links again. Returns how many links were made; nothing is done when the vaccine type's
// links are not open.
int linkDrugs(data::TdmS& dm, const QList<int>& drugIds);

} // namespace reference
