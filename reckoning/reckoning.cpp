// Steps 1 to 9 of the reckoning and the hall finder. Each step reads what the
// steps before it left in the record; the tables live in reckoning_tables.h.

#include "reckoning/reckoning.h"

#include "reckoning/reckoning_tables.h"

namespace {

// Sums and products of the reckoning wrap modulo 2^32 (two's complement), so
// years near the ends of the int32 range give a defined result instead of
// signed overflow. Real dates never come near the wrap.
std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t WrapMul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

}  // namespace

void ComputeReckoning(TReckoning& r) {
    using namespace reckoning;

    // Step 1: the year turns on 22 September.
    r.BeforeNewYear = false;
    if (r.BirthMonth < 9 || (r.BirthMonth == 9 && r.BirthDay < 22)) r.BeforeNewYear = true;

    // Step 2: year from S.M.Z.H.
    r.SmzhYear = WrapAdd(r.BirthYear, r.BeforeNewYear ? 5508 : 5509);

    // Step 3: year of the 144-year circle, deliberately not reduced.
    r.CircleYear = WrapAdd(r.SmzhYear, -7376);

    // Step 4: year of the 16-year circle. Values of 16 or less pass unchanged;
    // the remainder gives what repeated subtraction of 16 would.
    r.CycleYear = r.CircleYear;
    if (r.CycleYear > 16) r.CycleYear = (r.CycleYear - 1) % 16 + 1;   // [1, 16]

    // Step 5: every Gregorian month counts 31 days here.
    r.DayKey = WrapAdd(WrapMul(WrapAdd(r.BirthMonth, -1), 31), r.BirthDay);

    const int group = CycleGroup(r.CycleYear);

    // Step 6: month of the old year; a key outside 1..372 keeps the old month.
    for (std::int32_t month = 1; month <= 9; ++month) {
        if (Contains(kMonthTable[month - 1][group], r.DayKey)) r.SlavMonth = month;
    }

    // Step 7: day of the month; a pair without a rule keeps the old day.
    for (const DayOffsetRow& row : kDayOffsetTable) {
        if (row.slavMonth == r.SlavMonth && row.birthMonth == r.BirthMonth) {
            if (const auto offset = row.offset[group]) r.SlavDay = WrapAdd(r.BirthDay, *offset);
        }
    }

    // Steps 8 and 9: quarter and day of the quarter, from whatever day step 7 left.
    if (r.SlavDay <= 10) r.Quarter = 1;
    else if (r.SlavDay <= 20) r.Quarter = 2;
    else if (r.SlavDay <= 30) r.Quarter = 3;
    else r.Quarter = 4;
    r.QuarterDay = r.SlavDay - 10 * (r.Quarter - 1);   // no overflow: quarters 2..4 hold days >= 11
}

void FindHall(TReckoning& r) {
    for (const reckoning::HallRule& rule : reckoning::kHallRules) {
        if (reckoning::Matches(rule.first, r.SlavMonth, r.SlavDay) ||
            reckoning::Matches(rule.second, r.SlavMonth, r.SlavDay)) {
            r.Hall = rule.hall;
        }
    }
}
