// The year calendar in the command line's three forms.

#include "cli/calendar.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/formats.h"
#include "cli/json_strings.h"

namespace cli {
namespace {

// Pads to a width in code points, on the right (left-aligned) or on the left.
std::string Left(std::string text, std::size_t width) {
    // Width is counted in code points, not bytes, because Cyrillic letters take two bytes each in
    // UTF-8. "Месяц" is 10 bytes but 5 code points, so Left("Месяц", 12) appends 7 spaces. Text
    // that is already as wide or wider comes back unchanged and is never cut.
    const std::size_t length = CodePoints(text);
    if (length < width) text.append(width - length, ' ');
    return text;
}

// Used for the numeric columns: Right("7", 4) gives "   7". Like Left, it never truncates.
std::string Right(const std::string& text, std::size_t width) {
    const std::size_t length = CodePoints(text);
    return length < width ? std::string(width - length, ' ') + text : text;
}

// The number, followed by a space and the name when there is one. A month without a name is shown
// as its number alone.
std::string MonthLabel(int month, std::optional<std::string_view> name) {
    std::string label = std::to_string(month);
    if (name) label.append(" ").append(*name);
    return label;
}

// Hall 0 means no hall and is shown as a dash. AppendCalendarText passes 0 for a day without a
// hall, and a hall span with value 0 is shown the same way.
std::string HallLabel(int hall, std::optional<std::string_view> name) {
    if (hall == 0) return "—";
    std::string label = std::to_string(hall);
    if (name) label.append(" ").append(*name);
    return label;
}

// The separator starts empty so the row has no leading comma. Quoting is left to AppendCsvField,
// and each row ends in CRLF as RFC 4180 asks.
void CsvRow(std::string& out, std::initializer_list<std::string_view> fields) {
    const char* separator = "";
    for (const std::string_view field : fields) {
        out += separator;
        AppendCsvField(out, field);
        separator = ",";
    }
    out += "\r\n";
}

}  // namespace

// The right-aligned widths 4, 8 and 13 equal the code-point lengths of the captions "День",
// "Четверть" and "День четверти". Each number therefore ends under the last letter of its caption.
void AppendCalendarText(std::string& out, int year, const vurizazo::Calendar& c) {
    out += "Календарь " + std::to_string(year) + " года по старому летоисчислению\n\n";
    out += "Дата        " + Left("Месяц", 12) + "  День  Четверть  День четверти  Чертог\n";
    for (const vurizazo::CalendarDay& d : c.days) {
        // The hall column comes last and is not padded. A day without a hall passes 0 and no name,
        // so it prints the dash.
        out += DottedDate(d.date) + "  " + Left(MonthLabel(d.month, d.month_name), 12) + "  " +
               Right(std::to_string(d.day), 4) + "  " + Right(std::to_string(d.quarter), 8) + "  " +
               Right(std::to_string(d.quarter_day), 13) + "  " +
               HallLabel(d.hall ? d.hall->number : 0, d.hall ? std::optional(d.hall->name) : std::nullopt) + "\n";
    }
    // Each span is printed as its padded label followed by its first and last date, in the order
    // the calendar gives.
    out += "\nМесяцы\n";
    for (const vurizazo::CalendarSpan& s : c.months) {
        out += "  " + Left(MonthLabel(s.value, s.name), 12) + "  " + DottedDate(s.from) + " – " + DottedDate(s.to) + "\n";
    }
    out += "\nЧертоги\n";
    for (const vurizazo::CalendarSpan& s : c.halls) {
        out += "  " + Left(HallLabel(s.value, s.name), 12) + "  " + DottedDate(s.from) + " – " + DottedDate(s.to) + "\n";
    }
}

namespace {

// Spans of months or halls: the number (null for none), its name and the first
// and last date.
template <typename Writer>
void WriteSpans(Writer& w, const char* list, const char* number, const char* name, const std::vector<vurizazo::CalendarSpan>& spans) {
    // The key names are passed in so that months and halls share one writer loop under different
    // keys. A span value of 0 is written as JSON null, the counterpart of HallLabel's dash.
    w.Key(list);
    w.StartArray();
    for (const vurizazo::CalendarSpan& s : spans) {
        w.StartObject();
        w.Key(number);
        if (s.value != 0) w.Int(s.value);
        else w.Null();
        w.Key(name);
        StringOrNull(w, s.name);
        w.Key("from");
        String(w, vurizazo::IsoDate(s.from));
        w.Key("to");
        String(w, vurizazo::IsoDate(s.to));
        w.EndObject();
    }
    w.EndArray();
}

}  // namespace

// A fresh writer and buffer are used for each call, and the whole document is appended to `out` in
// one go.
void AppendCalendarJson(std::string& out, int year, const vurizazo::Calendar& c) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent(' ', 2);
    w.StartObject();
    w.Key("year");
    w.Int(year);
    w.Key("days");
    w.StartArray();
    for (const vurizazo::CalendarDay& d : c.days) {
        w.StartObject();
        w.Key("date");
        String(w, vurizazo::IsoDate(d.date));
        w.Key("month");
        w.Int(d.month);
        w.Key("month_name");
        StringOrNull(w, d.month_name);
        w.Key("day");
        w.Int(d.day);
        w.Key("quarter");
        w.Int(d.quarter);
        w.Key("quarter_day");
        w.Int(d.quarter_day);
        w.Key("hall");
        if (d.hall) w.Int(d.hall->number);
        else w.Null();
        w.Key("hall_name");
        StringOrNull(w, d.hall ? std::optional(d.hall->name) : std::nullopt);
        w.EndObject();
    }
    w.EndArray();
    WriteSpans(w, "months", "month", "month_name", c.months);
    WriteSpans(w, "halls", "hall", "name", c.halls);
    w.EndObject();
    // The append uses GetSize, the byte length, so it does not depend on a terminator. The newline
    // ends the output after the closing brace.
    out.append(buffer.GetString(), buffer.GetSize()) += '\n';
}

// Every row has the header's ten fields. Day rows put the same date in "from" and "to", and span
// rows leave the other kinds' columns empty.
void AppendCalendarCsv(std::string& out, const vurizazo::Calendar& c) {
    CsvRow(out, {"kind", "from", "to", "month", "month_name", "day", "quarter", "quarter_day", "hall", "hall_name"});
    for (const vurizazo::CalendarDay& d : c.days) {
        const std::string date = vurizazo::IsoDate(d.date);
        // A missing month name or hall becomes an empty field, not the word null as in JSON.
        CsvRow(out, {"day", date, date, std::to_string(d.month), d.month_name.value_or(""), std::to_string(d.day),
                     std::to_string(d.quarter), std::to_string(d.quarter_day),
                     d.hall ? std::to_string(d.hall->number) : "", d.hall ? d.hall->name : ""});
    }
    // Month spans always write their number, even 0. Hall spans write an empty field for 0,
    // matching null in JSON.
    for (const vurizazo::CalendarSpan& s : c.months) {
        CsvRow(out, {"month", vurizazo::IsoDate(s.from), vurizazo::IsoDate(s.to), std::to_string(s.value),
                     s.name.value_or(""), "", "", "", "", ""});
    }
    for (const vurizazo::CalendarSpan& s : c.halls) {
        CsvRow(out, {"hall", vurizazo::IsoDate(s.from), vurizazo::IsoDate(s.to), "", "", "", "", "",
                     s.value != 0 ? std::to_string(s.value) : "", s.name.value_or("")});
    }
}

}  // namespace cli
