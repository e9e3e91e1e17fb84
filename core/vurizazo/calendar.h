#pragma once
// The calendar of Gregorian days in the old reckoning: for every day of a range
// (a whole year, a month, any run of real dates) its year from S.M.Z.H., month
// and day of the old year, quarter, day of the quarter and heavenly hall, which
// of these begin on that day, and the spans, the maximal runs of consecutive
// days that share a month or a hall.
//
//     for (const vurizazo::CalendarDay& d : vurizazo::CalendarOfYear(2026).days)
//         std::cout << vurizazo::IsoDate(d.date) << ' ' << d.day << ' ' << d.month_name.value_or("") << '\n';
//
// Every number is the one ReadDate (vurizazo/reading.h) gives for the same date.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "vurizazo/date.h"
#include "vurizazo/reading.h"

namespace vurizazo {

struct CalendarDay {
    Date date;
    std::int32_t smzh_year = 0;                   // year from S.M.Z.H.
    std::int32_t month = 0;                       // month of the old year, 1..9
    std::optional<std::string_view> month_name;   // "Рамхатъ".."Тайлетъ"
    std::int32_t day = 0;                         // day of that month, 1..41 (42 on three dates)
    std::int32_t quarter = 0;
    std::int32_t quarter_day = 0;
    std::optional<Hall> hall;
    // What begins on this day, judged against the day before it, also when that
    // day lies outside the calendar: the old year (22 September), a month, a hall.
    bool year_begins = false;
    bool month_begins = false;
    bool hall_begins = false;
};

// A run of consecutive days with one month (value: the month) or one hall
// (value: the hall, 0 where none was found). A span at either end of the
// calendar is cut at that end.
struct CalendarSpan {
    std::int32_t value = 0;
    std::optional<std::string_view> name;   // the month's name, or the hall's as in "Чертог Волка"
    Date from;
    Date to;
};

struct Calendar {
    std::vector<CalendarDay> days;      // in date order
    std::vector<CalendarSpan> months;   // in date order; a month may come twice
    std::vector<CalendarSpan> halls;    // in date order; a hall may come twice
};

// Every day from `first` to `last`, both included. Empty unless both are real
// dates of the years kFirstYear..kLastYear and `first` is not after `last`.
Calendar CalendarOf(const Date& first, const Date& last);

// 1 January to 31 December of `year`; empty outside kFirstYear..kLastYear.
Calendar CalendarOfYear(int year);

}  // namespace vurizazo
