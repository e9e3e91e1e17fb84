#pragma once
// The year calendar: for every day of a Gregorian year, the month, day, quarter,
// day of the quarter and heavenly hall of the old reckoning, each taken from the
// library's reading of that day; and the spans, the maximal runs of consecutive
// days that share a month or a hall, in date order (a month or a hall may show
// twice in one Gregorian year).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vurizazo/date.h"
#include "vurizazo/reading.h"

namespace cli {

struct CalendarDay {
    vurizazo::Date date;
    int month = 0;
    std::optional<std::string_view> month_name;
    int day = 0;
    int quarter = 0;
    int quarter_day = 0;
    std::optional<vurizazo::Hall> hall;
};

// A run of days with one month (value = month) or one hall (value = hall, 0 for
// none found).
struct Span {
    int value = 0;
    std::optional<std::string_view> name;
    vurizazo::Date from;
    vurizazo::Date to;
};

struct Calendar {
    int year = 0;
    std::vector<CalendarDay> days;
    std::vector<Span> months;
    std::vector<Span> halls;
};

// The calendar of a year kFirstYear..kLastYear.
Calendar MakeCalendar(int year);

// The calendar as a Russian table with the two span lists under it.
void AppendCalendarText(std::string& out, const Calendar& calendar);
// One indented JSON object: {"year", "days": [...], "months": [...], "halls": [...]}.
void AppendCalendarJson(std::string& out, const Calendar& calendar);
// One CSV table: a row per day (kind "day", from = to = the date), then a row
// per month span and per hall span (kind "month", "hall").
void AppendCalendarCsv(std::string& out, const Calendar& calendar);

}  // namespace cli
