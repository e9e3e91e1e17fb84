// The reckoning over random input: random int32 triples, and triples drawn near
// the calendar's edges, each on a record that already holds random values from
// an imagined earlier calculation. Every result is checked against the rules read
// directly (the formulas of the year steps, a walk over the rows of the month,
// offset and hall tables), and the fields a step may not touch must keep their
// values. Runs under UBSan in the sanitizer build, so any overflow in the
// reckoning's arithmetic stops the test.

#include <QTest>

#include <cstdint>
#include <optional>
#include <random>

#include "reckoning/reckoning.h"
#include "reckoning/reckoning_tables.h"

namespace {

using namespace reckoning;

std::int32_t Wrap(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

// The month of the old year for a key, by walking the month table; 0 for none,
// -1 when two months claim the key.
std::int32_t MonthByTable(std::int32_t cycleYear, std::int32_t key) {
    std::int32_t found = 0;
    for (std::int32_t month = 1; month <= 9; ++month) {
        if (Contains(kMonthTable[static_cast<std::size_t>(month - 1)][static_cast<std::size_t>(CycleGroup(cycleYear))],
                     key)) {
            found = found == 0 ? month : -1;
        }
    }
    return found;
}

bool SameExceptHall(const TReckoning& a, const TReckoning& b) {
    return a.BirthDay == b.BirthDay && a.BirthMonth == b.BirthMonth && a.BirthYear == b.BirthYear &&
           a.BeforeNewYear == b.BeforeNewYear && a.SmzhYear == b.SmzhYear && a.CircleYear == b.CircleYear &&
           a.CycleYear == b.CycleYear && a.DayKey == b.DayKey && a.SlavMonth == b.SlavMonth && a.SlavDay == b.SlavDay &&
           a.Quarter == b.Quarter && a.QuarterDay == b.QuarterDay;
}

// The offset for a pair of months in a group, by walking the offset rows.
std::optional<std::int32_t> OffsetByTable(std::int32_t cycleYear, std::int32_t slavMonth, std::int32_t birthMonth) {
    for (const DayOffsetRow& row : kDayOffsetTable) {
        if (row.slavMonth == slavMonth && row.birthMonth == birthMonth) {
            return row.offset[static_cast<std::size_t>(CycleGroup(cycleYear))];
        }
    }
    return std::nullopt;
}

// The hall by walking the sixteen rules; 0 when none matches.
std::int32_t HallByRules(std::int32_t month, std::int32_t day) {
    std::int32_t hall = 0;
    for (const HallRule& rule : kHallRules) {
        if (Matches(rule.first, month, day) || Matches(rule.second, month, day)) hall = rule.hall;
    }
    return hall;
}

// QVERIFY2 would build its message for every check; this builds it on failure only.
#define CHECK(condition)                                                             \
    do {                                                                             \
        if (!(condition)) QFAIL(qPrintable(QStringLiteral(#condition " for ") + where())); \
    } while (false)

// One calculation from a given earlier state, checked field by field.
void CheckOne(const TReckoning& before) {
    TReckoning r = before;
    ComputeReckoning(r);
    const auto where = [&] {
        return QStringLiteral("day %1 month %2 year %3, kept month %4 day %5")
            .arg(before.BirthDay).arg(before.BirthMonth).arg(before.BirthYear).arg(before.SlavMonth).arg(before.SlavDay);
    };

    // Never written by the reckoning.
    CHECK(r.BirthDay == before.BirthDay && r.BirthMonth == before.BirthMonth && r.BirthYear == before.BirthYear);
    CHECK(r.Hall == before.Hall);

    // Steps 1 to 5: written every time, by their formulas.
    const bool early = before.BirthMonth < 9 || (before.BirthMonth == 9 && before.BirthDay < 22);
    CHECK(r.BeforeNewYear == early);
    CHECK(r.SmzhYear == Wrap(std::int64_t{before.BirthYear} + (early ? 5508 : 5509)));
    CHECK(r.CircleYear == Wrap(std::int64_t{r.SmzhYear} - 7376));
    const std::int32_t cycle = r.CircleYear > 16 ? (r.CircleYear - 1) % 16 + 1 : r.CircleYear;
    CHECK(r.CycleYear == cycle);
    CHECK(r.DayKey == Wrap((std::int64_t{before.BirthMonth} - 1) * 31 + before.BirthDay));

    // Step 6: written only for a key 1..372.
    const std::int32_t month = MonthByTable(r.CycleYear, r.DayKey);
    if (r.DayKey >= 1 && r.DayKey <= 372) {
        CHECK(month > 0 && r.SlavMonth == month);
    } else {
        CHECK(month == 0 && r.SlavMonth == before.SlavMonth);
    }

    // Step 7: written only where a rule exists, kept otherwise.
    const std::optional<std::int32_t> offset = OffsetByTable(r.CycleYear, r.SlavMonth, before.BirthMonth);
    CHECK(r.SlavDay == (offset ? Wrap(std::int64_t{before.BirthDay} + *offset) : before.SlavDay));
    // Every day 1..31 of every month 1..12, real or not, finds a month and a day.
    if (before.BirthDay >= 1 && before.BirthDay <= 31 && before.BirthMonth >= 1 && before.BirthMonth <= 12) {
        CHECK(offset.has_value());
    }

    // Steps 8 and 9: always consistent with the day step 7 left.
    const std::int32_t quarter = r.SlavDay <= 10 ? 1 : r.SlavDay <= 20 ? 2 : r.SlavDay <= 30 ? 3 : 4;
    CHECK(r.Quarter == quarter);
    CHECK(std::int64_t{r.QuarterDay} == std::int64_t{r.SlavDay} - 10 * (quarter - 1));

    // The hall: written from month and day when a rule matches, nothing else.
    TReckoning h = r;
    FindHall(h);
    const std::int32_t hall = HallByRules(r.SlavMonth, r.SlavDay);
    CHECK(h.Hall == (hall != 0 ? hall : r.Hall));
    CHECK((hall != 0) == (r.SlavMonth >= 1 && r.SlavMonth <= 9));
    CHECK(SameExceptHall(h, r));
}

}  // namespace

class TestReckoningRandom : public QObject {
    Q_OBJECT

private slots:
    void randomInput_data();
    void randomInput();
};

void TestReckoningRandom::randomInput_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("any int32 triple") << 0;
    QTest::newRow("days and months near the calendar") << 1;
    QTest::newRow("years near the int32 ends") << 2;
}

void TestReckoningRandom::randomInput() {
    QFETCH(int, kind);
    std::mt19937 random(0x5EED0000u + static_cast<unsigned>(kind));
    const auto any = [&] { return static_cast<std::int32_t>(random()); };
    const auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int i = 0; i < 200000; ++i) {
        TReckoning before;
        // What an earlier calculation may have left: small months and days most
        // of the time, anything now and then.
        before.SlavMonth = i % 4 == 0 ? any() : between(-1, 10);
        before.SlavDay = i % 4 == 1 ? any() : between(-45, 60);
        before.Quarter = any();
        before.QuarterDay = any();
        before.Hall = between(0, 16);
        before.SmzhYear = any();
        before.DayKey = any();
        switch (kind) {
        case 0:
            before.BirthDay = any();
            before.BirthMonth = any();
            before.BirthYear = any();
            break;
        case 1:
            before.BirthDay = between(-40, 75);
            before.BirthMonth = between(-3, 15);
            before.BirthYear = between(1800, 2100);
            break;
        default:
            before.BirthDay = between(-3, 34);
            before.BirthMonth = between(0, 13);
            before.BirthYear = between(0, 1) ? INT32_MAX - between(0, 6000) : INT32_MIN + between(0, 8000);
            break;
        }
        CheckOne(before);
        if (QTest::currentTestFailed()) return;
    }
}

QTEST_APPLESS_MAIN(TestReckoningRandom)
#include "tst_reckoning_random.moc"
