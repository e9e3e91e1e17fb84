// Reading a typed Gregorian date. The two forms are told apart by their
// separator; the calendar check is <chrono>'s.

#include "vurizazo/date.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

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

// The year: four digits, or more without a leading zero, which make a year past
// kLastYear; advances at. A value too large for an int reads as the largest int.
std::optional<int> YearDigits(std::string_view text, std::size_t& at) {
    constexpr long long kLargest = std::numeric_limits<int>::max();
    const std::size_t first = at;
    long long value = 0;   // [0, kLargest]
    while (at < text.size() && IsDigit(text[at])) {
        value = std::min(value * 10 + (text[at] - '0'), kLargest);
        ++at;
    }
    const std::size_t n = at - first;
    if (n < 4 || (n > 4 && text[first] == '0')) return std::nullopt;
    return static_cast<int>(value);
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
        year = YearDigits(text, at);
        if (year && Expect(text, at, '-')) month = Digits(text, at, 1, 2);
        if (month && Expect(text, at, '-')) day = Digits(text, at, 1, 2);
    } else {
        day = Digits(text, at, 1, 2);
        if (day && Expect(text, at, '.')) month = Digits(text, at, 1, 2);
        if (month && Expect(text, at, '.')) year = YearDigits(text, at);
    }
    if (!day || !month || !year || at != text.size()) return {std::nullopt, DateError::NotADate, Date{}};
    const Date read{*day, *month, *year};
    // A year outside the range is refused for the year, whatever the day, so that
    // 15.03.0000 and 15.03.10000 get the same answer.
    if (*year < kFirstYear || *year > kLastYear) return {std::nullopt, DateError::YearOutOfRange, read};
    if (!IsRealDate(*day, *month, *year)) return {std::nullopt, DateError::NoSuchDay, read};
    return {read, DateError::None, read};
}

std::string IsoDate(const Date& date) {
    char buffer[32];
    const bool plain = date.year >= 0 && date.year <= 9999;
    std::snprintf(buffer, sizeof buffer, plain ? "%04d-%02d-%02d" : "%+05d-%02d-%02d", date.year, date.month, date.day);
    return buffer;
}

}  // namespace vurizazo
