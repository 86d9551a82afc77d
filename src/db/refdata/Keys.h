// Keys that one group of reference rows gives and another refers to: the nosologies of the
// calendar, the coder's book numbers and codes that other tables carry.
#pragma once

namespace db::refdata {

// Nosologies of the calendar: each row's INF_ID equals its code (COD), and the procedures of a
// nosology are numbered nosology * 100 + their own code.
namespace inf {
inline constexpr int Tuberculosis = 1;
inline constexpr int HepatitisB = 2;
inline constexpr int Diphtheria = 3;
inline constexpr int Pertussis = 4;
inline constexpr int Tetanus = 5;
inline constexpr int Polio = 6;
inline constexpr int Measles = 7;
inline constexpr int Rubella = 8;
inline constexpr int Mumps = 9;
inline constexpr int Hib = 10;
inline constexpr int Pneumococcal = 11;
inline constexpr int Influenza = 12;
inline constexpr int Mantoux = 20;
inline constexpr int Diaskintest = 21;

constexpr int procedure(int nosology, int code) {
    return nosology * 100 + code;
}
} // namespace inf

// Risk groups (book of risk groups) named by the calendar's conditions.
namespace risk {
inline constexpr int HepatitisBMother = 1;
inline constexpr int Hib = 2;
} // namespace risk

// Kinds of serology investigation (book of investigation kinds).
namespace issl {
inline constexpr int Rpga = 1;
inline constexpr int Ria = 2;
inline constexpr int Ifa = 3;
inline constexpr int Rn = 4;
inline constexpr int Rtga = 5;
} // namespace issl

// Organization types (book of organization types).
namespace orgtype {
inline constexpr int Polyclinic = 1;
inline constexpr int Hospital = 2;
inline constexpr int Kindergarten = 3;
inline constexpr int School = 4;
inline constexpr int College = 5;
inline constexpr int University = 6;
inline constexpr int Enterprise = 7;
inline constexpr int Office = 8;
inline constexpr int Insurer = 9;
inline constexpr int Boarding = 10;
inline constexpr int Orphanage = 11;
} // namespace orgtype

} // namespace db::refdata
