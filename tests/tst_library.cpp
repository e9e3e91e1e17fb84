// The library's own behaviour beyond the window's: each reading starts from a
// fresh record, absent texts are absent (not empty), and typed dates are read in
// two forms and checked against the calendar and the supported years.

#include <QTest>

#include "vurizazo/date.h"
#include "vurizazo/reading.h"

Q_DECLARE_METATYPE(vurizazo::DateError)

class TestLibrary : public QObject {
    Q_OBJECT
private slots:
    void freshRecordEachCall();
    void textsPresentOrAbsent_data();
    void textsPresentOrAbsent();
    void parseDate_data();
    void parseDate();
    void isoDate();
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
    bad("five-digit year", "15.03.19880", DateError::NotADate);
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

QTEST_APPLESS_MAIN(TestLibrary)
#include "tst_library.moc"
