// The calendar as iCalendar. For each year of the range the days around it are
// walked once (CalendarOf, with a margin on both sides so that every span
// reaching into the year is seen whole), and the year's events are written in
// date order: the spans that begin in it (in the first year also those already
// running on 1 January), the start of the old year, and the days when asked.

#include "vurizazo/icalendar.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <tuple>
#include <vector>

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

// An iCalendar DATE, "20260922"; years are 1..9999 here.
std::string IcsDate(const Date& date) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", date.year, date.month, date.day);
    return buffer;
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
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02dT%02d%02d%02dZ", date.year, date.month, date.day,
                  int(rest / 3600), int(rest / 60 % 60), int(rest % 60));
    return buffer;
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

enum class Kind { NewYear, Month, Hall, Day };

struct Event {
    Kind kind;
    Date first;
    Date last;              // the last day, included
    std::int32_t number;    // month, hall or year from S.M.Z.H.; 0 for a day
    std::string summary;
    std::string description;
};

void Line(std::string& out, std::string_view name, std::string_view value) {
    std::string line(name);
    line += ':';
    line += value;
    ical::AppendFolded(out, line);
}

void TextLine(std::string& out, std::string_view name, std::string_view text) {
    std::string line(name);
    line += ':';
    ical::AppendText(line, text);
    ical::AppendFolded(out, line);
}

std::string_view KindName(Kind kind) {
    switch (kind) {
    case Kind::NewYear: return "newyear";
    case Kind::Month: return "month";
    case Kind::Hall: return "hall";
    case Kind::Day: return "day";
    }
    return "";
}

void AppendEvent(std::string& out, const Event& e, const std::string& stamp) {
    out += "BEGIN:VEVENT\r\n";
    std::string uid(KindName(e.kind));
    uid.append("-").append(IcsDate(e.first));
    if (e.kind != Kind::Day) uid.append("-").append(std::to_string(e.number));
    uid.append(kUidDomain);
    Line(out, "UID", uid);
    Line(out, "DTSTAMP", stamp);
    Line(out, "DTSTART;VALUE=DATE", IcsDate(e.first));
    const sys_days last = DaysOf(e.last);
    if (last < kLastDay) {
        Line(out, "DTEND;VALUE=DATE", IcsDate(DateOf(last + std::chrono::days{1})));
    } else {
        // The day after 31 December 9999 has no four-digit year to be written with.
        const auto days = (last - DaysOf(e.first)).count() + 1;
        Line(out, "DURATION", "P" + std::to_string(days) + "D");
    }
    TextLine(out, "SUMMARY", e.summary);
    if (!e.description.empty()) TextLine(out, "DESCRIPTION", e.description);
    out += "TRANSP:TRANSPARENT\r\nEND:VEVENT\r\n";
}

std::string DaySummary(const CalendarDay& d) {
    std::string summary = std::to_string(d.day);
    if (d.month_name) summary.append(" ").append(*d.month_name);
    if (d.hall) summary.append(" · Чертог ").append(d.hall->name);
    return summary;
}

// The events that belong to `year`: those beginning in it, and in the first
// year of a file also the spans already running on its first day.
std::string YearEvents(int year, bool firstOfFile, const IcsOptions& options, const std::string& stamp) {
    const sys_days yearFirst = DaysOf(Date{1, 1, year});
    const sys_days yearLast = DaysOf(Date{31, 12, year});
    const Calendar calendar = CalendarOf(DateOf(std::max(kFirstDay, yearFirst - std::chrono::days{kMarginDays})),
                                         DateOf(std::min(kLastDay, yearLast + std::chrono::days{kMarginDays})));
    auto belongs = [&](const CalendarSpan& s) {
        const sys_days from = DaysOf(s.from);
        return (from >= yearFirst && from <= yearLast) || (firstOfFile && from < yearFirst && DaysOf(s.to) >= yearFirst);
    };

    std::vector<Event> events;
    for (const CalendarSpan& s : calendar.months) {
        if (!belongs(s)) continue;
        std::string summary = s.name ? std::string(*s.name) + ", " : std::string();
        summary += std::to_string(s.value) + "-й месяц";
        events.push_back(Event{Kind::Month, s.from, s.to, s.value, std::move(summary), {}});
    }
    for (const CalendarSpan& s : calendar.halls) {
        if (!belongs(s) || s.value == 0) continue;
        std::string summary = "Чертог " + std::string(s.name.value_or(""));
        const std::string patron = Patron(s.value);
        if (!patron.empty()) summary += " (Бог-Покровитель " + patron + ")";
        events.push_back(Event{Kind::Hall, s.from, s.to, s.value, std::move(summary), {}});
    }
    for (const CalendarDay& d : calendar.days) {
        const sys_days day = DaysOf(d.date);
        if (day < yearFirst || day > yearLast) continue;
        if (d.year_begins) {
            events.push_back(Event{Kind::NewYear, d.date, d.date, d.smzh_year,
                                   "Новолетие, лето " + std::to_string(d.smzh_year) + " от С.М.З.Х.", {}});
        }
        if (options.each_day) {
            events.push_back(Event{Kind::Day, d.date, d.date, 0, DaySummary(d),
                                   "Четверть " + std::to_string(d.quarter) + ", день четверти " +
                                       std::to_string(d.quarter_day) + ". Лето " + std::to_string(d.smzh_year) +
                                       " от С.М.З.Х."});
        }
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return std::tuple(a.first.year, a.first.month, a.first.day, int(a.kind)) <
               std::tuple(b.first.year, b.first.month, b.first.day, int(b.kind));
    });

    std::string out;
    out.reserve(events.size() * 260);
    for (const Event& e : events) AppendEvent(out, e, stamp);
    return out;
}

}  // namespace

bool WriteCalendarIcs(int first_year, int last_year, const IcsOptions& options,
                      const std::function<bool(std::string_view)>& sink) {
    if (first_year < kFirstYear || last_year > kLastYear || first_year > last_year) return false;
    std::string head =
        "BEGIN:VCALENDAR\r\n"
        "VERSION:2.0\r\n"
        "PRODID:-//Vurizazo//Vurizazo " VURIZAZO_VERSION_STRING "//RU\r\n"
        "CALSCALE:GREGORIAN\r\n"
        "METHOD:PUBLISH\r\n";
    std::string name = "Славянское летоисчисление " + std::to_string(first_year);
    if (last_year != first_year) name += "–" + std::to_string(last_year);
    TextLine(head, "X-WR-CALNAME", name);
    if (!sink(head)) return false;

    const std::string stamp = IcsStamp(options.stamp);
    for (int year = first_year; year <= last_year; ++year) {
        if (!sink(YearEvents(year, year == first_year, options, stamp))) return false;
    }
    return sink("END:VCALENDAR\r\n");
}

std::string CalendarIcs(int first_year, int last_year, const IcsOptions& options) {
    std::string out;
    WriteCalendarIcs(first_year, last_year, options, [&out](std::string_view piece) {
        out.append(piece);
        return true;
    });
    return out;
}

}  // namespace vurizazo
