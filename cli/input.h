#pragma once
// What the command line reads from people and files: a typed date, a line of a
// batch (a date, or name,date in CSV), a year for the calendar, and the words of
// the message when one of them cannot be read.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "vurizazo/date.h"

namespace cli {

// The message for a date text that ParseDate refused: the text and what was
// expected, e.g. "'31.02.1990' is not a day of the calendar (February 1990 has
// days 1 to 28)".
std::string DateProblem(std::string_view text, const vurizazo::ParsedDate& parsed);

// A text as a message shows it, in single quotes: control characters escaped as
// \xNN (a line of a file may hold anything) and cut after 80 characters.
std::string Quoted(std::string_view text);

// A line of a batch: a date with an optional name, the header "name,date", or a
// message saying why the line cannot be answered.
struct BatchDate {
    std::optional<std::string> name;
    vurizazo::Date date;
};
struct BatchHeader {};
struct BatchProblem {
    std::string message;
};
using BatchLine = std::variant<BatchDate, BatchHeader, BatchProblem>;

// Reads one line of a batch without its line end (LineReader splits the lines).
// The header is recognised on the first line only. A name holding a NUL byte is
// refused: a CSV cell cannot carry one safely.
BatchLine ReadBatchLine(std::string_view line, long number);

// A year for the calendar: decimal digits, kFirstYear..kLastYear. Otherwise the
// message says what was expected.
std::variant<int, std::string> ReadYear(std::string_view text);

// A year, or a range of years FIRST..LAST with FIRST not after LAST, each as
// ReadYear reads it; a single year gives first == last.
struct YearRange {
    int first = 0;
    int last = 0;
};
std::variant<YearRange, std::string> ReadYears(std::string_view text);

// True when the text is written as a range, FIRST..LAST.
bool IsYearRange(std::string_view text);

}  // namespace cli
