// The web page's way into the core. The page's script calls these plain C
// functions of the WebAssembly module and reads their results straight from the
// module's memory: a typed date through ParseDate, a date's whole reading
// through ReadDate. Nothing of the reckoning, the catalogues or the calendar is
// known to the script; it only lays out what these return.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vurizazo/date.h"
#include "vurizazo/reading.h"

namespace {

// A text as the script finds it in memory: where its UTF-8 bytes start and how
// many there are; address 0 for a text the reading does not have.
struct WebText {
    std::uint32_t address = 0;
    std::uint32_t length = 0;
};

// The reading laid out in 32-bit words, in this order; the script reads it by
// these offsets (Word in web/site/app.js).
struct WebReading {
    std::int32_t quarter_day;
    std::int32_t slav_month;
    std::int32_t circle_year;
    std::int32_t smzh_year;
    std::int32_t cycle_year;
    std::int32_t quarter;
    std::int32_t slav_day;
    std::int32_t hall;        // 0: no hall
    WebText month_name;
    WebText hall_name;
    WebText texts[5];         // year, hall pair, quarter, hall, quarter day
};
static_assert(sizeof(WebReading) == 22 * 4, "the script reads 22 words");

// The last reading; its texts live until the next call.
vurizazo::Reading g_reading;
WebReading g_web;

// The last parsed date: day, month, year.
std::int32_t g_date[3];

WebText Place(std::string_view text) {
    return {static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(text.data())),
            static_cast<std::uint32_t>(text.size())};
}

WebText Place(const std::optional<std::string>& text) { return text ? Place(std::string_view(*text)) : WebText{}; }

}  // namespace

extern "C" {

// Reads length bytes of UTF-8 at text as a typed date. Returns the DateError as
// its number (0 for a date); the date itself is then at vz_date().
EMSCRIPTEN_KEEPALIVE int vz_parse(const char* text, std::uint32_t length) {
    const vurizazo::ParsedDate parsed = vurizazo::ParseDate(std::string_view(text, length));
    if (parsed.date) {
        g_date[0] = parsed.date->day;
        g_date[1] = parsed.date->month;
        g_date[2] = parsed.date->year;
    }
    return static_cast<int>(parsed.error);
}

EMSCRIPTEN_KEEPALIVE const std::int32_t* vz_date() { return g_date; }

// The supported years, for the message about a year outside them.
EMSCRIPTEN_KEEPALIVE int vz_first_year() { return vurizazo::kFirstYear; }
EMSCRIPTEN_KEEPALIVE int vz_last_year() { return vurizazo::kLastYear; }

// The whole reading of a date, laid out as WebReading.
EMSCRIPTEN_KEEPALIVE const WebReading* vz_read(std::int32_t day, std::int32_t month, std::int32_t year) {
    g_reading = vurizazo::ReadDate(day, month, year);
    const vurizazo::Reading& r = g_reading;
    g_web.quarter_day = r.quarter_day;
    g_web.slav_month = r.slav_month;
    g_web.circle_year = r.circle_year;
    g_web.smzh_year = r.smzh_year;
    g_web.cycle_year = r.cycle_year;
    g_web.quarter = r.quarter;
    g_web.slav_day = r.slav_day;
    g_web.hall = r.hall ? r.hall->number : 0;
    g_web.month_name = r.month_name ? Place(*r.month_name) : WebText{};
    g_web.hall_name = r.hall ? Place(r.hall->name) : WebText{};
    g_web.texts[0] = Place(r.texts.year);
    g_web.texts[1] = Place(r.texts.hall_pair);
    g_web.texts[2] = Place(r.texts.quarter);
    g_web.texts[3] = Place(r.texts.hall);
    g_web.texts[4] = Place(r.texts.quarter_day);
    return &g_web;
}

}  // extern "C"
