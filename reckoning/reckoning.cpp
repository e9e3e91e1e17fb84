// Steps 1 to 9 of the reckoning and the hall finder. Each step reads what the
// steps before it left in the record; the tables live in reckoning_tables.h.
//
// The tables are read through dense lookups that are built from them at compile
// time: month by day key, offset by old and Gregorian month, hall by old month
// and day, and, for the dates whose day is 1..31 and month 1..12, the month and
// day of the old year straight from the day key. One date then costs a handful
// of array reads and no unpredictable branch, whatever the input.

#include "reckoning/reckoning.h"

#include "reckoning/reckoning_tables.h"

namespace {

using namespace reckoning;

// Sums and products of the reckoning wrap modulo 2^32 (two's complement), so
// years near the ends of the int32 range give a defined result instead of
// signed overflow. Real dates never come near the wrap.
constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::int32_t WrapMul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// v lies in lo..hi; one unsigned comparison.
constexpr bool Within(std::int32_t v, std::int32_t lo, std::int32_t hi) {
    return static_cast<std::uint32_t>(v) - static_cast<std::uint32_t>(lo) <=
           static_cast<std::uint32_t>(hi) - static_cast<std::uint32_t>(lo);
}

constexpr std::size_t Index(std::int32_t v) {
    return static_cast<std::size_t>(v);
}

// Every day of an old month below kLowDay or above kHighDay falls into the same
// hall as kLowDay or kHighDay, because every closed bound of the hall rules lies
// strictly between them; the hall lookup clamps the day to that span.
inline constexpr std::int32_t kLowDay = 0;
inline constexpr std::int32_t kHighDay = 42;

constexpr bool HallBoundsInsideClamp() {
    for (const HallRule& rule : kHallRules) {
        for (const HallClause& c : {rule.first, rule.second}) {
            if (c.month == 0) continue;
            if (c.fromDay != below && !(kLowDay < c.fromDay && c.fromDay <= kHighDay)) return false;
            if (c.toDay != above && !(kLowDay <= c.toDay && c.toDay < kHighDay)) return false;
        }
    }
    return true;
}
static_assert(HallBoundsInsideClamp(), "a hall rule bound lies outside the clamped span of days");

inline constexpr std::int8_t kNoOffset = -128;   // the group has no rule for the pair

struct MonthAndDay {
    std::int8_t month;
    std::int8_t day;
};

// Rows are padded to powers of two, so that an index is a shift and an add.
struct Lookups {
    // Cycle group of CycleYear 0..16 (negative values share group 0 with 0..3).
    std::array<std::uint8_t, 17> groupOf{};
    // Month of the old year for DayKey 1..372 in each group; 0 for none.
    std::array<std::array<std::uint8_t, 512>, kCycleGroups> monthOf{};
    // Day offset by group, old month 1..9 and Gregorian month 1..12.
    std::array<std::array<std::array<std::int8_t, 16>, 16>, kCycleGroups> offsetOf{};
    // Steps 6 and 7 for a day 1..31 of a month 1..12, by group and DayKey.
    std::array<std::array<MonthAndDay, 512>, kCycleGroups> calendarDate{};
    // Hall by old month 1..9 and clamped day; 0 when no rule matches.
    std::array<std::array<std::uint8_t, 64>, 16> hallOf{};
    static_assert(kHighDay - kLowDay < 64);
    // Every day 1..31 of every month 1..12 finds a month and an offset.
    bool everyCalendarDateFound = true;
};

constexpr Lookups BuildLookups() {
    Lookups l;
    for (std::int32_t cycleYear = 0; cycleYear <= 16; ++cycleYear) {
        l.groupOf[Index(cycleYear)] = static_cast<std::uint8_t>(CycleGroup(cycleYear));
    }
    for (std::size_t group = 0; group < kCycleGroups; ++group) {
        for (std::int32_t key = 1; key <= 372; ++key) {
            for (std::int32_t month = 1; month <= 9; ++month) {
                if (Contains(kMonthTable[Index(month - 1)][group], key)) {
                    l.monthOf[group][Index(key)] = static_cast<std::uint8_t>(month);
                }
            }
        }
        for (auto& byOldMonth : l.offsetOf[group]) byOldMonth.fill(kNoOffset);
        for (const DayOffsetRow& row : kDayOffsetTable) {
            if (const auto offset = row.offset[group]) {
                l.offsetOf[group][Index(row.slavMonth)][Index(row.birthMonth)] = static_cast<std::int8_t>(*offset);
            }
        }
        for (std::int32_t birthMonth = 1; birthMonth <= 12; ++birthMonth) {
            for (std::int32_t birthDay = 1; birthDay <= 31; ++birthDay) {
                const std::int32_t key = (birthMonth - 1) * 31 + birthDay;
                const std::int32_t month = l.monthOf[group][Index(key)];
                const std::int8_t offset = month != 0 ? l.offsetOf[group][Index(month)][Index(birthMonth)] : kNoOffset;
                if (offset == kNoOffset) l.everyCalendarDateFound = false;
                l.calendarDate[group][Index(key)] = {static_cast<std::int8_t>(month),
                                                     static_cast<std::int8_t>(birthDay + offset)};
            }
        }
    }
    for (std::int32_t month = 1; month <= 9; ++month) {
        for (std::int32_t day = kLowDay; day <= kHighDay; ++day) {
            for (const HallRule& rule : kHallRules) {
                if (Matches(rule.first, month, day) || Matches(rule.second, month, day)) {
                    l.hallOf[Index(month)][Index(day - kLowDay)] = static_cast<std::uint8_t>(rule.hall);
                }
            }
        }
    }
    return l;
}

constexpr Lookups kLookups = BuildLookups();
static_assert(kLookups.everyCalendarDateFound, "a day 1..31 of a month 1..12 finds no month or no offset");

}  // namespace

void ComputeReckoning(TReckoning& r) {
    const std::int32_t birthDay = r.BirthDay;
    const std::int32_t birthMonth = r.BirthMonth;

    // Step 1: the year turns on 22 September. (Bitwise operators here and below:
    // no branch for random input to mispredict.)
    const bool before = (birthMonth < 9) | ((birthMonth == 9) & (birthDay < 22));
    r.BeforeNewYear = before;

    // Step 2: year from S.M.Z.H.
    r.SmzhYear = WrapAdd(r.BirthYear, before ? 5508 : 5509);

    // Step 3: year of the 144-year circle, deliberately not reduced.
    const std::int32_t circle = WrapAdd(r.SmzhYear, -7376);
    r.CircleYear = circle;

    // Step 4: year of the 16-year circle. Values of 16 or less pass unchanged;
    // the remainder gives what repeated subtraction of 16 would.
    const std::uint32_t reduced = (static_cast<std::uint32_t>(circle) - 1u) % 16u + 1u;
    const std::uint32_t isOver16 = 0u - static_cast<std::uint32_t>(circle > 16);
    const std::int32_t cycle =
        static_cast<std::int32_t>((reduced & isOver16) | (static_cast<std::uint32_t>(circle) & ~isOver16));
    r.CycleYear = cycle;

    // Step 5: every Gregorian month counts 31 days here.
    const std::int32_t key = WrapAdd(WrapMul(WrapAdd(birthMonth, -1), 31), birthDay);
    r.DayKey = key;

    const std::size_t group = kLookups.groupOf[Index(cycle < 0 ? 0 : cycle)];

    // Steps 6 and 7 for a day 1..31 of a month 1..12: both always write.
    std::int32_t slavDay;
    if (Within(birthDay, 1, 31) && Within(birthMonth, 1, 12)) {
        const MonthAndDay date = kLookups.calendarDate[group][Index(key)];
        r.SlavMonth = date.month;
        slavDay = date.day;
    } else {
        // Step 6: month of the old year; a key outside 1..372 keeps the old month.
        std::int32_t slavMonth = r.SlavMonth;
        if (Within(key, 1, 372)) {
            const std::uint8_t month = kLookups.monthOf[group][Index(key)];
            if (month != 0) slavMonth = month;
        }
        r.SlavMonth = slavMonth;
        // Step 7: day of the month; a pair without a rule keeps the old day.
        slavDay = r.SlavDay;
        if (Within(slavMonth, 1, 9) && Within(birthMonth, 1, 12)) {
            const std::int8_t offset = kLookups.offsetOf[group][Index(slavMonth)][Index(birthMonth)];
            if (offset != kNoOffset) slavDay = WrapAdd(birthDay, offset);
        }
    }
    r.SlavDay = slavDay;

    // Steps 8 and 9: quarter and day of the quarter, from whatever day step 7 left.
    const std::int32_t quarter = 1 + (slavDay > 10) + (slavDay > 20) + (slavDay > 30);
    r.Quarter = quarter;
    r.QuarterDay = slavDay - 10 * (quarter - 1);   // no overflow: quarters 2..4 hold days >= 11
}

void FindHall(TReckoning& r) {
    if (!Within(r.SlavMonth, 1, 9)) return;   // no rule for any other month
    const std::int32_t day = r.SlavDay < kLowDay ? kLowDay : (r.SlavDay > kHighDay ? kHighDay : r.SlavDay);
    const std::uint8_t hall = kLookups.hallOf[Index(r.SlavMonth)][Index(day - kLowDay)];
    if (hall != 0) r.Hall = hall;
}
