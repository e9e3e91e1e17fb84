// The reading as text, JSON and CSV. JSON goes through RapidJSON's writer, whose
// string escaping is fast enough for a batch of every date of the circle; CSV
// quoting, and the guard against cells a spreadsheet would evaluate, are the
// only formatting written out here.

#include "cli/formats.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "cli/json_strings.h"

namespace cli {
namespace {

// The window's captions and headings (the month caption without its leading
// space), in the window's order.
constexpr std::string_view kNameCaption = "Ф.И.О.";
// The caption above the entered date; AppendText follows it with the dotted date, or with the
// three raw integers when the entry has no checked date.
constexpr std::string_view kDateCaption = "Современная дата рождения";
constexpr std::string_view kNumbersHeading = "Дата рождения от С.М.З.Х.";

// Pairs a caption with a pointer to the Reading field it shows, so AppendText can print the
// numbers in a loop through r.*value. The order of kNumbers is the printed order.
struct Number {
    std::string_view caption;
    std::int32_t vurizazo::Reading::*value;
};
constexpr std::array<Number, 6> kNumbers{{
    {"День четверти", &vurizazo::Reading::quarter_day},
    {"Месяц", &vurizazo::Reading::slav_month},
    {"Лето из 144", &vurizazo::Reading::circle_year},
    {"Лето от С.М.З.Х.", &vurizazo::Reading::smzh_year},
    {"Лето из 16", &vurizazo::Reading::cycle_year},
    {"Четверть", &vurizazo::Reading::quarter},
}};

// The pointer to the Texts member serves twice: AppendText reads the text through it, and
// MissingTextNote compares it against each member to choose which note to give.
struct Panel {
    std::string_view heading;
    std::optional<std::string> vurizazo::Texts::*text;
};
constexpr std::array<Panel, 5> kPanels{{
    {"Характеристика года по Круголету", &vurizazo::Texts::year},
    {"Vurizazo duvo и сущность человека", &vurizazo::Texts::hall_pair},
    {"Характер человека по четвертям месяца", &vurizazo::Texts::quarter},
    {"Особенности характера по Небесному Чертогу", &vurizazo::Texts::hall},
    {"Влияние дня четверти", &vurizazo::Texts::quarter_day},
}};

// Writes the decimal digits with no allocation. 24 bytes hold any long long, which needs at most
// 20 characters with its sign, so to_chars cannot run out of room.
void AppendInt(std::string& out, long long value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// What stands in a panel's place when the date selects no entry for it: the
// panel would stay empty, and an empty section reads like a fault.
std::string MissingTextNote(const vurizazo::Reading& r, std::optional<std::string> vurizazo::Texts::*text) {
    // The year reading is missing only outside the circle.
    if (text == &vurizazo::Texts::year) {
        return "Характеристики года нет: дата лежит вне Круга Лет (22.09.1868–21.09.2012).";
    }
    // With no month name, no panel after the year panel gets a specific cause, so this note comes
    // before the hall and quarter checks.
    if (!r.month_name) return "Описания нет: месяц старого года для этой даты не найден.";
    if ((text == &vurizazo::Texts::hall_pair || text == &vurizazo::Texts::hall) && !r.hall) {
        return "Описания нет: Небесный Чертог для этой даты не найден.";
    }
    // The quarter panels give up past day 40. For example, slav_day 41 gives "Описания нет: 41-й
    // день месяца лежит за пределами четвертей."
    if ((text == &vurizazo::Texts::quarter || text == &vurizazo::Texts::quarter_day) && r.slav_day > 40) {
        std::string note = "Описания нет: ";
        AppendInt(note, r.slav_day);
        return note + "-й день месяца лежит за пределами четвертей.";
    }
    return "Описания для этой даты нет.";
}

// A template, so the compact Writer and the PrettyWriter share one key order. Both the "input"
// object and the outer object have "day" and "month" keys: the inner pair is what was typed, the
// outer pair is the reading's slav_day and slav_month.
template <class Writer>
void WriteReading(Writer& w, const Entry& e, bool withLine) {
    const vurizazo::Reading& r = e.reading;
    w.StartObject();
    if (withLine) {
        w.Key("line");
        // Only JSON Lines output carries the batch line number. Indented output leaves it out, as
        // it does when the entry has no line.
        w.Int64(e.line);
    }
    w.Key("name");
    StringOrNull(w, e.name);
    w.Key("date");
    // An entry made from three raw integers has no Date, so "date" is null and only "input" shows
    // what was asked.
    if (e.date) String(w, vurizazo::IsoDate(*e.date));
    else w.Null();
    w.Key("input");
    w.StartObject();
    w.Key("day");
    w.Int(r.day);
    w.Key("month");
    w.Int(r.month);
    w.Key("year");
    w.Int(r.year);
    w.EndObject();
    w.Key("smzh_year");
    w.Int(r.smzh_year);
    w.Key("circle_year");
    w.Int(r.circle_year);
    w.Key("cycle_year");
    w.Int(r.cycle_year);
    w.Key("month");
    w.Int(r.slav_month);
    w.Key("month_name");
    StringOrNull(w, r.month_name);
    w.Key("day");
    w.Int(r.slav_day);
    w.Key("quarter");
    w.Int(r.quarter);
    w.Key("quarter_day");
    w.Int(r.quarter_day);
    w.Key("before_new_year");
    w.Bool(r.before_new_year);
    w.Key("hall");
    // A missing hall is written as null, not as an object with empty fields, so a consumer can
    // test the key once.
    if (r.hall) {
        w.StartObject();
        w.Key("number");
        w.Int(r.hall->number);
        w.Key("name");
        String(w, r.hall->name);
        w.Key("pair");
        w.Int(r.hall->pair);
        w.EndObject();
    } else {
        w.Null();
    }
    w.Key("texts");
    w.StartObject();
    w.Key("year");
    StringOrNull(w, r.texts.year);
    w.Key("hall_pair");
    StringOrNull(w, r.texts.hall_pair);
    w.Key("quarter");
    StringOrNull(w, r.texts.quarter);
    w.Key("hall");
    StringOrNull(w, r.texts.hall);
    w.Key("quarter_day");
    StringOrNull(w, r.texts.quarter_day);
    w.EndObject();
    w.EndObject();
}

void AppendCsvInt(std::string& out, long long value) {
    AppendInt(out, value);
    out += ',';
}

void AppendCsvText(std::string& out, std::string_view text) {
    AppendCsvField(out, text);
    out += ',';
}

}  // namespace

void AppendText(std::string& out, const Entry& e, int width) {
    const vurizazo::Reading& r = e.reading;
    if (e.name) {
        out.append(kNameCaption).append(": ").append(*e.name) += '\n';
    }
    out.append(kDateCaption).append(": ");
    if (e.date) {
        out += DottedDate(*e.date);
    } else {
        out.append("день ");
        AppendInt(out, r.day);
        out.append(", месяц ");
        AppendInt(out, r.month);
        out.append(", год ");
        AppendInt(out, r.year);
    }
    out += '\n';

    out.append(kNumbersHeading) += '\n';
    for (const Number& n : kNumbers) {
        out.append("  ").append(n.caption).append(": ");
        // Reads whichever Reading field this row's pointer names.
        AppendInt(out, r.*n.value);
        // The month name goes only after the month number, in parentheses, and only when the
        // reading has one.
        if (n.value == &vurizazo::Reading::slav_month && r.month_name) out.append(" (").append(*r.month_name) += ')';
        out += '\n';
    }
    out.append("Небесный Чертог: ");
    if (r.hall) {
        AppendInt(out, r.hall->number);
        out.append(" (Чертог ").append(r.hall->name).append("), пара ");
        AppendInt(out, r.hall->pair);
    } else {
        out.append("не найден");
    }
    out += '\n';

    for (const Panel& p : kPanels) {
        out.append("\n").append(p.heading) += '\n';
        const std::optional<std::string>& text = r.texts.*p.text;
        // MissingTextNote returns a temporary string. The view onto it stays valid until the end
        // of this full expression, by which point Wrap has already copied the text into its
        // result.
        out += Wrap(text ? std::string_view(*text) : std::string_view(MissingTextNote(r, p.text)), width);
    }
}

void AppendJson(std::string& out, const Entry& entry, JsonStyle style) {
    // One buffer for the run: a batch writes tens of thousands of objects.
    static rapidjson::StringBuffer buffer;
    buffer.Clear();
    if (style == JsonStyle::Line) {
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        WriteReading(writer, entry, true);
    } else {
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        writer.SetIndent(' ', 2);
        WriteReading(writer, entry, false);
    }
    // The buffer holds no trailing newline, so one is added here in both styles, and each object
    // ends its own line.
    out.append(buffer.GetString(), buffer.GetSize()) += '\n';
}

void AppendCsvHeader(std::string& out) {
    out += "line,name,date,day_in,month_in,year_in,smzh_year,circle_year,cycle_year,month,month_name,day,"
           "quarter,quarter_day,before_new_year,hall,hall_name,hall_pair,"
           "text_year,text_hall_pair,text_quarter,text_hall,text_quarter_day\r\n";
}

// The cells must stay in the header's order: 23 columns, from line through text_quarter_day. Every
// cell but the last is followed by a comma.
void AppendCsvRow(std::string& out, const Entry& e) {
    const vurizazo::Reading& r = e.reading;
    // Outside a batch the line is 0, which leaves the first cell empty rather than writing 0.
    if (e.line > 0) AppendInt(out, e.line);
    out += ',';
    AppendCsvText(out, e.name.value_or(""));
    AppendCsvText(out, e.date ? vurizazo::IsoDate(*e.date) : "");
    AppendCsvInt(out, r.day);
    AppendCsvInt(out, r.month);
    AppendCsvInt(out, r.year);
    AppendCsvInt(out, r.smzh_year);
    AppendCsvInt(out, r.circle_year);
    AppendCsvInt(out, r.cycle_year);
    AppendCsvInt(out, r.slav_month);
    AppendCsvText(out, r.month_name.value_or(""));
    AppendCsvInt(out, r.slav_day);
    AppendCsvInt(out, r.quarter);
    AppendCsvInt(out, r.quarter_day);
    // The boolean goes out as the words true or false, not as 1 or 0.
    out += r.before_new_year ? "true," : "false,";
    if (r.hall) {
        AppendCsvInt(out, r.hall->number);
        AppendCsvText(out, r.hall->name);
        AppendCsvInt(out, r.hall->pair);
    } else {
        // The hall's three cells are left empty, each still followed by its comma.
        out += ",,,";
    }
    AppendCsvText(out, r.texts.year.value_or(""));
    AppendCsvText(out, r.texts.hall_pair.value_or(""));
    AppendCsvText(out, r.texts.quarter.value_or(""));
    AppendCsvText(out, r.texts.hall.value_or(""));
    // The last cell goes through AppendCsvField directly, because AppendCsvText would add a comma
    // before the CRLF.
    AppendCsvField(out, r.texts.quarter_day.value_or(""));
    out += "\r\n";
}

std::string DottedDate(const vurizazo::Date& d) {
    char text[32];
    // Zero-padded to two, two and four digits; e.g. day 5, month 3, year 1988 gives "05.03.1988".
    // The 32 bytes leave room for any int values.
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", d.day, d.month, d.year);
    return text;
}

void AppendCsvField(std::string& out, std::string_view field) {
    // The characters that make a spreadsheet read a cell as a formula.
    constexpr std::string_view kFormulaStart = "=+-@\t\r";
    // Only the first byte decides this. A leading minus sign is enough, so "-5" becomes "'-5".
    const bool formula = !field.empty() && kFormulaStart.find(field.front()) != std::string_view::npos;
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        // On the plain path the apostrophe goes straight in front of the text.
        if (formula) out += '\'';
        out += field;
        return;
    }
    out += '"';
    // Inside quotes the apostrophe comes after the opening quote, so it is still the cell's first
    // character.
    if (formula) out += '\'';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

bool IsUtf8(std::string_view text) {
    // RapidJSON's SizeType limits string length. A longer text cannot be passed to the writer, so
    // it is reported as not UTF-8.
    if (text.size() > std::numeric_limits<rapidjson::SizeType>::max()) return false;
    // The validating writer refuses a string that is not well-formed UTF-8.
    rapidjson::StringBuffer scratch;
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator,
                      rapidjson::kWriteValidateEncodingFlag>
        writer(scratch);
    // With kWriteValidateEncodingFlag set, String returns false as soon as the bytes are not valid
    // UTF-8. The scratch output is thrown away.
    return writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

std::size_t CodePoints(std::string_view text) {
    std::size_t n = 0;
    // Counts every byte that is not a continuation byte (10xxxxxx). For example, "Лето" is 8 bytes
    // and gives 4.
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string Wrap(std::string_view text, int width) {
    std::string out;
    // A width of 0 or less turns wrapping off: the text goes out as one line.
    if (width <= 0) {
        out.append(text) += '\n';
        return out;
    }
    const std::size_t limit = static_cast<std::size_t>(width);
    std::string line;
    std::size_t lineLength = 0;
    bool started = false;   // the line holds a word, even an empty one (a leading space)
    auto finishLine = [&] {
        out.append(line) += '\n';
        line.clear();
        lineLength = 0;
        started = false;
    };
    std::size_t at = 0;
    // The test is <= so the last word, after the final space, is also handled. An empty text gives
    // one empty word and so a single "\n". Moving at to end + 1 past the size ends the loop.
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        std::string_view word = text.substr(at, end - at);
        std::size_t length = CodePoints(word);
        // A word fits when the line, one space and the word stay within the limit. For example,
        // with a limit of 10, a line of length 6 and a word of 3 give 6 + 1 + 3 = 10, which fits.
        if (started && lineLength + 1 + length <= limit) {
            line.append(" ").append(word);
            lineLength += 1 + length;
        } else {
            // A line that holds only the leading space is dropped, not shown empty.
            if (started && lineLength > 0) finishLine();
            // A word longer than a line is cut at code points.
            while (length > limit) {
                // Each pass takes one lead byte and its continuation bytes, so a cut never splits
                // a character. Width 5 with "cdefghijk" writes "cdefg" and leaves "hijk" of length
                // 4.
                std::size_t cut = 0;
                for (std::size_t n = 0; n < limit; ++n) {
                    ++cut;
                    while (cut < word.size() && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) ++cut;
                }
                out.append(word.substr(0, cut)) += '\n';
                word.remove_prefix(cut);
                length -= limit;
            }
            // Whatever is left of the word, now no longer than the limit, starts the next line.
            line.assign(word);
            lineLength = length;
        }
        started = true;
        at = end + 1;
    }
    if (started) finishLine();
    return out;
}

}  // namespace cli
