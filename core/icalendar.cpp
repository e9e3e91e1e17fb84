// The calendar as iCalendar. For each year of the range the days around it are
// walked once (CalendarOf, with a margin on both sides so that every span
// reaching into the year is seen whole), and the year's events are written in
// date order: the spans that begin in it (in the first year also those already
// running on 1 January), the start of the old year, and the days when asked.

#include "vurizazo/icalendar.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>

#include "catalogues/hall_catalogue.h"
#include "ical_lines.h"
#include "vurizazo/calendar.h"
#include "vurizazo/version.h"

namespace vurizazo {
namespace {

using std::chrono::sys_days;

// Days walked before and after a year: more than the longest month (42 days)
// or hall span of the reckoning, so that a span reaching into the year is never
// cut by the walk, only by the ends of the supported years.
constexpr int kMarginDays = 64;

constexpr std::string_view kUidDomain = "@vurizazo.org";

sys_days DaysOf(const Date& date) {
    return sys_days{std::chrono::year{date.year} / std::chrono::month{unsigned(date.month)} /
                    std::chrono::day{unsigned(date.day)}};
}

Date DateOf(sys_days days) {
    const std::chrono::year_month_day ymd{days};
    return {int(unsigned(ymd.day())), int(unsigned(ymd.month())), int(ymd.year())};
}

const sys_days kFirstDay = DaysOf(Date{1, 1, kFirstYear});
const sys_days kLastDay = DaysOf(Date{31, 12, kLastYear});

// Appends `value` (0 <= value < 10^width) in `width` digits with leading zeros.
// Written out by hand: printf would add its whole formatter to the web page.
void AppendDigits(std::string& out, std::int64_t value, int width) {
    char digits[20];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = char('0' + value % 10);
        value /= 10;
    }
    out.append(digits, std::size_t(width));
}

// An iCalendar DATE, "20260922"; years are 1..9999 here.
std::string IcsDate(const Date& date) {
    std::string text;
    AppendDigits(text, date.year, 4);
    AppendDigits(text, date.month, 2);
    AppendDigits(text, date.day, 2);
    return text;
}

// A UTC DATE-TIME, "20261214T093000Z", from seconds since 1970, kept within
// 1970..9999 as the format allows.
std::string IcsStamp(std::int64_t seconds) {
    const std::int64_t last = std::chrono::duration_cast<std::chrono::seconds>(
                                  (kLastDay + std::chrono::days{1}).time_since_epoch()).count() - 1;
    seconds = std::clamp<std::int64_t>(seconds, 0, last);
    const sys_days day{std::chrono::days{seconds / 86400}};
    const Date date = DateOf(day);
    const std::int64_t rest = seconds % 86400;   // [0, 86399]
    std::string text = IcsDate(date) + 'T';
    AppendDigits(text, rest / 3600, 2);
    AppendDigits(text, rest / 60 % 60, 2);
    AppendDigits(text, rest % 60, 2);
    return text + 'Z';
}

// Cyrillic capitals to small letters after the first letter of each word, so
// that the catalogue's "ТАРХ ДАЖДЬБОГ" reads "Тарх Даждьбог" in a calendar.
// Other characters stay as they are.
std::string TitleCase(std::string_view upper) {
    std::string out;
    out.reserve(upper.size());
    bool wordStart = true;
    for (std::size_t i = 0; i < upper.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(upper[i]);
        if (c == 0xD0 && i + 1 < upper.size()) {
            const unsigned char next = static_cast<unsigned char>(upper[i + 1]);
            if (!wordStart && next >= 0x90 && next <= 0x9F) {          // А..П -> а..п
                out += char(0xD0);
                out += char(next + 0x20);
            } else if (!wordStart && next >= 0xA0 && next <= 0xAF) {   // Р..Я -> р..я
                out += char(0xD1);
                out += char(next - 0x20);
            } else if (!wordStart && next == 0x81) {                   // Ё -> ё
                out += char(0xD1);
                out += char(0x91);
            } else {
                out += char(c);
                out += char(next);
            }
            ++i;
            wordStart = false;
            continue;
        }
        out += char(c);
        wordStart = c == ' ' || c == '-';
    }
    return out;
}

// The patron of a hall as the hall catalogue's heading names it.
std::string Patron(int hall) {
    for (const HallEntry& entry : HallCatalogue()) {
        if (entry.number == hall) return TitleCase(entry.patron);
    }
    return {};
}

// The pieces appended one after the other. Texts are put together with this
// and Number rather than with operator+, which the web page pays for in size.
void Cat(std::string& out, std::initializer_list<std::string_view> pieces) {
    for (const std::string_view piece : pieces) out.append(piece);
}

std::string Number(std::int64_t value) {
    char digits[24];
    char* at = digits + sizeof digits;
    const bool negative = value < 0;
    std::uint64_t rest = negative ? 0 - std::uint64_t(value) : std::uint64_t(value);
    do {
        *--at = char('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (negative) *--at = '-';
    return std::string(at, std::size_t(digits + sizeof digits - at));
}

enum class Kind { NewYear, Month, Hall, Day };

struct Event {
    Kind kind;
    Date first;
    Date last;                  // the last day, included
    std::int32_t number;        // month, hall or year from S.M.Z.H.; 0 for a day
    std::string_view summary;
    std::string_view description;
};

// The events of a year into `out`, each with the run's DTSTAMP.
class EventWriter {
public:
    EventWriter(std::string& out, std::string_view stamp) : out_(out), stamp_(stamp) {}

    void Write(const Event& e) {
        out_ += "BEGIN:VEVENT\r\n";
        constexpr std::string_view kinds[] = {"newyear-", "month-", "hall-", "day-"};
        const std::string first = IcsDate(e.first);
        std::string uid;
        Cat(uid, {kinds[int(e.kind)], first});
        if (e.kind != Kind::Day) Cat(uid, {"-", Number(e.number)});
        uid.append(kUidDomain);
        Property("UID", uid);
        Property("DTSTAMP", stamp_);
        Property("DTSTART;VALUE=DATE", first);
        const sys_days last = DaysOf(e.last);
        if (last < kLastDay) {
            Property("DTEND;VALUE=DATE", IcsDate(DateOf(last + std::chrono::days{1})));
        } else {
            // The day after 31 December 9999 has no four-digit year to be written with.
            const std::string days = Number((last - DaysOf(e.first)).count() + 1);
            Property("DURATION", "P" + days + "D");
        }
        Property("SUMMARY", e.summary, true);
        if (!e.description.empty()) Property("DESCRIPTION", e.description, true);
        out_ += "TRANSP:TRANSPARENT\r\nEND:VEVENT\r\n";
    }

    // One content line; a TEXT value is escaped.
    void Property(std::string_view name, std::string_view value, bool text = false) {
        line_.clear();
        Cat(line_, {name, ":"});
        if (text) ical::AppendText(line_, value);
        else line_.append(value);
        ical::AppendFolded(out_, line_);
    }

private:
    std::string& out_;
    std::string_view stamp_;
    std::string line_;
};

// The events that belong to `year`, in date order and, on one day, in the
// order of Kind: those beginning in it, and in the first year of a file also
// the spans already running on its first day. The walk merges the days with the
// two lists of spans, which are in date order too, so nothing needs sorting.
std::string YearEvents(int year, bool firstOfFile, const IcsOptions& options, std::string_view stamp) {
    const sys_days yearFirst = DaysOf(Date{1, 1, year});
    const sys_days yearLast = DaysOf(Date{31, 12, year});
    const Calendar calendar = CalendarOf(DateOf(std::max(kFirstDay, yearFirst - std::chrono::days{kMarginDays})),
                                         DateOf(std::min(kLastDay, yearLast + std::chrono::days{kMarginDays})));
    auto belongs = [&](const CalendarSpan& s) {
        const sys_days from = DaysOf(s.from);
        return (from >= yearFirst && from <= yearLast) || (firstOfFile && from < yearFirst && DaysOf(s.to) >= yearFirst);
    };

    std::string out;
    out.reserve(std::size_t(options.each_day ? 400 : 40) * 260);
    EventWriter writer(out, stamp);
    std::string summary;
    std::string description;
    std::size_t month = 0;
    std::size_t hall = 0;
    for (const CalendarDay& d : calendar.days) {
        const sys_days day = DaysOf(d.date);
        const bool inYear = day >= yearFirst && day <= yearLast;
        summary.clear();
        if (inYear && d.year_begins) {
            Cat(summary, {"Новолетие, лето ", Number(d.smzh_year), " от С.М.З.Х."});
            writer.Write({Kind::NewYear, d.date, d.date, d.smzh_year, summary, {}});
        }
        if (month < calendar.months.size() && calendar.months[month].from == d.date) {
            const CalendarSpan& s = calendar.months[month++];
            if (belongs(s)) {
                summary.clear();
                if (s.name) Cat(summary, {*s.name, ", "});
                Cat(summary, {Number(s.value), "-й месяц"});
                writer.Write({Kind::Month, s.from, s.to, s.value, summary, {}});
            }
        }
        if (hall < calendar.halls.size() && calendar.halls[hall].from == d.date) {
            const CalendarSpan& s = calendar.halls[hall++];
            if (belongs(s) && s.value != 0) {
                summary.clear();
                Cat(summary, {"Чертог ", s.name.value_or("")});
                const std::string patron = Patron(s.value);
                if (!patron.empty()) Cat(summary, {" (Бог-Покровитель ", patron, ")"});
                writer.Write({Kind::Hall, s.from, s.to, s.value, summary, {}});
            }
        }
        if (inYear && options.each_day) {
            summary.clear();
            Cat(summary, {Number(d.day), " ", d.month_name.value_or("")});
            if (d.hall) Cat(summary, {" · Чертог ", d.hall->name});
            description.clear();
            Cat(description, {"Четверть ", Number(d.quarter), ", день четверти ", Number(d.quarter_day), ". Лето ",
                              Number(d.smzh_year), " от С.М.З.Х."});
            writer.Write({Kind::Day, d.date, d.date, 0, summary, description});
        }
    }
    return out;
}

// The whole file, piece by piece, to a sink that returns false to stop: a
// template rather than std::function, so that CalendarIcs (the web page's way
// in) carries no std::function.
template <typename Sink>
bool WriteIcs(int first_year, int last_year, const IcsOptions& options, Sink&& sink) {
    if (first_year < kFirstYear || last_year > kLastYear || first_year > last_year) return false;
    std::string head =
        "BEGIN:VCALENDAR\r\n"
        "VERSION:2.0\r\n"
        "PRODID:-//Vurizazo//Vurizazo " VURIZAZO_VERSION_STRING "//RU\r\n"
        "CALSCALE:GREGORIAN\r\n"
        "METHOD:PUBLISH\r\n";
    std::string name;
    Cat(name, {"Славянское летоисчисление ", Number(first_year)});
    if (last_year != first_year) Cat(name, {"–", Number(last_year)});
    EventWriter(head, {}).Property("X-WR-CALNAME", name, true);
    if (!sink(head)) return false;

    const std::string stamp = IcsStamp(options.stamp);
    for (int year = first_year; year <= last_year; ++year) {
        if (!sink(YearEvents(year, year == first_year, options, stamp))) return false;
    }
    return sink("END:VCALENDAR\r\n");
}

}  // namespace

bool WriteCalendarIcs(int first_year, int last_year, const IcsOptions& options,
                      const std::function<bool(std::string_view)>& sink) {
    return WriteIcs(first_year, last_year, options, sink);
}

std::string CalendarIcs(int first_year, int last_year, const IcsOptions& options) {
    std::string out;
    WriteIcs(first_year, last_year, options, [&out](std::string_view piece) {
        out.append(piece);
        return true;
    });
    return out;
}

}  // namespace vurizazo
