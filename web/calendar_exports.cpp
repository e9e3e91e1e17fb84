// The month view's and the .ics download's way into the core: the days of a
// Gregorian month from the library's calendar (CalendarOf), and a year's
// iCalendar file from the library's writer (CalendarIcs), the same one that
// vurizazo-cli calendar --ics runs. The page's calendar.js reads the results
// straight from the module's memory.

#include <emscripten/emscripten.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "vurizazo/calendar.h"
#include "vurizazo/date.h"
#include "vurizazo/icalendar.h"

namespace {

struct WebText {
    std::uint32_t address = 0;
    std::uint32_t length = 0;
};

// One day in 32-bit words, in this order (Day in web/site/calendar.js).
struct WebDay {
    std::int32_t day_of_month;   // the Gregorian day, 1..31
    std::int32_t smzh_year;
    std::int32_t month;          // of the old year, 1..9
    std::int32_t day;            // of the old month
    std::int32_t quarter;
    std::int32_t quarter_day;
    std::int32_t hall;           // 0: none
    std::int32_t begins;         // 1: the old year, 2: a month, 4: a hall
    WebText month_name;
    WebText hall_name;
};
static_assert(sizeof(WebDay) == 12 * 4, "the script reads 12 words a day");

// A Gregorian month: how many days, the weekday of the first (1 Monday .. 7
// Sunday), then the days.
struct WebMonth {
    std::int32_t count;
    std::int32_t first_weekday;
    WebDay days[31];
};

WebMonth g_month;
std::string g_ics;
WebText g_ics_text;

WebText Place(std::string_view text) {
    return {static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(text.data())),
            static_cast<std::uint32_t>(text.size())};
}

}  // namespace

extern "C" {

// The days of a month of the years kFirstYear..kLastYear, laid out as WebMonth;
// count 0 for any other month.
EMSCRIPTEN_KEEPALIVE const WebMonth* vz_month(std::int32_t year, std::int32_t month) {
    g_month = WebMonth{};
    if (year < vurizazo::kFirstYear || year > vurizazo::kLastYear || month < 1 || month > 12) return &g_month;
    const std::chrono::year_month ym{std::chrono::year{year}, std::chrono::month{unsigned(month)}};
    const int last = int(unsigned((ym / std::chrono::last).day()));
    const vurizazo::Calendar calendar = vurizazo::CalendarOf({1, month, year}, {last, month, year});
    g_month.count = std::int32_t(calendar.days.size());
    g_month.first_weekday = std::int32_t(std::chrono::weekday{std::chrono::sys_days{ym / 1}}.iso_encoding());
    for (std::size_t i = 0; i < calendar.days.size(); ++i) {
        const vurizazo::CalendarDay& d = calendar.days[i];
        WebDay& w = g_month.days[i];
        w.day_of_month = d.date.day;
        w.smzh_year = d.smzh_year;
        w.month = d.month;
        w.day = d.day;
        w.quarter = d.quarter;
        w.quarter_day = d.quarter_day;
        w.hall = d.hall ? d.hall->number : 0;
        w.begins = (d.year_begins ? 1 : 0) | (d.month_begins ? 2 : 0) | (d.hall_begins ? 4 : 0);
        w.month_name = d.month_name ? Place(*d.month_name) : WebText{};
        w.hall_name = d.hall ? Place(d.hall->name) : WebText{};
    }
    return &g_month;
}

// The iCalendar file of the years first..last (with one event a day when
// each_day is not 0), stamped with `stamp` seconds since 1970; address and
// length of its UTF-8 bytes, which stay until vz_ics_release or the next call.
EMSCRIPTEN_KEEPALIVE const WebText* vz_ics(std::int32_t first_year, std::int32_t last_year, std::int32_t each_day,
                                           double stamp) {
    vurizazo::IcsOptions options;
    options.each_day = each_day != 0;
    options.stamp = std::isfinite(stamp) && stamp > 0 && stamp < 1e15 ? static_cast<std::int64_t>(stamp) : 0;
    g_ics = vurizazo::CalendarIcs(first_year, last_year, options);
    g_ics_text = Place(g_ics);
    return &g_ics_text;
}

EMSCRIPTEN_KEEPALIVE void vz_ics_release() {
    g_ics = std::string();
    g_ics_text = WebText{};
}

}  // extern "C"
