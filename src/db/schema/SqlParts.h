// Pieces of view text that several views of the registry share, so that a rule (which coder book,
// how an address code is cut, how an infection and its procedure are named together) is written
// once.
#pragma once

// The region and the district or town of a settlement, by position in its 11-character code; a
// code of another length has neither.
#define RODMI_CODE_OF_REGION(col)                                                                            \
    "CASE WHEN length(" col ") = 11 THEN substr(" col ", 1, 2) || '000000000' END"
#define RODMI_CODE_OF_DISTRICT(col) "CASE WHEN length(" col ") = 11 THEN substr(" col ", 1, 8) || '000' END"

// A code-list view: the entries of one coder book, code and name.
#define RODMI_CODE_LIST(book, code, name)                                                                    \
    "SELECT COD_COD AS " code ", NAME_COD AS " name " FROM CODER WHERE SCOD_COD = " book " AND COD_COD > 0"

// The infection of a calendar row `s`: its parent, or the row itself when it is an infection.
#define RODMI_JOIN_INFECTION(s, i)                                                                           \
    " LEFT JOIN S_INF " i " ON " i ".INF_ID = CASE WHEN " s ".PARENT = -1 THEN " s ".INF_ID ELSE " s         \
    ".PARENT END"

// "Инфекция/прививка": the infection and the procedure in one text; an infection alone by itself.
#define RODMI_INFNAME(s, i)                                                                                  \
    "CAST(CASE WHEN " s ".PARENT = -1 OR " i ".NAME IS NULL THEN " s ".NAME ELSE " i ".NAME || '/' || " s    \
    ".NAME END AS VARCHAR(81))"

// The infection (a row with PARENT -1, not the placeholder 0) whose code is `cod`.
#define RODMI_JOIN_INFECTION_BY_CODE(i, cod)                                                                 \
    " LEFT JOIN S_INF " i " ON " i ".PARENT = -1 AND " i ".INF_ID <> 0 AND " i ".COD = " cod

// The address of a person `p` as one line: "г. Челябинск, ул. Ленина, д.5а, кв.12", the missing
// parts left out; `c` is his settlement (CITY) and `s` his street (STREET), joined by those names.
#define RODMI_PERSON_ADDRESS                                                                                 \
    "CAST(LTRIM(COALESCE(' ' || c.CITY_SOCR, '') || COALESCE(' ' || c.CITY_NAME, '')"                        \
    " || CASE WHEN s.STREET_NAME IS NULL THEN '' ELSE ', ' || COALESCE(s.STREET_SOCR || ' ', '')"            \
    " || s.STREET_NAME END"                                                                                  \
    " || CASE WHEN p.HOUSE IS NULL OR p.HOUSE = 0 THEN ''"                                                   \
    " ELSE ', д.' || CAST(p.HOUSE AS VARCHAR(10)) || COALESCE(p.IND_HOUSE, '') END"                         \
    " || CASE WHEN p.ROOM IS NULL OR p.ROOM = 0 THEN ''"                                                     \
    " ELSE ', кв.' || CAST(p.ROOM AS VARCHAR(10)) || COALESCE(p.IND_ROOM, '') END,"                        \
    " ', ') AS VARCHAR(200))"
