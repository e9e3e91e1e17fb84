// The calendar of a run of days: one walk over the dates, each read through the
// library's own reckoning (ReadNumbers, ReadDate without its texts), with what
// begins on each day judged against the day before and the spans grown as the
// walk goes.

#include "vurizazo/calendar.h"

#include <chrono>

#include "numbers.h"

namespace vurizazo {
namespace {

using std::chrono::sys_days;

bool Supported(const Date& date) {
    return date.year >= kFirstYear && date.year <= kLastYear && IsRealDate(date.day, date.month, date.year);
}

sys_days DaysOf(const Date& date) {
    return sys_days{std::chrono::year{date.year} / std::chrono::month{unsigned(date.month)} /
                    std::chrono::day{unsigned(date.day)}};
}

Date DateOf(sys_days days) {
    const std::chrono::year_month_day ymd{days};
    return {int(unsigned(ymd.day())), int(unsigned(ymd.month())), int(ymd.year())};
}

std::int32_t HallNumber(const Reading& r) { return r.hall ? r.hall->number : 0; }

// Extends the last span when the value goes on, or opens a new one.
void Extend(std::vector<CalendarSpan>& spans, std::int32_t value, std::optional<std::string_view> name,
            const Date& date) {
    if (!spans.empty() && spans.back().value == value) {
        spans.back().to = date;
        return;
    }
    spans.push_back(CalendarSpan{value, name, date, date});
}

}  // namespace

Calendar CalendarOf(const Date& first, const Date& last) {
    Calendar calendar;
    if (!Supported(first) || !Supported(last)) return calendar;
    const sys_days from = DaysOf(first);
    const sys_days to = DaysOf(last);
    if (from > to) return calendar;
    calendar.days.reserve(std::size_t((to - from).count()) + 1);

    // The day before the first one, year 0 included, for what begins on the first.
    const Date eve = DateOf(from - std::chrono::days{1});
    Reading previous = detail::ReadNumbers(eve.day, eve.month, eve.year);
    for (sys_days d = from; d <= to; d += std::chrono::days{1}) {
        const Date date = DateOf(d);
        Reading r = detail::ReadNumbers(date.day, date.month, date.year);
        CalendarDay day;
        day.date = date;
        day.smzh_year = r.smzh_year;
        day.month = r.slav_month;
        day.month_name = r.month_name;
        day.day = r.slav_day;
        day.quarter = r.quarter;
        day.quarter_day = r.quarter_day;
        day.hall = r.hall;
        day.year_begins = r.smzh_year != previous.smzh_year;
        day.month_begins = r.slav_month != previous.slav_month;
        day.hall_begins = HallNumber(r) != HallNumber(previous);
        calendar.days.push_back(day);
        Extend(calendar.months, r.slav_month, r.month_name, date);
        Extend(calendar.halls, HallNumber(r), r.hall ? std::optional(r.hall->name) : std::nullopt, date);
        previous = std::move(r);
    }
    return calendar;
}

Calendar CalendarOfYear(int year) {
    return CalendarOf(Date{1, 1, year}, Date{31, 12, year});
}

}  // namespace vurizazo
