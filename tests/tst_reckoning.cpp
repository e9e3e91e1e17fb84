// Tests of the calendar reckoning: the worked dates, the three tables
// recomputed independently from their construction rules, sweeps over every key,
// every day and every real date of the 144-year circle, and the int32 extremes.

#include <QtTest>

#include <array>
#include <climits>
#include <map>
#include <set>

#include "reckoning/reckoning.h"
#include "reckoning/reckoning_tables.h"

namespace {

struct Date {
    int day;
    int month;
    int year;
};

// Expectations are written "Field=value Field=value"; unnamed fields are not checked.
const std::map<QString, std::int32_t TReckoning::*>& FieldsByName() {
    static const std::map<QString, std::int32_t TReckoning::*> fields{
        {"SmzhYear", &TReckoning::SmzhYear},     {"CircleYear", &TReckoning::CircleYear},
        {"CycleYear", &TReckoning::CycleYear},   {"DayKey", &TReckoning::DayKey},
        {"SlavMonth", &TReckoning::SlavMonth},   {"SlavDay", &TReckoning::SlavDay},
        {"Quarter", &TReckoning::Quarter},       {"QuarterDay", &TReckoning::QuarterDay},
        {"Hall", &TReckoning::Hall},
    };
    return fields;
}

void CheckFields(const TReckoning& r, const QString& expectations) {
    const QStringList pairs = expectations.split(' ', Qt::SkipEmptyParts);
    for (const QString& pair : pairs) {
        const QStringList kv = pair.split('=');
        QVERIFY2(kv.size() == 2, qPrintable("bad expectation " + pair));
        const int expected = kv[1].toInt();
        if (kv[0] == "BeforeNewYear") {
            QCOMPARE(int(r.BeforeNewYear), expected);
            continue;
        }
        const auto it = FieldsByName().find(kv[0]);
        QVERIFY2(it != FieldsByName().end(), qPrintable("unknown field " + kv[0]));
        QVERIFY2(r.*(it->second) == expected,
                 qPrintable(QStringLiteral("%1 is %2, expected %3").arg(kv[0]).arg(r.*(it->second)).arg(expected)));
    }
}

TReckoning Compute(TReckoning r, Date d) {
    r.BirthDay = d.day;
    r.BirthMonth = d.month;
    r.BirthYear = d.year;
    ComputeReckoning(r);
    return r;
}

// First day of each old month, as a Gregorian date, per cycle group: the
// published first-day table, typed in again here independently of the key table.
struct MonthDay {
    int month;
    int day;
};
constexpr std::array<std::array<MonthDay, 8>, 9> kFirstDays{{
    //  3 or less  4        5 to 7   8        9 to 11  12       13 to 15  16
    {{ {9, 23}, {9, 23}, {9, 22}, {9, 22}, {9, 21}, {9, 21}, {9, 20}, {9, 20} }},
    {{ {11, 3}, {11, 3}, {11, 2}, {11, 2}, {11, 1}, {11, 1}, {10, 31}, {10, 31} }},
    {{ {12, 13}, {12, 13}, {12, 12}, {12, 12}, {12, 11}, {12, 11}, {12, 10}, {12, 11} }},
    {{ {1, 23}, {1, 23}, {1, 22}, {1, 22}, {1, 21}, {1, 21}, {1, 20}, {1, 21} }},
    {{ {3, 4}, {3, 3}, {3, 3}, {3, 2}, {3, 2}, {3, 1}, {3, 1}, {3, 2} }},
    {{ {4, 14}, {4, 13}, {4, 13}, {4, 12}, {4, 12}, {4, 11}, {4, 11}, {4, 12} }},
    {{ {5, 24}, {5, 23}, {5, 23}, {5, 22}, {5, 22}, {5, 21}, {5, 21}, {5, 23} }},
    {{ {7, 4}, {7, 3}, {7, 3}, {7, 2}, {7, 2}, {7, 1}, {7, 1}, {7, 3} }},
    {{ {8, 13}, {8, 12}, {8, 12}, {8, 11}, {8, 11}, {8, 10}, {8, 10}, {8, 13} }},
}};

int Key(MonthDay d) { return (d.month - 1) * 31 + d.day; }

bool LeapGroup(int group) { return group == 1 || group == 3 || group == 5 || group == 7; }

int MonthLength(int month, bool leap) {
    static constexpr std::array<int, 12> lengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap ? 29 : lengths[month - 1];
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

Date NextDay(Date d) {
    if (d.day < MonthLength(d.month, IsLeapYear(d.year))) return {d.day + 1, d.month, d.year};
    if (d.month < 12) return {1, d.month + 1, d.year};
    return {1, 1, d.year + 1};
}

}  // namespace

class TestReckoning : public QObject {
    Q_OBJECT

private slots:
    void worksOutDates_data();
    void worksOutDates();
    void keepsFieldsOutsideTheCalendar_data();
    void keepsFieldsOutsideTheCalendar();
    void cycleYearByRemainder_data();
    void cycleYearByRemainder();
    void quarterBounds_data();
    void quarterBounds();
    void findsHall_data();
    void findsHall();

    void monthTableFollowsFirstDays();
    void dayOffsetsFollowConstructionRule();
    void everyKeyHasExactlyOneMonth();
    void everyDayOfAMonthHasExactlyOneHall();
    void everyRealDateOfTheCircle();
    void int32ExtremesWrap_data();
    void int32ExtremesWrap();
};

void TestReckoning::worksOutDates_data() {
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("expected");

    auto row = [](const char* name, int d, int m, int y, const char* e) { QTest::newRow(name) << d << m << y << QString(e); };
    row("21 Sep 1980, last day before the year turns", 21, 9, 1980,
        "BeforeNewYear=1 SmzhYear=7488 CircleYear=112 CycleYear=16 DayKey=269 SlavMonth=1 SlavDay=2 Quarter=1 QuarterDay=2");
    row("22 Sep 1980, new year but still month 9", 22, 9, 1980,
        "BeforeNewYear=0 SmzhYear=7489 CircleYear=113 CycleYear=1 DayKey=270 SlavMonth=9 SlavDay=41 Quarter=4 QuarterDay=11");
    row("20 Sep 1980, group 16 month 1 day 1", 20, 9, 1980, "CycleYear=16 SlavMonth=1 SlavDay=1 Quarter=1 QuarterDay=1");
    row("15 Jun 1980", 15, 6, 1980, "SmzhYear=7488 CircleYear=112 CycleYear=16 DayKey=170 SlavMonth=7 SlavDay=24 Quarter=3 QuarterDay=4");
    row("1 Jan 1980, month 3 across the year turn", 1, 1, 1980, "BeforeNewYear=1 SmzhYear=7488 DayKey=1 SlavMonth=3 SlavDay=22 Quarter=3 QuarterDay=2");
    row("22 Sep 1999, group 4 day 42", 22, 9, 1999, "CycleYear=4 DayKey=270 SlavMonth=9 SlavDay=42 Quarter=4 QuarterDay=12");
    row("23 Sep 1999, group 4 month 1", 23, 9, 1999, "CycleYear=4 SlavMonth=1 SlavDay=1");
    row("22 Sep 2000, group 5 to 7 month 1", 22, 9, 2000, "CycleYear=5 SlavMonth=1 SlavDay=1");
    row("21 Sep 2004, group 8 day 42", 21, 9, 2004, "CycleYear=8 SlavMonth=9 SlavDay=42 QuarterDay=12");
    row("20 Sep 2008, group 12 day 42", 20, 9, 2008, "CycleYear=12 SlavMonth=9 SlavDay=42 QuarterDay=12");
    row("21 Sep 2008, group 12 month 1", 21, 9, 2008, "CycleYear=12 SlavMonth=1 SlavDay=1");
    row("22 Sep 2008, group 13 to 15 day 3", 22, 9, 2008, "CycleYear=13 SlavMonth=1 SlavDay=3");
    row("10 May 1868, circle year 0 not reduced", 10, 5, 1868, "SmzhYear=7376 CircleYear=0 CycleYear=0 DayKey=134 SlavMonth=6");
    row("22 Sep 1868, first year of the circle", 22, 9, 1868, "CircleYear=1 CycleYear=1");
    row("21 Sep 2012, last year of the circle", 21, 9, 2012, "CircleYear=144 CycleYear=16");
    row("22 Sep 2012, beyond the circle", 22, 9, 2012, "CircleYear=145 CycleYear=1");
    row("31 Oct 1961, group 13 to 15 month 2", 31, 10, 1961, "CycleYear=14 SlavMonth=2 SlavDay=1");
    row("31 Oct 1963, group 16 month 2", 31, 10, 1963, "CycleYear=16 SlavMonth=2 SlavDay=1");
    row("31 Oct 1956, group 9 to 11 day 41", 31, 10, 1956, "CycleYear=9 SlavMonth=1 SlavDay=41 Quarter=4 QuarterDay=11");
    row("31 Oct 1980, group 3 or less month 1", 31, 10, 1980, "CycleYear=1 SlavMonth=1");
    row("31 Sep 1980, unreal date in month 1", 31, 9, 1980, "DayKey=279 SlavMonth=1");
    row("31 Sep 1961, unreal date in month 1", 31, 9, 1961, "CycleYear=14 DayKey=279 SlavMonth=1");
    row("1 Nov 1965, day 40", 1, 11, 1965, "CycleYear=2 SlavMonth=1 SlavDay=40 Quarter=4 QuarterDay=10");
    row("2 Nov 1965, day 41", 2, 11, 1965, "CycleYear=2 SlavMonth=1 SlavDay=41 Quarter=4 QuarterDay=11");
    row("3 Nov 1965, month 2 begins", 3, 11, 1965, "CycleYear=2 SlavMonth=2 SlavDay=1 Quarter=1 QuarterDay=1");
    row("29 Feb 1952, leap day", 29, 2, 1952, "CycleYear=4 SlavMonth=4 SlavDay=38");
    row("1 Mar 1952", 1, 3, 1952, "CycleYear=4 SlavMonth=4 SlavDay=39");
    row("2 Mar 1952", 2, 3, 1952, "CycleYear=4 SlavMonth=4 SlavDay=40");
    row("3 Mar 1952, month 5 begins", 3, 3, 1952, "CycleYear=4 SlavMonth=5 SlavDay=1");
    row("1 Mar 1964, group 16 day 41", 1, 3, 1964, "CycleYear=16 SlavMonth=4 SlavDay=41");
    row("2 Mar 1964, group 16 month 5", 2, 3, 1964, "CycleYear=16 SlavMonth=5 SlavDay=1");
    row("31 Nov 1982 takes December's count", 31, 11, 1982, "CycleYear=3 SlavMonth=2 SlavDay=29");
    row("30 Feb 1982", 30, 2, 1982, "CycleYear=2 SlavMonth=4 SlavDay=39");
    row("31 Feb 1982", 31, 2, 1982, "CycleYear=2 SlavMonth=4 SlavDay=40");
    row("1 Mar 1982", 1, 3, 1982, "CycleYear=2 SlavMonth=4 SlavDay=38");
    row("nothing typed", 0, 0, 0,
        "BeforeNewYear=1 SmzhYear=5508 CircleYear=-1868 CycleYear=-1868 DayKey=-31 SlavMonth=0 SlavDay=0 Quarter=1 QuarterDay=0 Hall=0");
    row("month 13 on a fresh record", 1, 13, 1980, "BeforeNewYear=0 SmzhYear=7489 DayKey=373 SlavMonth=0 SlavDay=0");
    row("month 0 day 40, group 3 or less", 40, 0, 1982, "BeforeNewYear=1 DayKey=9 SlavMonth=3");
    row("month 0 day 40, group 16", 40, 0, 1980, "BeforeNewYear=1 DayKey=9 SlavMonth=3");
    row("month 0 day 40, group 13 to 15", 40, 0, 1962, "CycleYear=14 DayKey=9 SlavMonth=3");
    row("day 0 of February", 0, 2, 1982, "CycleYear=2 DayKey=31 SlavMonth=4 SlavDay=9");
    row("day 0 of September counts before the boundary", 0, 9, 1980, "BeforeNewYear=1 SmzhYear=7488");
    row("day 22 of month 10 counts after the boundary", 22, 10, 1980, "BeforeNewYear=0 SmzhYear=7489");
}

void TestReckoning::worksOutDates() {
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(QString, expected);
    CheckFields(Compute(TReckoning{}, {day, month, year}), expected);
}

void TestReckoning::keepsFieldsOutsideTheCalendar_data() {
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<int>("firstMonth");
    QTest::addColumn<int>("firstYear");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("expected");

    QTest::newRow("month 13 keeps month 7 day 24") << 15 << 6 << 1980 << 15 << 13 << 1980
        << "BeforeNewYear=0 SmzhYear=7489 DayKey=387 SlavMonth=7 SlavDay=24 Quarter=3 QuarterDay=4";
    QTest::newRow("month 0 day 15 keeps the month") << 15 << 6 << 1980 << 15 << 0 << 1980
        << "BeforeNewYear=1 DayKey=-16 SlavMonth=7 SlavDay=24 Quarter=3 QuarterDay=4";
    QTest::newRow("day 0 of January with kept month 3") << 1 << 1 << 1982 << 0 << 1 << 1982
        << "DayKey=0 SlavMonth=3 SlavDay=19 Quarter=2 QuarterDay=9";
    QTest::newRow("day 0 of January with kept month 7") << 15 << 6 << 1982 << 0 << 1 << 1982
        << "DayKey=0 SlavMonth=7 SlavDay=23 Quarter=3 QuarterDay=3";
    QTest::newRow("day 45 of May: month found, day by the offset") << 1 << 1 << 1982 << 45 << 5 << 1982
        << "DayKey=169 SlavMonth=7 SlavDay=22";
    QTest::newRow("day 45 of December: key beyond 372 keeps month and day") << 15 << 6 << 1980 << 45 << 12 << 1980
        << "DayKey=386 SlavMonth=7 SlavDay=24";
    QTest::newRow("negative day of a real month") << 15 << 6 << 1980 << -5 << 2 << 1981
        << "DayKey=26 SlavMonth=4 SlavDay=4 Quarter=1 QuarterDay=4";
    QTest::newRow("large day with a kept month") << 25 << 1 << 1982 << 400 << 3 << 1982
        << "DayKey=462 SlavMonth=4 SlavDay=437 Quarter=4 QuarterDay=407";
}

void TestReckoning::keepsFieldsOutsideTheCalendar() {
    QFETCH(int, firstDay);
    QFETCH(int, firstMonth);
    QFETCH(int, firstYear);
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(QString, expected);
    TReckoning r = Compute(TReckoning{}, {firstDay, firstMonth, firstYear});
    r.Hall = 77;   // the reckoning never writes the hall
    r = Compute(r, {day, month, year});
    QCOMPARE(r.BirthDay, day);
    QCOMPARE(r.BirthMonth, month);
    QCOMPARE(r.BirthYear, year);
    QCOMPARE(r.Hall, 77);
    CheckFields(r, expected);
}

void TestReckoning::cycleYearByRemainder_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("circleYear");
    QTest::addColumn<int>("cycleYear");
    // 1 October of year Y gives CircleYear Y - 1867.
    QTest::newRow("16 stays 16") << 1883 << 16 << 16;
    QTest::newRow("17 gives 1") << 1884 << 17 << 1;
    QTest::newRow("32 gives 16") << 1899 << 32 << 16;
    QTest::newRow("33 gives 1") << 1900 << 33 << 1;
    QTest::newRow("144 gives 16") << 2011 << 144 << 16;
    QTest::newRow("0 passes unchanged") << 1867 << 0 << 0;
    QTest::newRow("-3 passes unchanged") << 1864 << -3 << -3;
    QTest::newRow("far future") << 1867 + 1000000 << 1000000 << 16;
}

void TestReckoning::cycleYearByRemainder() {
    QFETCH(int, year);
    QFETCH(int, circleYear);
    QFETCH(int, cycleYear);
    const TReckoning r = Compute(TReckoning{}, {1, 10, year});
    QCOMPARE(r.CircleYear, circleYear);
    QCOMPARE(r.CycleYear, cycleYear);
    if (circleYear > 16) {   // what repeated subtraction of 16 would leave
        int c = circleYear;
        while (c > 16) c -= 16;
        QCOMPARE(r.CycleYear, c);
    }
}

void TestReckoning::quarterBounds_data() {
    QTest::addColumn<int>("slavDay");
    QTest::addColumn<int>("quarter");
    QTest::addColumn<int>("quarterDay");
    const std::array<std::array<int, 3>, 10> rows{{
        {1, 1, 1}, {10, 1, 10}, {11, 2, 1}, {20, 2, 10}, {21, 3, 1},
        {30, 3, 10}, {31, 4, 1}, {40, 4, 10}, {41, 4, 11}, {-27, 1, -27},
    }};
    for (const auto& row : rows) QTest::addRow("day %d", row[0]) << row[0] << row[1] << row[2];
}

void TestReckoning::quarterBounds() {
    QFETCH(int, slavDay);
    QFETCH(int, quarter);
    QFETCH(int, quarterDay);
    // Month 2 of group 3 or less begins on 3 November: BirthDay d gives SlavDay d - 2.
    // A day below 1 needs a key outside the year, so it comes from month 4 kept from
    // 25 January and January's offset of -22 applied to a negative BirthDay.
    TReckoning r;
    if (slavDay >= 1) {
        r = Compute(TReckoning{}, {slavDay + 2, 11, 1982});
        QCOMPARE(r.SlavMonth, 2);
    } else {
        r = Compute(Compute(TReckoning{}, {25, 1, 1982}), {slavDay + 22, 1, 1982});
        QCOMPARE(r.SlavMonth, 4);
    }
    QCOMPARE(r.SlavDay, slavDay);
    QCOMPARE(r.Quarter, quarter);
    QCOMPARE(r.QuarterDay, quarterDay);
}

void TestReckoning::findsHall_data() {
    QTest::addColumn<int>("slavMonth");
    QTest::addColumn<int>("slavDay");
    QTest::addColumn<int>("hall");
    auto row = [](int m, int d, int h) { QTest::addRow("month %d day %d", m, d) << m << d << h; };
    row(9, 17, 16); row(9, 18, 1); row(9, 41, 1); row(9, 50, 1);
    row(1, 1, 2); row(1, 21, 2); row(1, 22, 3); row(1, 41, 3); row(1, 0, 2); row(1, -5, 2);
    row(2, 3, 3); row(2, 4, 4); row(2, 24, 4); row(2, 25, 5);
    row(3, 6, 5); row(3, 7, 6); row(3, 28, 6); row(3, 29, 7);
    row(4, 11, 7); row(4, 12, 8); row(4, 36, 8); row(4, 37, 9); row(5, 1, 9);
    row(5, 21, 9); row(5, 22, 10); row(6, 3, 10); row(6, 4, 11); row(6, 25, 11); row(6, 26, 12);
    row(7, 8, 12); row(7, 9, 13); row(7, 30, 13); row(7, 31, 14);
    row(8, 12, 14); row(8, 13, 15); row(8, 34, 15); row(8, 35, 16); row(8, 40, 16); row(9, 1, 16);
    // No month found yet, or a month outside 1..9: the hall stays as it was (-1 here).
    row(0, 5, -1); row(10, 5, -1); row(-1, 5, -1);
}

void TestReckoning::findsHall() {
    QFETCH(int, slavMonth);
    QFETCH(int, slavDay);
    QFETCH(int, hall);
    TReckoning r;
    r.SlavMonth = slavMonth;
    r.SlavDay = slavDay;
    r.Hall = -1;
    FindHall(r);
    QCOMPARE(r.Hall, hall);
    QCOMPARE(r.SlavMonth, slavMonth);
    QCOMPARE(r.SlavDay, slavDay);
    FindHall(r);   // depends only on month and day
    QCOMPARE(r.Hall, hall);
}

void TestReckoning::monthTableFollowsFirstDays() {
    for (int group = 0; group < reckoning::kCycleGroups; ++group) {
        for (int month = 1; month <= 9; ++month) {
            const int first = Key(kFirstDays[month - 1][group]);
            const int nextFirst = Key(kFirstDays[month % 9][group]);
            const int last = nextFirst == 1 ? 372 : nextFirst - 1;
            const reckoning::KeyRange range = reckoning::kMonthTable[month - 1][group];
            const QByteArray where = QByteArray("group ") + QByteArray::number(group) + " month " + QByteArray::number(month);
            QVERIFY2(range.first == first, where.constData());
            QVERIFY2(range.last == last, where.constData());
        }
    }
}

void TestReckoning::dayOffsetsFollowConstructionRule() {
    // Day 1 of an old month is the Gregorian date of its first key; the count runs
    // on through the Gregorian months at their real lengths.
    int checked = 0;
    for (const reckoning::DayOffsetRow& row : reckoning::kDayOffsetTable) {
        for (int group = 0; group < reckoning::kCycleGroups; ++group) {
            const auto cell = row.offset[group];
            if (!cell) continue;
            const MonthDay start = kFirstDays[row.slavMonth - 1][group];
            const int second = start.month % 12 + 1;
            const int third = second % 12 + 1;
            const int inFirst = MonthLength(start.month, LeapGroup(group)) - start.day + 1;
            int expected = 0;
            if (row.birthMonth == start.month) expected = -(start.day - 1);
            else if (row.birthMonth == second) expected = inFirst;
            else if (row.birthMonth == third) expected = inFirst + MonthLength(second, LeapGroup(group));
            else QFAIL(qPrintable(QStringLiteral("row %1/%2 reaches too far").arg(row.slavMonth).arg(row.birthMonth)));
            QVERIFY2(*cell == expected, qPrintable(QStringLiteral("row %1/%2 group %3: %4, rule gives %5")
                                                       .arg(row.slavMonth).arg(row.birthMonth).arg(group).arg(*cell).arg(expected)));
            ++checked;
        }
    }
    QCOMPARE(checked, 22 * 8 - 9);   // nine cells say none

    std::set<std::pair<int, int>> pairs;
    for (const auto& row : reckoning::kDayOffsetTable) QVERIFY(pairs.insert({row.slavMonth, row.birthMonth}).second);
}

void TestReckoning::everyKeyHasExactlyOneMonth() {
    for (int group = 0; group < reckoning::kCycleGroups; ++group) {
        for (int key = -40; key <= 420; ++key) {
            int months = 0;
            for (int m = 0; m < 9; ++m) months += reckoning::Contains(reckoning::kMonthTable[m][group], key) ? 1 : 0;
            QVERIFY2(months == ((key >= 1 && key <= 372) ? 1 : 0),
                     qPrintable(QStringLiteral("group %1 key %2: %3 months").arg(group).arg(key).arg(months)));
        }
    }
}

void TestReckoning::everyDayOfAMonthHasExactlyOneHall() {
    for (int month = -1; month <= 10; ++month) {
        for (int day = -100; day <= 100; ++day) {
            int matches = 0;
            for (const auto& rule : reckoning::kHallRules)
                matches += (reckoning::Matches(rule.first, month, day) || reckoning::Matches(rule.second, month, day)) ? 1 : 0;
            QVERIFY2(matches == ((month >= 1 && month <= 9) ? 1 : 0),
                     qPrintable(QStringLiteral("month %1 day %2: %3 rules").arg(month).arg(day).arg(matches)));
        }
    }
    for (const int day : {INT32_MIN, INT32_MAX}) {
        TReckoning r;
        r.SlavMonth = 4;
        r.SlavDay = day;
        FindHall(r);
        QCOMPARE(r.Hall, day < 0 ? 7 : 9);
    }
}

void TestReckoning::everyRealDateOfTheCircle() {
    // Walk every day from 22 September 1868 to 21 September 2012: each lies in a
    // month 1..9, on a day 1..42 and in a hall 1..16, and from one day to the next
    // the old calendar steps by one day too, except where the reckoning itself
    // jumps: around 22 September, where the cycle group changes inside month 9 or
    // 1, and in 1900, which the groups count as a leap year.
    TReckoning r;
    TReckoning previous;
    std::set<int> halls;
    int days = 0;
    for (Date d{22, 9, 1868}; !(d.day == 22 && d.month == 9 && d.year == 2012); d = NextDay(d), ++days) {
        r = Compute(r, d);
        FindHall(r);
        const QByteArray where = QStringLiteral("%1.%2.%3").arg(d.day).arg(d.month).arg(d.year).toLatin1();
        QVERIFY2(r.CircleYear >= 1 && r.CircleYear <= 144, where.constData());
        QVERIFY2(r.SlavMonth >= 1 && r.SlavMonth <= 9, where.constData());
        QVERIFY2(r.SlavDay >= 1 && r.SlavDay <= 42, where.constData());
        QVERIFY2(r.SlavDay <= 41 || (r.SlavMonth == 9 && d.month == 9 && d.day >= 20 && d.day <= 22), where.constData());
        QVERIFY2(r.Hall >= 1 && r.Hall <= 16, where.constData());
        halls.insert(r.Hall);
        const bool nearYearTurn = d.month == 9 && d.day >= 20 && d.day <= 23;
        const bool after1900LeapDay = d.year == 1900 && d.month == 3 && d.day == 1;
        if (days > 0 && !nearYearTurn && !after1900LeapDay) {
            const bool sameMonth = r.SlavMonth == previous.SlavMonth && r.SlavDay == previous.SlavDay + 1;
            const bool nextMonth = r.SlavMonth == previous.SlavMonth % 9 + 1 && r.SlavDay == 1;
            QVERIFY2(sameMonth || nextMonth, where.constData());
        }
        previous = r;
    }
    QCOMPARE(days, 52595);   // 144 Gregorian years starting 22 September 1868
    QCOMPARE(int(halls.size()), 16);
}

void TestReckoning::int32ExtremesWrap_data() {
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("expected");
    QTest::newRow("year max, after the boundary") << 1 << 10 << INT32_MAX
        << "SmzhYear=-2147478140 CircleYear=2147481780 CycleYear=4";
    QTest::newRow("year min") << 1 << 1 << INT32_MIN << "SmzhYear=-2147478140 CircleYear=2147481780 CycleYear=4";
    QTest::newRow("day max") << INT32_MAX << 1 << 1980 << "BeforeNewYear=1 DayKey=2147483647";
    QTest::newRow("day min") << INT32_MIN << 1 << 1980 << "BeforeNewYear=1 DayKey=-2147483648";
    QTest::newRow("month max") << 1 << INT32_MAX << 1980 << "BeforeNewYear=0 DayKey=2147483587";
    QTest::newRow("month min") << 1 << INT32_MIN << 1980 << "BeforeNewYear=1 DayKey=2147483618";
    QTest::newRow("all max") << INT32_MAX << INT32_MAX << INT32_MAX << "BeforeNewYear=0";
    QTest::newRow("all min") << INT32_MIN << INT32_MIN << INT32_MIN << "BeforeNewYear=1";
}

void TestReckoning::int32ExtremesWrap() {
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(QString, expected);
    // Sums wrap modulo 2^32; the sanitizer build proves no step overflows.
    TReckoning r = Compute(TReckoning{}, {day, month, year});
    CheckFields(r, expected);
    QVERIFY(r.Quarter >= 1 && r.Quarter <= 4);
    QVERIFY(r.CycleYear <= 16);
    // A day at the edge of the range keeps month 3 of a January date and reaches
    // step 7 with January's offset of +19, which wraps.
    r = Compute(Compute(TReckoning{}, {1, 1, 1982}), {day, 1, 1982});
    QCOMPARE(r.SlavMonth, 3);
    QCOMPARE(r.SlavDay, static_cast<std::int32_t>(static_cast<std::uint32_t>(day) + 19u));
}

QTEST_APPLESS_MAIN(TestReckoning)
#include "tst_reckoning.moc"
