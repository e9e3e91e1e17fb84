#pragma once
// The three tables of the reckoning, held as data so that each row can be read
// against the reckoning's published tables line by line. Used by reckoning.cpp
// and by the tests that recompute every cell independently.

#include <array>
#include <climits>
#include <cstdint>
#include <optional>

namespace reckoning {

// Cycle groups: the eight classes of CycleYear that pick a column of the month
// table and of the day-offset table. Column order everywhere:
//   3 or less | 4 | 5 to 7 | 8 | 9 to 11 | 12 | 13 to 15 | 16
// Groups 4, 8, 12 and 16 count February at 29 days.
inline constexpr int kCycleGroups = 8;

constexpr int CycleGroup(std::int32_t cycleYear) {
    if (cycleYear <= 3) return 0;   // 0 and negative values included
    if (cycleYear == 4) return 1;
    if (cycleYear <= 7) return 2;
    if (cycleYear == 8) return 3;
    if (cycleYear <= 11) return 4;
    if (cycleYear == 12) return 5;
    if (cycleYear <= 15) return 6;
    return 7;                       // 16: step 4 never leaves more than 16
}

// A range of DayKey, both bounds inclusive. A range whose last key is smaller
// than its first runs across the turn of the Gregorian year: from `first` up to
// 372 and on from 1 up to `last` (month 3 only).
struct KeyRange {
    std::int32_t first;
    std::int32_t last;
};

constexpr bool Contains(KeyRange r, std::int32_t key) {
    if (r.first <= r.last) return r.first <= key && key <= r.last;
    return (r.first <= key && key <= 372) || (1 <= key && key <= r.last);
}

// Month table: row k is month k of the old year, one range per cycle group.
inline constexpr std::array<std::array<KeyRange, kCycleGroups>, 9> kMonthTable{{
    //  3 or less    4            5 to 7       8            9 to 11      12           13 to 15     16
    {{ {271, 312}, {271, 312}, {270, 311}, {270, 311}, {269, 310}, {269, 310}, {268, 309}, {268, 309} }},  // 1
    {{ {313, 353}, {313, 353}, {312, 352}, {312, 352}, {311, 351}, {311, 351}, {310, 350}, {310, 351} }},  // 2
    {{ {354,  22}, {354,  22}, {353,  21}, {353,  21}, {352,  20}, {352,  20}, {351,  19}, {352,  20} }},  // 3
    {{ { 23,  65}, { 23,  64}, { 22,  64}, { 22,  63}, { 21,  63}, { 21,  62}, { 20,  62}, { 21,  63} }},  // 4
    {{ { 66, 106}, { 65, 105}, { 65, 105}, { 64, 104}, { 64, 104}, { 63, 103}, { 63, 103}, { 64, 104} }},  // 5
    {{ {107, 147}, {106, 146}, {106, 146}, {105, 145}, {105, 145}, {104, 144}, {104, 144}, {105, 146} }},  // 6
    {{ {148, 189}, {147, 188}, {147, 188}, {146, 187}, {146, 187}, {145, 186}, {145, 186}, {147, 188} }},  // 7
    {{ {190, 229}, {189, 228}, {189, 228}, {188, 227}, {188, 227}, {187, 226}, {187, 226}, {189, 229} }},  // 8
    {{ {230, 270}, {229, 270}, {229, 269}, {228, 269}, {228, 268}, {227, 268}, {227, 267}, {230, 267} }},  // 9
}};

// Day-offset table: the number added to BirthDay for a pair of old month and
// Gregorian month, per cycle group; `none` where a group has no rule. A pair
// without a row has no rule in any group.
inline constexpr std::optional<std::int32_t> none = std::nullopt;

struct DayOffsetRow {
    std::int32_t slavMonth;
    std::int32_t birthMonth;
    std::array<std::optional<std::int32_t>, kCycleGroups> offset;
};

inline constexpr std::array<DayOffsetRow, 22> kDayOffsetTable{{
    // old  Greg.   3 or less  4     5 to 7  8     9 to 11  12    13 to 15  16
    {1,   9, {{ -22,  -22,  -21,  -21,  -20,  -20,  -19,  -19 }}},
    {1,  10, {{  +8,   +8,   +9,   +9,  +10,  +10,  +11,  +11 }}},
    {1,  11, {{ +39,  +39,  +40,  +40,  none, +41,  none, none }}},
    {2,  10, {{ none, none, none, none, none, none, -30,  -30 }}},
    {2,  11, {{  -2,   -2,   -1,   -1,   +0,   +0,   +1,   +1 }}},
    {2,  12, {{ +28,  +28,  +29,  +29,  +30,  +30,  +31,  +31 }}},
    {3,  12, {{ -12,  -12,  -11,  -11,  -10,  -10,   -9,  -10 }}},
    {3,   1, {{ +19,  +19,  +20,  +20,  +21,  +21,  +22,  +21 }}},
    {4,   1, {{ -22,  -22,  -21,  -21,  -20,  -20,  -19,  -20 }}},
    {4,   2, {{  +9,   +9,  +10,  +10,  +11,  +11,  +12,  +11 }}},
    {4,   3, {{ +37,  +38,  +38,  +39,  +39,  +40,  +40,  +40 }}},
    {5,   3, {{  -3,   -2,   -2,   -1,   -1,   +0,   +0,   -1 }}},
    {5,   4, {{ +28,  +29,  +29,  +30,  +30,  +31,  +31,  +30 }}},
    {6,   4, {{ -13,  -12,  -12,  -11,  -11,  -10,  -10,  -11 }}},
    {6,   5, {{ +17,  +18,  +18,  +19,  +19,  +20,  +20,  +19 }}},
    {7,   5, {{ -23,  -22,  -22,  -21,  -21,  -20,  -20,  -22 }}},
    {7,   6, {{  +8,   +9,   +9,  +10,  +10,  +11,  +11,   +9 }}},
    {7,   7, {{ +38,  +39,  +39,  +40,  +40,  +41,  +41,  +39 }}},
    {8,   7, {{  -3,   -2,   -2,   -1,   -1,   +0,   +0,   -2 }}},
    {8,   8, {{ +28,  +29,  +29,  +30,  +30,  +31,  +31,  +29 }}},
    {9,   8, {{ -12,  -11,  -11,  -10,  -10,   -9,   -9,  -12 }}},
    {9,   9, {{ +19,  +20,  +20,  +21,  +21,  +22,  +22,  +19 }}},
}};

// Hall rules: a rule matches when either clause holds. A clause is a month of
// the old year and an inclusive range of SlavDay; `below` and `above` mark an
// open side. A second clause with month 0 is absent.
inline constexpr std::int32_t below = INT32_MIN;
inline constexpr std::int32_t above = INT32_MAX;

struct HallClause {
    std::int32_t month;
    std::int32_t fromDay;
    std::int32_t toDay;
};

struct HallRule {
    std::int32_t hall;
    HallClause first;
    HallClause second;
};

constexpr bool Matches(HallClause c, std::int32_t month, std::int32_t day) {
    return c.month != 0 && c.month == month && c.fromDay <= day && day <= c.toDay;
}

inline constexpr std::array<HallRule, 16> kHallRules{{
    // hall   first clause         second clause
    { 1, {9, 18, above},     {0, 0, 0}      },
    { 2, {1, below, 21},     {0, 0, 0}      },
    { 3, {1, 22, above},     {2, below, 3}  },
    { 4, {2, 4, 24},         {0, 0, 0}      },
    { 5, {2, 25, above},     {3, below, 6}  },
    { 6, {3, 7, 28},         {0, 0, 0}      },
    { 7, {3, 29, above},     {4, below, 11} },
    { 8, {4, 12, 36},        {0, 0, 0}      },
    { 9, {4, 37, above},     {5, below, 21} },
    {10, {5, 22, above},     {6, below, 3}  },
    {11, {6, 4, 25},         {0, 0, 0}      },
    {12, {6, 26, above},     {7, below, 8}  },
    {13, {7, 9, 30},         {0, 0, 0}      },
    {14, {7, 31, above},     {8, below, 12} },
    {15, {8, 13, 34},        {0, 0, 0}      },
    {16, {8, 35, above},     {9, below, 17} },
}};

}  // namespace reckoning
