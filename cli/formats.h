#pragma once
// The three forms of one reading on the command line's output: Russian text
// under the window's captions and headings, a JSON object, and a CSV row. Every
// number and text comes from the library's Reading; nothing is derived here.
//
// Each function appends to a string that the caller writes out in large blocks.

#include <optional>
#include <string>
#include <string_view>

#include "vurizazo/date.h"
#include "vurizazo/reading.h"

namespace cli {

enum class Format { Text, Json, Csv };

// One answered date: the reading and what it was asked with.
struct Entry {
    std::optional<std::string> name;       // --name, or the name column of a batch line
    std::optional<vurizazo::Date> date;    // absent for --raw, which is no checked date
    vurizazo::Reading reading;
    long line = 0;                          // input line of a batch; 0 outside a batch
};

// The reading in Russian: the name, the date, the six numbers in the window's
// order under its captions, the hall, and the five texts under the panels'
// headings. A text the date does not select is replaced by a short note. With a
// width above 0 the texts are wrapped to it.
void AppendText(std::string& out, const Entry& entry, int width);

// One JSON object. Compact on one line with "line" first for a batch (JSON
// Lines), indented by two spaces otherwise; a newline follows either way.
enum class JsonStyle { Indented, Line };
void AppendJson(std::string& out, const Entry& entry, JsonStyle style);

// CSV (RFC 4180): the header row, and one row per entry, each ending in CRLF.
void AppendCsvHeader(std::string& out);
void AppendCsvRow(std::string& out, const Entry& entry);

// The date as the window's fields would hold it, "15.03.1988".
std::string DottedDate(const vurizazo::Date& date);

// One CSV text field: as it is, or in double quotes with inner quotes doubled
// when it holds a comma, a quote, a CR or an LF. A text opening with =, +, -, @,
// a tab or a CR gets a single quote in front, so that a spreadsheet opening the
// file shows it as text instead of evaluating it as a formula. Numbers are not
// written through here.
void AppendCsvField(std::string& out, std::string_view field);

// True when the text is well-formed UTF-8 (JSON output must be).
bool IsUtf8(std::string_view text);

// Number of Unicode code points in well-formed UTF-8.
std::size_t CodePoints(std::string_view text);

// The text broken at spaces into lines of at most `width` code points; a word
// longer than a line is cut. The lines end in "\n".
std::string Wrap(std::string_view text, int width);

}  // namespace cli
