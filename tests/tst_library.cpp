// The library's own behaviour beyond the window's: each reading starts from a
// fresh record, absent texts are absent (not empty), typed dates are read in
// two forms and checked against the calendar and the supported years, and the
// calendar of a run of days agrees with the readings of its days.

#include <QTest>

#include <tuple>
#include <utility>

#include "vurizazo/calendar.h"
#include "vurizazo/date.h"
#include "vurizazo/icalendar.h"
#include "vurizazo/reading.h"

Q_DECLARE_METATYPE(vurizazo::DateError)
Q_DECLARE_METATYPE(vurizazo::Date)

class TestLibrary : public QObject {
    Q_OBJECT
private slots:
    void freshRecordEachCall();
    void textsPresentOrAbsent_data();
    void textsPresentOrAbsent();
    void monthNames_data();
    void monthNames();
    void day42InTheCircle();
    void parseDate_data();
    void parseDate();
    void isoDate();
    void calendarDaysAreTheirReadings();
    void calendarBeginnings();
    void calendarOfAMonthIsThatPartOfTheYear();
    void calendarRefusesWhatIsNoRange_data();
    void calendarRefusesWhatIsNoRange();
    void icsOfYearsOutOfRangeIsEmpty();
};

// The window keeps a field that a step cannot compute; the library does not. A
// raw date with no month of the old year after a real one has no hall and no
// month name, and its numbers are those of a first calculation.
void TestLibrary::freshRecordEachCall() {
    const vurizazo::Reading real = vurizazo::ReadDate(15, 3, 1988);
    QVERIFY(real.hall && real.month_name && real.texts.hall);
    const vurizazo::Reading after = vurizazo::ReadDate(0, 0, 0);
    QVERIFY(!after.hall);
    QVERIFY(!after.month_name);
    QVERIFY(!after.texts.hall_pair && !after.texts.hall && !after.texts.quarter);
    const vurizazo::Reading first = vurizazo::ReadDate(0, 0, 0);
    QCOMPARE(after.slav_month, first.slav_month);
    QCOMPARE(after.slav_day, first.slav_day);
    QCOMPARE(after.quarter_day, first.quarter_day);
    QCOMPARE(after.smzh_year, 5508);
}

void TestLibrary::textsPresentOrAbsent_data() {
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("year_text");
    QTest::addColumn<bool>("quarter_day_text");
    QTest::addColumn<int>("hall");   // 0: none
    // 22 September is the 41st day of month 9 in these years: no quarter-day
    // reading, and month 9 from day 18 on is hall 1.
    QTest::newRow("first day of the circle, a 41st day") << 22 << 9 << 1868 << true << false << 1;
    QTest::newRow("day before the circle") << 21 << 9 << 1868 << false << true << 1;
    QTest::newRow("first day of month 1") << 23 << 9 << 1868 << true << true << 2;
    QTest::newRow("last day of the circle") << 21 << 9 << 2012 << true << true << 2;
    QTest::newRow("first day after the circle, a 41st day") << 22 << 9 << 2012 << false << false << 1;
}

void TestLibrary::textsPresentOrAbsent() {
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(bool, year_text);
    QFETCH(bool, quarter_day_text);
    QFETCH(int, hall);
    const vurizazo::Reading r = vurizazo::ReadDate(day, month, year);
    QCOMPARE(r.texts.year.has_value(), year_text);
    QCOMPARE(r.texts.quarter_day.has_value(), quarter_day_text);
    QVERIFY(r.texts.hall_pair && r.texts.quarter && r.texts.hall);
    QVERIFY(r.hall);
    QCOMPARE(r.hall->number, hall);
    QCOMPARE(r.hall->pair, (hall + 1) / 2);
    for (const auto& text : {r.texts.year, r.texts.hall_pair, r.texts.quarter, r.texts.hall, r.texts.quarter_day}) {
        if (text) QVERIFY2(!text->empty() && text->front() == ' ', text->c_str());
    }
}

// Each month of the old year by a day early in it in 1988/89, with its name
// written out here rather than taken from the program.
void TestLibrary::monthNames_data() {
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("slavMonth");
    QTest::addColumn<QString>("name");
    QTest::newRow("month 1") << 22 << 9 << 1988 << 1 << QStringLiteral("Рамхатъ");
    QTest::newRow("month 2") << 2 << 11 << 1988 << 2 << QStringLiteral("Айлетъ");
    QTest::newRow("month 3") << 12 << 12 << 1988 << 3 << QStringLiteral("Бейлетъ");
    QTest::newRow("month 4") << 22 << 1 << 1989 << 4 << QStringLiteral("Гэйлетъ");
    QTest::newRow("month 5") << 3 << 3 << 1989 << 5 << QStringLiteral("Дайлетъ");
    QTest::newRow("month 6") << 12 << 4 << 1989 << 6 << QStringLiteral("Элетъ");
    QTest::newRow("month 7") << 23 << 5 << 1989 << 7 << QStringLiteral("Вэйлетъ");
    QTest::newRow("month 8") << 2 << 7 << 1989 << 8 << QStringLiteral("Хейлетъ");
    QTest::newRow("month 9") << 12 << 8 << 1989 << 9 << QStringLiteral("Тайлетъ");
}

void TestLibrary::monthNames() {
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(int, slavMonth);
    QFETCH(QString, name);
    const vurizazo::Reading r = vurizazo::ReadDate(day, month, year);
    QCOMPARE(r.slav_month, slavMonth);
    QVERIFY(r.month_name);
    QCOMPARE(QString::fromUtf8(r.month_name->data(), qsizetype(r.month_name->size())), name);
}

// Day 42 of a month: over the circle it falls on 27 dates, three in every 16
// years (the 4th, 8th and 12th years of the 16-year circle), always the last
// day of month 9; such a day has no month-quarter and no quarter-day reading.
void TestLibrary::day42InTheCircle() {
    QStringList found;
    int dates = 0;
    for (int y = 1868; y <= 2012; ++y)
    for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= 31; ++d) {
        const bool inCircle = (y > 1868 || m > 9 || (m == 9 && d >= 22)) && (y < 2012 || m < 9 || (m == 9 && d <= 21));
        if (!inCircle || !vurizazo::IsRealDate(d, m, y)) continue;
        ++dates;
        const vurizazo::Reading r = vurizazo::ReadDate(d, m, y);
        QVERIFY2(r.slav_day >= 1 && r.slav_day <= 42, qPrintable(QString::number(r.slav_day)));
        if (r.slav_day != 42) continue;
        const QString date = QString::fromStdString(vurizazo::IsoDate({r.day, r.month, r.year}));
        found << date;
        QVERIFY2(r.slav_month == 9, qPrintable(date));
        QVERIFY2(r.cycle_year == 4 || r.cycle_year == 8 || r.cycle_year == 12, qPrintable(date));
        QVERIFY2(!r.texts.quarter && !r.texts.quarter_day, qPrintable(date));
        QVERIFY2(r.texts.year && r.texts.hall_pair && r.texts.hall, qPrintable(date));
    }
    QCOMPARE(dates, 52595);
    QCOMPARE(found.size(), 27);
    QCOMPARE(found.front(), QStringLiteral("1871-09-22"));
    QCOMPARE(found.back(), QStringLiteral("2008-09-20"));
}

void TestLibrary::parseDate_data() {
    using vurizazo::DateError;
    QTest::addColumn<QString>("text");
    QTest::addColumn<DateError>("error");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    auto ok = [](const char* text, int d, int m, int y) { QTest::newRow(text) << QString(text) << DateError::None << d << m << y; };
    auto bad = [](const char* name, const char* text, DateError e) { QTest::newRow(name) << QString(text) << e << 0 << 0 << 0; };
    ok("15.03.1988", 15, 3, 1988);
    ok("1988-03-15", 15, 3, 1988);
    ok("5.3.2026", 5, 3, 2026);
    ok("2026-3-5", 5, 3, 2026);
    ok(" 29.02.2000\r", 29, 2, 2000);
    ok("01.01.0001", 1, 1, 1);
    ok("9999-12-31", 31, 12, 9999);
    bad("empty", "", DateError::NotADate);
    bad("slashes", "15/03/1988", DateError::NotADate);
    bad("two-digit year", "15.03.88", DateError::NotADate);
    bad("five-digit year with a leading zero", "15.03.01988", DateError::NotADate);
    bad("three-digit day", "015.03.1988", DateError::NotADate);
    bad("trailing text", "15.03.1988x", DateError::NotADate);
    bad("inner space", "15. 03.1988", DateError::NotADate);
    bad("sign", "+15.03.1988", DateError::NotADate);
    bad("mixed separators", "1988-03.15", DateError::NotADate);
    bad("31 February", "31.02.1990", DateError::NoSuchDay);
    bad("29 February 1900", "1900-02-29", DateError::NoSuchDay);
    bad("month 13", "01.13.2000", DateError::NoSuchDay);
    bad("day 0", "00.01.2000", DateError::NoSuchDay);
    bad("year 0", "01.01.0000", DateError::YearOutOfRange);
    // A year outside the range is named before the day: the same words for both ends.
    bad("31 February of year 0", "31.02.0000", DateError::YearOutOfRange);
    bad("five-digit year", "15.03.19880", DateError::YearOutOfRange);
    bad("year 10000 in ISO form", "10000-03-15", DateError::YearOutOfRange);
    bad("31 February of year 10000", "31.02.10000", DateError::YearOutOfRange);
    bad("a year beyond any int", "15.03.99999999999999999999", DateError::YearOutOfRange);
}

void TestLibrary::parseDate() {
    QFETCH(QString, text);
    QFETCH(vurizazo::DateError, error);
    const vurizazo::ParsedDate parsed = vurizazo::ParseDate(text.toStdString());
    QCOMPARE(int(parsed.error), int(error));
    QCOMPARE(parsed.date.has_value(), error == vurizazo::DateError::None);
    if (parsed.date) {
        QFETCH(int, day);
        QFETCH(int, month);
        QFETCH(int, year);
        QVERIFY(*parsed.date == (vurizazo::Date{day, month, year}));
    }
}

void TestLibrary::isoDate() {
    QCOMPARE(QString::fromStdString(vurizazo::IsoDate({5, 3, 988})), QStringLiteral("0988-03-05"));
    QCOMPARE(QString::fromStdString(vurizazo::IsoDate({15, 3, 1988})), QStringLiteral("1988-03-15"));
    QCOMPARE(QString::fromStdString(vurizazo::IsoDate({1, 1, -44})), QStringLiteral("-0044-01-01"));
}

namespace {

QString Iso(const vurizazo::Date& date) { return QString::fromStdString(vurizazo::IsoDate(date)); }

}  // namespace

// Every field of a calendar day is what ReadDate gives for that date, in a leap
// year at the edge of the 144-year circle and in the supported years' first and
// last.
void TestLibrary::calendarDaysAreTheirReadings() {
    for (const int year : {1, 2012, 9999}) {
        const vurizazo::Calendar calendar = vurizazo::CalendarOfYear(year);
        QCOMPARE(int(calendar.days.size()), year == 2012 ? 366 : 365);
        for (const vurizazo::CalendarDay& d : calendar.days) {
            const vurizazo::Reading r = vurizazo::ReadDate(d.date.day, d.date.month, d.date.year);
            QVERIFY2(r.hall && d.hall && d.month_name, qPrintable(Iso(d.date)));
            QCOMPARE(d.smzh_year, r.smzh_year);
            QCOMPARE(d.month, r.slav_month);
            QCOMPARE(d.month_name, r.month_name);
            QCOMPARE(d.day, r.slav_day);
            QCOMPARE(d.quarter, r.quarter);
            QCOMPARE(d.quarter_day, r.quarter_day);
            QCOMPARE(d.hall->number, r.hall->number);
            QCOMPARE(d.hall->name, r.hall->name);
        }
    }
}

// Over every supported year: the old year begins on 22 September and on no
// other day; a month or a hall begins where it changes (a month's first day may
// be its second: the reckoning gives some years a 42nd day of the ninth month
// and starts the first month with day 2), and a day 1 always begins a month;
// every span after the first begins on a day that says so.
void TestLibrary::calendarBeginnings() {
    for (int year = vurizazo::kFirstYear; year <= vurizazo::kLastYear; ++year) {
        const vurizazo::Calendar calendar = vurizazo::CalendarOfYear(year);
        int years = 0;
        for (std::size_t i = 0; i < calendar.days.size(); ++i) {
            const vurizazo::CalendarDay& d = calendar.days[i];
            if (d.year_begins) {
                ++years;
                if (d.date.day != 22 || d.date.month != 9) QFAIL(qPrintable("the year begins on " + Iso(d.date)));
            }
            if (d.day == 1 && !d.month_begins) QFAIL(qPrintable("day 1 begins no month on " + Iso(d.date)));
            if (i == 0) continue;
            const vurizazo::CalendarDay& before = calendar.days[i - 1];
            if (d.month_begins != (d.month != before.month) || d.hall_begins != (d.hall->number != before.hall->number)) {
                QFAIL(qPrintable("what begins on " + Iso(d.date)));
            }
        }
        QCOMPARE(years, 1);
        for (const auto* spans : {&calendar.months, &calendar.halls}) {
            std::size_t at = 0;
            for (std::size_t k = 1; k < spans->size(); ++k) {
                while (!(calendar.days[at].date == (*spans)[k].from)) ++at;
                const vurizazo::CalendarDay& d = calendar.days[at];
                if (!(spans == &calendar.months ? d.month_begins : d.hall_begins)) {
                    QFAIL(qPrintable("a span from " + Iso(d.date)));
                }
            }
        }
    }
}

// A month's calendar is the same as those days of the whole year's, what begins
// on its first day included.
void TestLibrary::calendarOfAMonthIsThatPartOfTheYear() {
    const vurizazo::Calendar year = vurizazo::CalendarOfYear(2026);
    std::size_t at = 0;
    for (int month = 1; month <= 12; ++month) {
        int last = 28;
        while (vurizazo::IsRealDate(last + 1, month, 2026)) ++last;
        const vurizazo::Calendar part = vurizazo::CalendarOf({1, month, 2026}, {last, month, 2026});
        QCOMPARE(part.days.size(), std::size_t(last));
        for (const vurizazo::CalendarDay& d : part.days) {
            const vurizazo::CalendarDay& whole = year.days[at++];
            QVERIFY(d.date == whole.date);
            QCOMPARE(std::tuple(d.year_begins, d.month_begins, d.hall_begins, d.day, d.month),
                     std::tuple(whole.year_begins, whole.month_begins, whole.hall_begins, whole.day, whole.month));
        }
        QCOMPARE(part.months.front().from.day, 1);
        QCOMPARE(part.halls.back().to.day, last);
    }
    QCOMPARE(at, year.days.size());
}

void TestLibrary::calendarRefusesWhatIsNoRange_data() {
    QTest::addColumn<vurizazo::Date>("first");
    QTest::addColumn<vurizazo::Date>("last");
    QTest::newRow("backwards") << vurizazo::Date{2, 1, 2026} << vurizazo::Date{1, 1, 2026};
    QTest::newRow("no such day") << vurizazo::Date{29, 2, 2026} << vurizazo::Date{1, 3, 2026};
    QTest::newRow("year 0") << vurizazo::Date{31, 12, 0} << vurizazo::Date{1, 1, 1};
    QTest::newRow("year 10000") << vurizazo::Date{31, 12, 9999} << vurizazo::Date{1, 1, 10000};
}

void TestLibrary::calendarRefusesWhatIsNoRange() {
    QFETCH(vurizazo::Date, first);
    QFETCH(vurizazo::Date, last);
    const vurizazo::Calendar calendar = vurizazo::CalendarOf(first, last);
    QVERIFY(calendar.days.empty() && calendar.months.empty() && calendar.halls.empty());
    QVERIFY(vurizazo::CalendarOfYear(0).days.empty());
    QCOMPARE(vurizazo::CalendarOf({31, 12, 9999}, {31, 12, 9999}).days.size(), std::size_t(1));
}

void TestLibrary::icsOfYearsOutOfRangeIsEmpty() {
    for (const auto& [first, last] : {std::pair(0, 1), std::pair(9999, 10000), std::pair(2027, 2026)}) {
        QVERIFY(vurizazo::CalendarIcs(first, last, {}).empty());
        int pieces = 0;
        QVERIFY(!vurizazo::WriteCalendarIcs(first, last, {}, [&](std::string_view) { return ++pieces, true; }));
        QCOMPARE(pieces, 0);
    }
    // A sink that stops stops the writer.
    int pieces = 0;
    QVERIFY(!vurizazo::WriteCalendarIcs(1, 9999, {}, [&](std::string_view) { return ++pieces < 3; }));
    QCOMPARE(pieces, 3);
}

QTEST_APPLESS_MAIN(TestLibrary)
#include "tst_library.moc"
