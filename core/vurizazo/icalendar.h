#pragma once
// The calendar as iCalendar (RFC 5545), for calendar programs: one VCALENDAR
// holding, as all-day events marked free (TRANSP:TRANSPARENT),
//   - each span of an old month ("Гэйлетъ, 3-й месяц") and of a heavenly hall
//     with its patron ("Чертог Волка (Бог-Покровитель Велес)");
//   - the start of each old year, 22 September, with its year from S.M.Z.H.;
//   - on request one event a day, "5 Бейлетъ · Чертог Змия".
// A span is written whole, also where it begins before the first year or ends
// after the last, so that files of neighbouring years hold it alike. Each event's
// UID is made from its kind, first day and number, so a file imported again
// updates the events it brought before rather than adding them twice.
//
// Lines end in CRLF and are folded at 75 octets, never inside a UTF-8 character.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vurizazo {

struct IcsOptions {
    bool each_day = false;     // one event for every day as well as the spans
    std::int64_t stamp = 0;    // DTSTAMP: seconds since 1970-01-01 00:00 UTC (up to the end of 9999)
};

// The VCALENDAR of the Gregorian years first..last, both in kFirstYear..kLastYear
// and first <= last; an empty text otherwise.
std::string CalendarIcs(int first_year, int last_year, const IcsOptions& options);

// The same text handed to `sink` in pieces, one or more a year, for a long range
// written as it is made. Stops when the sink returns false. Returns false when
// the years are out of range (nothing is written) or the sink stopped.
bool WriteCalendarIcs(int first_year, int last_year, const IcsOptions& options,
                      const std::function<bool(std::string_view)>& sink);

}  // namespace vurizazo
