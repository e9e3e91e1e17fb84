// A program of a library user: builds against an installed Vurizazo and checks
// one reading, the calendar of its year and that year's iCalendar file. Exit
// status 0 when the installed library and headers agree.

#include <vurizazo/calendar.h>
#include <vurizazo/date.h>
#include <vurizazo/icalendar.h>
#include <vurizazo/reading.h>

#include <cstdio>
#include <cstring>
#include <string>

int main() {
    const vurizazo::ParsedDate parsed = vurizazo::ParseDate("22.09.1868");
    if (!parsed.date) return 1;
    const vurizazo::Reading r = vurizazo::ReadDate(parsed.date->day, parsed.date->month, parsed.date->year);
    const std::string heading = " 1. Земной Путь - ";
    bool ok = r.circle_year == 1 && r.smzh_year == 7377 && r.hall && r.texts.year &&
              r.texts.year->compare(0, heading.size(), heading) == 0 &&
              std::strcmp(vurizazo::Version(), VURIZAZO_VERSION_STRING) == 0;

    // The day of the year's calendar is the reading's, and the old year begins on it.
    const vurizazo::Calendar calendar = vurizazo::CalendarOfYear(1868);
    const vurizazo::CalendarDay& day = calendar.days.at(265);   // 22 September of a leap year
    ok = ok && calendar.days.size() == 366 && day.date == *parsed.date && day.year_begins &&
         day.smzh_year == r.smzh_year && day.day == r.slav_day && day.hall && day.hall->number == r.hall->number;

    vurizazo::IcsOptions options;
    options.stamp = 0;
    const std::string ics = vurizazo::CalendarIcs(1868, 1868, options);
    ok = ok && ics.rfind("BEGIN:VCALENDAR\r\n", 0) == 0 &&
         ics.find("UID:newyear-18680922-7377@vurizazo.org\r\nDTSTAMP:19700101T000000Z\r\n") != std::string::npos;

    std::printf("%s %d %d %s\n", vurizazo::IsoDate(*parsed.date).c_str(), r.smzh_year, r.circle_year, vurizazo::Version());
    return ok ? 0 : 1;
}
