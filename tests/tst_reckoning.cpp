// Tests of the calendar reckoning: the worked dates, a pair of them for every year
// of the 16-year circle, the three tables recomputed independently from their
// construction rules, sweeps over every key, every day and every real date of the
// 144-year circle, and the int32 extremes.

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
    void pinsEveryCycleYear_data();
    void pinsEveryCycleYear();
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

// Two real dates for every year of the 16-year circle (three for year 7), each
// on a day where its cycle group parts from a neighbouring group. Neighbouring
// groups share their day offsets in pairs, and the pairing changes at the leap
// day: (3 or less, 4), (5 to 7, 8), (9 to 11, 12), (13 to 15, 16) before it, and
// (4, 5 to 7), (8, 9 to 11), (12, 13 to 15) after it. So one date of a year
// usually falls before March and the other after, and a CycleYear sent to the
// wrong group moves the month or the day of at least one of them. The comment on
// each row works its values out from the month, first-day, offset and hall
// tables and says what the neighbouring group would give instead.
void TestReckoning::pinsEveryCycleYear_data() {
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("smzhYear");
    QTest::addColumn<int>("circleYear");
    QTest::addColumn<int>("cycleYear");
    QTest::addColumn<int>("slavMonth");
    QTest::addColumn<int>("slavDay");
    QTest::addColumn<int>("quarter");
    QTest::addColumn<int>("quarterDay");
    QTest::addColumn<int>("hall");

    auto row = [](const char* name, int d, int m, int y, int smzh, int circle, int cycle, int sm, int sd, int q, int qd,
                  int hall) { QTest::newRow(name) << d << m << y << smzh << circle << cycle << sm << sd << q << qd << hall; };
    // Years: Smzh = Y + 5508 before 22 September, Y + 5509 from it; circle = Smzh - 7376;
    // cycle = ((circle - 1) mod 16) + 1. Key = (month - 1) * 31 + day.
    //   name                           d   m   Y     Smzh  circ cyc mon day q  qd hall
    // Group 3 or less.
    // Key 276 in 271..312, month 1; 28 - 22 = 6. Same in 4; 5 to 7 gives 7.
    row("cycle 1, 28 Sep 1948",         28,  9, 1948, 7457,  81,  1, 1,  6, 1,  6, 2);
    // Key 65 in 23..65, month 4 (from 23 Jan: 9 + 28 + 3); 3 + 37 = 40. In 4: key 65 opens month 5.
    row("cycle 1, 3 Mar 1949",           3,  3, 1949, 7457,  81,  1, 4, 40, 4, 10, 9);
    // Key 330 in 313..353, month 2 from 3 Nov; 20 - 2 = 18. 5 to 7 gives 19.
    row("cycle 2, 20 Nov 1917",         20, 11, 1917, 7426,  50,  2, 2, 18, 2,  8, 4);
    // Key 222 in 190..229, month 8 from 4 Jul (28 days in July); 5 + 28 = 33. 4 gives 34.
    row("cycle 2, 5 Aug 1918",           5,  8, 1918, 7426,  50,  2, 8, 33, 4,  3, 15);
    // Key 372 in 354..372, month 3 from 13 Dec; 31 - 12 = 19. 5 to 7 gives 20.
    row("cycle 3, 31 Dec 1886",         31, 12, 1886, 7395,  19,  3, 3, 19, 2,  9, 6);
    // Key 147 in 107..147, month 6 from 14 Apr (17 days in April); 23 + 17 = 40. In 4 key 147 opens month 7.
    row("cycle 3, 23 May 1887",         23,  5, 1887, 7395,  19,  3, 6, 40, 4, 10, 12);
    // Group 4.
    // Key 22 in 354..22, month 3 from 13 Dec (19 days in December); 22 + 19 = 41. In 5 to 7 key 22 opens month 4.
    row("cycle 4, 22 Jan 1936",         22,  1, 1936, 7444,  68,  4, 3, 41, 4, 11, 7);
    // Key 187 in 147..188, month 7 from 23 May (9 + 30); 1 + 39 = 40. 3 or less gives 39.
    row("cycle 4, 1 Jul 1968",           1,  7, 1968, 7476, 100,  4, 7, 40, 4, 10, 14);
    // Group 5 to 7.
    // Key 352 in 312..352, month 2 from 2 Nov (29 days in November); 11 + 29 = 40. 4 gives 39.
    row("cycle 5, 11 Dec 1904",         11, 12, 1904, 7413,  37,  5, 2, 40, 4, 10, 5);
    // Key 105 in 65..105, month 5 from 3 Mar (29 days in March); 12 + 29 = 41. In 8 key 105 opens month 6.
    row("cycle 5, 12 Apr 1905",         12,  4, 1905, 7413,  37,  5, 5, 41, 4, 11, 10);
    // Key 291 in 270..311, month 1 from 22 Sep (9 days in September); 12 + 9 = 21. 4 gives 20.
    row("cycle 6, 12 Oct 1921",         12, 10, 1921, 7430,  54,  6, 1, 21, 3,  1, 2);
    // Key 189 in 189..228, month 8 from 3 Jul; 3 - 2 = 1. 8 gives 2.
    row("cycle 6, 3 Jul 1922",           3,  7, 1922, 7430,  54,  6, 8,  1, 1,  1, 14);
    // Key 45 in 22..64, month 4 from 22 Jan (10 days in January); 14 + 10 = 24. 4 gives 23, 9 to 11 gives 25.
    row("cycle 7, 14 Feb 1939",         14,  2, 1939, 7447,  71,  7, 4, 24, 3,  4, 8);
    // Key 123 in 106..146, month 6 from 13 Apr; 30 - 12 = 18. 8 and 9 to 11 give 19.
    row("cycle 7, 30 Apr 1971",         30,  4, 1971, 7479, 103,  7, 6, 18, 2,  8, 11);
    // Key 170 in 147..188, month 7 from 23 May (9 days in May); 15 + 9 = 24. 8 and 9 to 11 give 25.
    row("cycle 7, 15 Jun 1987",         15,  6, 1987, 7495, 119,  7, 7, 24, 3,  4, 13);
    // Group 8.
    // Key 311 in 270..311, month 1 from 22 Sep (9 + 31); 1 + 40 = 41. In 9 to 11 key 311 opens month 2.
    row("cycle 8, 1 Nov 1923",           1, 11, 1923, 7432,  56,  8, 1, 41, 4, 11, 3);
    // Key 228 in 228..269, month 9 from 11 Aug; 11 - 10 = 1. In 5 to 7 key 228 is month 8 day 40.
    row("cycle 8, 11 Aug 1940",         11,  8, 1940, 7448,  72,  8, 9,  1, 1,  1, 16);
    // Group 9 to 11.
    // Before the year boundary, so the old year of 1892 counts. Key 269 in 269..310,
    // month 1 from 21 Sep; 21 - 20 = 1. In 8 key 269 is month 9 day 42.
    row("cycle 9, 21 Sep 1893",         21,  9, 1893, 7401,  25,  9, 1,  1, 1,  1, 2);
    // Key 64 in 64..104, month 5 from 2 Mar; 2 - 1 = 1. 12 gives 2.
    row("cycle 9, 2 Mar 1957",           2,  3, 1957, 7465,  89,  9, 5,  1, 1,  1, 9);
    // Key 340 in 311..351, month 2 from 1 Nov; 30 + 0 = 30. 8 gives 29.
    row("cycle 10, 30 Nov 1909",        30, 11, 1909, 7418,  42, 10, 2, 30, 3, 10, 5);
    // Key 145 in 105..145, month 6 from 12 Apr (19 days in April); 21 + 19 = 40. In 12 key 145 opens month 7.
    row("cycle 10, 21 May 1910",        21,  5, 1910, 7418,  42, 10, 6, 40, 4, 10, 12);
    // Key 352 in 352..20, month 3 from 11 Dec; 11 - 10 = 1. 8 gives month 2 day 40, 13 to 15 day 2.
    row("cycle 11, 11 Dec 1990",        11, 12, 1990, 7499, 123, 11, 3,  1, 1,  1, 5);
    // Key 153 in 146..187, month 7 from 22 May; 29 - 21 = 8. 12 gives 9, which lies in hall 13.
    row("cycle 11, 29 May 1991",        29,  5, 1991, 7499, 123, 11, 7,  8, 1,  8, 12);
    // Group 12.
    // Key 310 in 269..310, month 1 from 21 Sep (10 days in September); 31 + 10 = 41.
    // In 13 to 15 key 310 opens month 2.
    row("cycle 12, 31 Oct 1927",        31, 10, 1927, 7436,  60, 12, 1, 41, 4, 11, 3);
    // Key 226 in 187..226, month 8 from 1 Jul (31 days in July); 9 + 31 = 40. 9 to 11 gives 39.
    row("cycle 12, 9 Aug 2008",          9,  8, 2008, 7516, 140, 12, 8, 40, 4, 10, 16);
    // Group 13 to 15.
    // Key 20 in 20..62, month 4 from 20 Jan; 20 - 19 = 1. In 12 and 16 key 20 is month 3 day 41.
    row("cycle 13, 20 Jan 1929",        20,  1, 1929, 7437,  61, 13, 4,  1, 1,  1, 7);
    // Key 267 in 227..267, month 9 from 10 Aug (22 days in August); 19 + 22 = 41. 16 gives 38.
    row("cycle 13, 19 Sep 1929",        19,  9, 1929, 7437,  61, 13, 9, 41, 4, 11, 1);
    // Key 350 in 310..350, month 2 from 31 Oct (1 + 30); 9 + 31 = 40. 12 gives 39.
    row("cycle 14, 9 Dec 1945",          9, 12, 1945, 7454,  78, 14, 2, 40, 4, 10, 5);
    // Key 104 in 104..144, month 6 from 11 Apr; 11 - 10 = 1. In 16 key 104 is month 5 day 41.
    row("cycle 14, 11 Apr 1946",        11,  4, 1946, 7454,  78, 14, 6,  1, 1,  1, 10);
    // Key 290 in 268..309, month 1 from 20 Sep (11 days in September); 11 + 11 = 22. 12 gives 21, hall 2.
    row("cycle 15, 11 Oct 1962",        11, 10, 1962, 7471,  95, 15, 1, 22, 3,  2, 3);
    // Key 188 in 187..226, month 8 from 1 Jul; 2 + 0 = 2. In 16 key 188 is month 7 day 41.
    row("cycle 15, 2 Jul 1963",          2,  7, 1963, 7471,  95, 15, 8,  2, 1,  2, 14);
    // Group 16.
    // Key 351 in 310..351, month 2 from 31 Oct (1 + 30); 10 + 31 = 41. In 13 to 15 key 351 opens month 3.
    row("cycle 16, 10 Dec 1915",        10, 12, 1915, 7424,  48, 16, 2, 41, 4, 11, 5);
    // Key 230 in 230..267, month 9 from 13 Aug; 13 - 12 = 1. 13 to 15 gives 4.
    row("cycle 16, 13 Aug 1916",        13,  8, 1916, 7424,  48, 16, 9,  1, 1,  1, 16);
}

void TestReckoning::pinsEveryCycleYear() {
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, year);
    TReckoning r = Compute(TReckoning{}, {day, month, year});
    FindHall(r);
    QTEST(r.SmzhYear, "smzhYear");
    QTEST(r.CircleYear, "circleYear");
    QTEST(r.CycleYear, "cycleYear");
    QTEST(r.SlavMonth, "slavMonth");
    QTEST(r.SlavDay, "slavDay");
    QTEST(r.Quarter, "quarter");
    QTEST(r.QuarterDay, "quarterDay");
    QTEST(r.Hall, "hall");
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
