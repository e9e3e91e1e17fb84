#pragma once
// The calendar reckoning: turns a Gregorian birth date into the numbers of the
// old-style reckoning (year from S.M.Z.H., years of the 144- and 16-year circles,
// month of the old year, day of the month, quarter, day of the quarter) and finds
// the heavenly hall of the birth day.
//
// Everything works on one plain record that the window owns for the whole run.
// Nothing is validated: every integer goes through the same steps, and a field
// that a step does not write keeps the value of the previous calculation.

#include <cstdint>

struct TReckoning {
    std::int32_t BirthDay = 0;     // as last converted from the day field
    std::int32_t BirthMonth = 0;   // normally 1..12
    std::int32_t BirthYear = 0;    // Gregorian year
    bool BeforeNewYear = false;    // the date lies before 22 September
    std::int32_t SmzhYear = 0;     // year from S.M.Z.H.
    std::int32_t CircleYear = 0;   // year of the 144-year circle, never reduced
    std::int32_t CycleYear = 0;    // year of the 16-year circle: 1..16, or CircleYear when that is <= 16
    std::int32_t DayKey = 0;       // place of the date in a year of twelve 31-day months: 1..372
    std::int32_t SlavMonth = 0;    // month of the old year, 1..9; 0 until one is found
    std::int32_t SlavDay = 0;      // day of that month, 1..41 (42 on three boundary dates)
    std::int32_t Quarter = 0;      // quarter of the month, 1..4
    std::int32_t QuarterDay = 0;   // day of the quarter, 1..10 (11, 12 on days 41, 42)
    std::int32_t Hall = 0;         // heavenly hall 1..16, written only by FindHall
};

// Fills BeforeNewYear .. QuarterDay from the three birth fields, in that order.
// Never writes the birth fields or Hall. Arithmetic wraps modulo 2^32, so every
// int32 input gives a defined result.
void ComputeReckoning(TReckoning& r);

// Sets Hall from SlavMonth and SlavDay; leaves it as it was when SlavMonth is
// outside 1..9.
void FindHall(TReckoning& r);
