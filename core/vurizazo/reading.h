#pragma once
// Vurizazo's library: the complete reading of one Gregorian date in the old-style
// Slavic reckoning, exactly as the window computes and shows it.
//
// ReadDate runs the window's own reckoning and catalogue routines on a fresh
// record: the numbers, the day of the old month, the heavenly hall and the five
// reading texts. Nothing carries over from an earlier call, and nothing here
// validates: any three 32-bit integers go through the window's arithmetic. Use
// ParseDate (vurizazo/date.h) to accept only real calendar dates.
//
//     const vurizazo::Reading r = vurizazo::ReadDate(15, 3, 1988);
//     std::cout << r.smzh_year << ' ' << r.texts.year.value_or("-") << '\n';
//
// Texts are UTF-8. The library links nothing beyond the C++ standard library.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vurizazo/version.h"

namespace vurizazo {

// A heavenly hall with its name as the readings use it ("Девы", as in
// "Чертог Девы") and the pair it belongs to: halls 2k-1 and 2k form pair k.
struct Hall {
    int number = 0;           // 1..16
    std::string_view name;    // genitive, as in the readings
    int pair = 0;             // 1..8
};

// The five reading texts, each as its panel in the window would show it, or
// absent where the date selects no entry (a year outside the 144-year circle,
// the 41st day for the quarter-day reading, ...).
struct Texts {
    std::optional<std::string> year;          // "Характеристика года по Круголету"
    std::optional<std::string> hall_pair;     // "Vurizazo duvo и сущность человека"
    std::optional<std::string> quarter;       // "Характер человека по четвертям месяца"
    std::optional<std::string> hall;          // "Особенности характера по Небесному Чертогу"
    std::optional<std::string> quarter_day;   // "Влияние дня четверти"
};

struct Reading {
    // The date as given.
    std::int32_t day = 0;
    std::int32_t month = 0;
    std::int32_t year = 0;

    // The six numbers of the window, in the window's order.
    std::int32_t quarter_day = 0;   // "День четверти"
    std::int32_t slav_month = 0;    // "Месяц", 1..9 for real dates
    std::int32_t circle_year = 0;   // "Лето из 144", never reduced
    std::int32_t smzh_year = 0;     // "Лето от С.М.З.Х."
    std::int32_t cycle_year = 0;    // "Лето из 16"
    std::int32_t quarter = 0;       // "Четверть"

    // What the window computes but shows only through the texts.
    bool before_new_year = false;   // the date lies before 22 September
    // Day of the old month, 1..41, and 42 on some days of month 9: within the
    // 144-year circle on 27 dates, three in every 16 years (22.09.1871,
    // 21.09.1876, 20.09.1880, ...), and on 1,525 dates over years 1..9999.
    // Such a day has no month-quarter and no quarter-day reading.
    std::int32_t slav_day = 0;
    std::optional<std::string_view> month_name;   // "Рамхатъ".."Тайлетъ" for months 1..9
    std::optional<Hall> hall;       // absent when no month of the old year was found

    Texts texts;
};

Reading ReadDate(std::int32_t day, std::int32_t month, std::int32_t year);

}  // namespace vurizazo
