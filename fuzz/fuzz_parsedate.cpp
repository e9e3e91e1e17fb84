// libFuzzer target: every input is a typed date for vurizazo::ParseDate, held
// against a second reading of the two forms written another way (a regular
// expression, and <chrono> for the calendar): the same date, or the same kind
// of refusal with the same numbers read. An accepted date must be a real day
// within kFirstYear..kLastYear, and both its ISO 8601 text (IsoDate) and its
// DD.MM.YYYY text must read back as the same date. A disagreement prints what
// differs and aborts, so libFuzzer keeps the input.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <regex>
#include <string>

#include "vurizazo/date.h"

namespace {

using vurizazo::Date;
using vurizazo::DateError;

struct ByRule {
    DateError error = DateError::NotADate;
    Date read;
};

// A year of any length as an int, the largest int for one too large.
int YearByRule(const std::string& digits) {
    if (digits.size() > 10) return std::numeric_limits<int>::max();
    return static_cast<int>(std::min<long long>(std::stoll(digits), std::numeric_limits<int>::max()));
}

ByRule ReadByRule(const std::string& text) {
    // A year of four digits, or of more with no leading zero.
    static const std::regex form(
        R"(^[ \t\r\n]*(?:([0-9]{1,2})\.([0-9]{1,2})\.([0-9]{4}|[1-9][0-9]{4,})|([0-9]{4}|[1-9][0-9]{4,})-([0-9]{1,2})-([0-9]{1,2}))[ \t\r\n]*$)");
    std::smatch m;
    if (!std::regex_match(text, m, form)) return {};
    const Date d = m[1].matched ? Date{std::stoi(m[1]), std::stoi(m[2]), YearByRule(m[3])}
                                : Date{std::stoi(m[6]), std::stoi(m[5]), YearByRule(m[4])};
    if (d.year < vurizazo::kFirstYear || d.year > vurizazo::kLastYear) return {DateError::YearOutOfRange, d};
    using namespace std::chrono;
    if (!year_month_day{year{d.year}, month{unsigned(d.month)}, day{unsigned(d.day)}}.ok()) {
        return {DateError::NoSuchDay, d};
    }
    return {DateError::None, d};
}

[[noreturn]] void Mismatch(const std::string& text, const char* what) {
    std::fprintf(stderr, "mismatch for \"");
    for (const unsigned char c : text) std::fprintf(stderr, c >= 0x20 && c < 0x7F && c != '"' ? "%c" : "\\x%02x", c);
    std::fprintf(stderr, "\": %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const vurizazo::ParsedDate parsed = vurizazo::ParseDate(text);
    const ByRule rule = ReadByRule(text);

    if (parsed.error != rule.error) Mismatch(text, "ParseDate and the rule give different kinds of answer");
    if (parsed.date.has_value() != (rule.error == DateError::None)) Mismatch(text, "a date comes with an error, or none without");
    if (rule.error != DateError::NotADate && !(parsed.read == rule.read)) Mismatch(text, "different numbers read");
    if (!parsed.date) return 0;

    const Date& d = *parsed.date;
    if (!vurizazo::IsRealDate(d.day, d.month, d.year)) Mismatch(text, "an accepted date is not a real day");
    if (d.year < vurizazo::kFirstYear || d.year > vurizazo::kLastYear) Mismatch(text, "an accepted year is out of range");

    char expectedIso[16];
    std::snprintf(expectedIso, sizeof expectedIso, "%04d-%02d-%02d", d.year, d.month, d.day);
    const std::string iso = vurizazo::IsoDate(d);
    if (iso != expectedIso) Mismatch(text, "IsoDate is not YYYY-MM-DD");
    char dotted[16];
    std::snprintf(dotted, sizeof dotted, "%02d.%02d.%04d", d.day, d.month, d.year);
    for (const std::string& again : {iso, std::string(dotted)}) {
        const vurizazo::ParsedDate back = vurizazo::ParseDate(again);
        if (!back.date || !(*back.date == d)) Mismatch(text, "the date written out does not read back the same");
    }
    return 0;
}
