// Reading typed dates, batch lines and years, and the messages for input that
// cannot be read. Dates are the library's ParseDate; a batch line is one record
// of RFC 4180 CSV with one or two fields.

#include "cli/input.h"

#include <array>
#include <charconv>
#include <chrono>
#include <vector>

#include "cli/formats.h"

namespace cli {
namespace {

// Indexed by month - 1 in DateProblem, which first checks that the month lies in 1..12.
constexpr std::array<std::string_view, 12> kMonthNames{
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December",
};

constexpr std::string_view kExpectedDate = "expected DD.MM.YYYY or YYYY-MM-DD";

std::string SupportedYears() {
    return "years " + std::to_string(vurizazo::kFirstYear) + " to " + std::to_string(vurizazo::kLastYear) +
           " are supported";
}

// True for a text of only spaces and tabs, and also for an empty text.
bool Blank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// Folds ASCII letters only. Other bytes must match exactly, which is all the batch header needs.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A text of only spaces and tabs gives an empty view, so callers need not check for npos again.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The fields of one CSV record on one line (RFC 4180: a field in double quotes
// may hold commas and doubled quotes). Returns a message when the line breaks
// the rules.
std::variant<std::vector<std::string>, std::string> SplitCsvLine(std::string_view line) {
    // An empty line gives one empty field, and a trailing comma adds one: "a," gives "a" and "".
    // Because ReadBatchLine checks for blank lines first, it never passes an empty line here.
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (true) {
        std::string field;
        if (at < line.size() && line[at] == '"') {
            ++at;
            while (true) {
                if (at >= line.size()) return std::string("a quoted field has no closing quote");
                if (line[at] == '"') {
                    // A doubled quote inside a quoted field stands for one quote character.
                    if (at + 1 < line.size() && line[at + 1] == '"') {
                        field += '"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                field += line[at++];
            }
            // After a closing quote only a comma or the end of the line may follow; '"a"b' is
            // refused.
            if (at < line.size() && line[at] != ',') return std::string("text follows a closing quote");
        } else {
            const std::size_t end = std::min(line.find(',', at), line.size());
            field.assign(line.substr(at, end - at));
            if (field.find('"') != std::string::npos) {
                return std::string("a quote inside an unquoted field (quote the field and double the quote)");
            }
            at = end;
        }
        fields.push_back(std::move(field));
        if (at >= line.size()) return fields;
        ++at;   // the comma
    }
}

}  // namespace

// Builds its message from parsed.read, the numbers as ParseDate read them, even when the date
// itself was refused.
std::string DateProblem(std::string_view text, const vurizazo::ParsedDate& parsed) {
    const vurizazo::Date& d = parsed.read;
    switch (parsed.error) {
    case vurizazo::DateError::None:
        break;
    case vurizazo::DateError::NotADate:
        return Quoted(text) + " is not a date: " + std::string(kExpectedDate);
    case vurizazo::DateError::NoSuchDay: {
        std::string message = Quoted(text) + " is not a day of the calendar (";
        // The month is checked before kMonthNames and chrono use it, because an out-of-range month
        // would index past the array.
        if (d.month < 1 || d.month > 12) return message + "months are 1 to 12)";
        using namespace std::chrono;
        // year_month_day_last takes leap years into account: February 1990 gives 28, February 1992
        // gives 29.
        const unsigned last = unsigned(year_month_day_last(year{d.year}, month_day_last(month{unsigned(d.month)})).day());
        return message + std::string(kMonthNames[std::size_t(d.month - 1)]) + " " + std::to_string(d.year) +
               " has days 1 to " + std::to_string(last) + ")";
    }
    case vurizazo::DateError::YearOutOfRange:
        return Quoted(text) + " is outside the supported range: " + SupportedYears();
    }
    // Reached only for DateError::None, when the text was in fact read as a date.
    return Quoted(text) + " is a date";
}

std::string Quoted(std::string_view text) {
    constexpr std::size_t kMaxCharacters = 80;
    std::string out = "'";
    std::size_t shown = 0;
    for (std::size_t i = 0; i < text.size();) {
        // shown counts characters and \xNN escapes alike. When the 81st would start, "..." is
        // written instead and the rest is dropped.
        if (shown++ == kMaxCharacters) {
            out += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        // A character of well-formed UTF-8 shows as it is, control characters
        // and stray bytes as \xNN.
        const std::size_t length = byte < 0x80 ? 1 : byte >= 0xC2 && byte <= 0xDF ? 2 : byte >= 0xE0 && byte <= 0xEF ? 3
                                 : byte >= 0xF0 && byte <= 0xF4 ? 4 : 0;
        // IsUtf8 on the slice also checks the continuation bytes. "Д" (0xD0 0x94) is shown as it
        // is, while a lone 0xD0 at the end of the text becomes \xd0.
        if (byte >= 0x20 && byte != 0x7F && length > 0 && IsUtf8(text.substr(i, length)) && i + length <= text.size()) {
            out += text.substr(i, length);
            i += length;
            continue;
        }
        static constexpr char kHex[] = "0123456789abcdef";
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
        ++i;
    }
    return out + "'";
}

BatchLine ReadBatchLine(std::string_view line, long number) {
    // A byte order mark is stripped from the first line only; on any later line its bytes remain
    // part of the text.
    if (number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);   // a byte order mark
    if (Blank(line)) {
        return BatchProblem{"empty line: expected a date (DD.MM.YYYY or YYYY-MM-DD) or name,date"};
    }

    auto split = SplitCsvLine(line);
    if (const auto* problem = std::get_if<std::string>(&split)) {
        return BatchProblem{Quoted(line) + " is not a CSV line: " + *problem};
    }
    auto& fields = std::get<std::vector<std::string>>(split);
    if (fields.size() > 2) {
        return BatchProblem{Quoted(line) + " has " + std::to_string(fields.size()) +
                            " fields: expected a date, or name,date (quote a name that holds a comma)"};
    }
    if (number == 1 && fields.size() == 2 && EqualsIgnoringCase(Trimmed(fields[0]), "name") &&
        EqualsIgnoringCase(Trimmed(fields[1]), "date")) {
        return BatchHeader{};
    }

    BatchDate answer;
    if (fields.size() == 2) {
        // The name reaches JSON output, which must be UTF-8, so an invalid name is refused here
        // rather than at output.
        if (!IsUtf8(fields[0])) return BatchProblem{"the name " + Quoted(fields[0]) + " is not UTF-8 text"};
        if (fields[0].find('\0') != std::string::npos) {
            return BatchProblem{"the name " + Quoted(fields[0]) + " holds a NUL byte"};
        }
        answer.name = std::move(fields[0]);
    }
    // The date is always the last field, whether or not a name comes before it. It is passed to
    // ParseDate without trimming.
    const std::string& dateText = fields.back();
    const vurizazo::ParsedDate parsed = vurizazo::ParseDate(dateText);
    if (!parsed.date) return BatchProblem{DateProblem(dateText, parsed)};
    answer.date = *parsed.date;
    return answer;
}

std::variant<int, std::string> ReadYear(std::string_view text) {
    const std::string expected = "expected a year from " + std::to_string(vurizazo::kFirstYear) + " to " +
                                 std::to_string(vurizazo::kLastYear);
    const std::string_view digits = Trimmed(text);
    long long year = 0;
    // from_chars accepts a leading minus but not a plus. A negative year therefore reaches the
    // range check, while "+1990" is not a year.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), year);
    if (digits.empty() || error == std::errc::invalid_argument ||
        end != digits.data() + digits.size()) {
        return Quoted(text) + " is not a year: " + expected;
    }
    // Digits too long for long long give result_out_of_range and are reported as out of range, not
    // as "not a year".
    if (error == std::errc::result_out_of_range || year < vurizazo::kFirstYear || year > vurizazo::kLastYear) {
        return Quoted(text) + " is outside the supported range: " + SupportedYears();
    }
    return static_cast<int>(year);
}

bool IsYearRange(std::string_view text) { return text.find("..") != std::string_view::npos; }

std::variant<YearRange, std::string> ReadYears(std::string_view text) {
    // Only the first ".." splits the text, so in "1900..1910..1920" the second part "1910..1920"
    // fails as not a year.
    const std::size_t dots = text.find("..");
    if (dots == std::string_view::npos) {
        const std::variant<int, std::string> year = ReadYear(text);
        if (const auto* problem = std::get_if<std::string>(&year)) return *problem;
        return YearRange{std::get<int>(year), std::get<int>(year)};
    }
    int ends[2] = {0, 0};
    const std::string_view parts[2] = {text.substr(0, dots), text.substr(dots + 2)};
    for (int i = 0; i < 2; ++i) {
        const std::variant<int, std::string> year = ReadYear(parts[i]);
        // A problem with either end is prefixed with the whole range text, so the message shows
        // which input it came from.
        if (const auto* problem = std::get_if<std::string>(&year)) return Quoted(text) + ": " + *problem;
        ends[i] = std::get<int>(year);
    }
    // Equal ends are allowed and give a single year. Only a reversed range is refused.
    if (ends[0] > ends[1]) {
        return Quoted(text) + " is not a range of years: " + std::to_string(ends[0]) + " comes after " +
               std::to_string(ends[1]);
    }
    return YearRange{ends[0], ends[1]};
}

}  // namespace cli
