#include "db/refdata/ReferenceData.h"

#include "db/refdata/Rows.h"
#include "db/refdata/Themes.h"

namespace db::refdata {

void load(Connection& c) {
    loadCoder(c);
    loadCalendar(c);
    loadAddresses(c);
    loadTerritories(c);
    loadSites(c);
    loadRecordLists(c);
    loadVaccines(c);

    // Rows above carry their own keys where other rows refer to them; a server's identity
    // sequences must continue after them so that the next row the program inserts gets a new key.
    syncIdentities(c, {{"CODER", "COD_ID"},
                       {"SPRORG", "ORG_ID"},
                       {"UCH_ALL", "IDS"},
                       {"S_SER", "SER_CODE"},
                       {"S_VOZR", "COD_COD"},
                       {"SPRGR", "CODE"},
                       {"IN_SOV", "IDS"}});
}

} // namespace db::refdata
