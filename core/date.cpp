// Reading a typed Gregorian date. The two forms are told apart by their
// separator; the calendar check is <chrono>'s.

#include "vurizazo/date.h"

#include <chrono>
#include <cstdio>

namespace vurizazo {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads min..max digits at text[at]; advances at. At most 4 digits, so no overflow.
std::optional<int> Digits(std::string_view text, std::size_t& at, std::size_t min, std::size_t max) {
    std::size_t n = 0;
    int value = 0;
    while (at < text.size() && IsDigit(text[at]) && n < max) {
        value = value * 10 + (text[at] - '0');
        ++at;
        ++n;
    }
    if (n < min || (at < text.size() && IsDigit(text[at]))) return std::nullopt;
    return value;
}

bool Expect(std::string_view text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

std::string_view Trim(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

bool IsRealDate(int day, int month, int year) {
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    // chrono's year holds -32767..32767; beyond it no date is needed here.
    if (year < -32767 || year > 32767) return false;
    return std::chrono::year_month_day{std::chrono::year{year}, std::chrono::month{unsigned(month)},
                                       std::chrono::day{unsigned(day)}}
        .ok();
}

ParsedDate ParseDate(std::string_view input) {
    const std::string_view text = Trim(input);
    std::size_t at = 0;
    std::optional<int> day, month, year;
    if (text.find('-') != std::string_view::npos) {
        year = Digits(text, at, 4, 4);
        if (year && Expect(text, at, '-')) month = Digits(text, at, 1, 2);
        if (month && Expect(text, at, '-')) day = Digits(text, at, 1, 2);
    } else {
        day = Digits(text, at, 1, 2);
        if (day && Expect(text, at, '.')) month = Digits(text, at, 1, 2);
        if (month && Expect(text, at, '.')) year = Digits(text, at, 4, 4);
    }
    if (!day || !month || !year || at != text.size()) return {std::nullopt, DateError::NotADate, Date{}};
    const Date read{*day, *month, *year};
    // Year 0 is a real year of the proleptic calendar, only outside the range.
    if (!IsRealDate(*day, *month, *year)) return {std::nullopt, DateError::NoSuchDay, read};
    if (*year < kFirstYear || *year > kLastYear) return {std::nullopt, DateError::YearOutOfRange, read};
    return {read, DateError::None, read};
}

std::string IsoDate(const Date& date) {
    char buffer[32];
    const bool plain = date.year >= 0 && date.year <= 9999;
    std::snprintf(buffer, sizeof buffer, plain ? "%04d-%02d-%02d" : "%+05d-%02d-%02d", date.year, date.month, date.day);
    return buffer;
}

}  // namespace vurizazo
