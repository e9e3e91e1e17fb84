#pragma once
// Reading a Gregorian date typed by a person, for the front ends that check
// their input: "15.03.1988" (day.month.year) or "1988-03-15" (ISO 8601). Day and
// month take one or two digits, the year four (more digits, with no leading
// zero, make a year past kLastYear, refused as out of range). Surrounding
// spaces, tabs and a carriage return are ignored.

#include <optional>
#include <string>
#include <string_view>

namespace vurizazo {

// The years a checked date may have.
inline constexpr int kFirstYear = 1;
inline constexpr int kLastYear = 9999;

struct Date {
    int day = 0;
    int month = 0;
    int year = 0;
};

inline bool operator==(const Date& a, const Date& b) {
    return a.day == b.day && a.month == b.month && a.year == b.year;
}

enum class DateError {
    None,
    NotADate,         // neither form: "15/03/1988", "", "15.03.88", "15.03.01988"
    NoSuchDay,        // a supported year, but the day is not in the calendar: 31.02.1990
    YearOutOfRange,   // a year outside kFirstYear..kLastYear, whatever the day: 01.01.0000, 15.03.10000
};

struct ParsedDate {
    std::optional<Date> date;
    DateError error = DateError::NotADate;
    // The numbers the text holds when it has one of the two forms, also for
    // NoSuchDay and YearOutOfRange, so that a message can name the month; zeros
    // for NotADate. A year too large for an int reads as the largest int.
    Date read;
};

ParsedDate ParseDate(std::string_view text);

// True for a day of the proleptic Gregorian calendar (any year).
bool IsRealDate(int day, int month, int year);

// The date in ISO 8601, "1988-03-15"; years outside 0..9999 get a sign and
// more digits as ISO 8601 allows.
std::string IsoDate(const Date& date);

}  // namespace vurizazo
