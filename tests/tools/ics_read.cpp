// Reads an iCalendar file from stdin with libical and prints what it found, one
// line a component, fields separated by tabs, so that a test can hold libical's
// reading against another parser's:
//   calendar  VERSION  PRODID  X-WR-CALNAME
//   event     UID  DTSTART  DTEND  date|date-time  DTSTAMP  TRANSP  SUMMARY  DESCRIPTION
// Dates are YYYY-MM-DD; DTEND is libical's own, worked out from DURATION where
// the event has no DTEND. Exit status 1, with libical's messages on stderr, when
// the file is not one VCALENDAR or libical reports an error in it.

#include <libical/ical.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

namespace {

std::string Date(const icaltimetype& t) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", t.year, t.month, t.day);
    return buffer;
}

std::string Text(const char* text) { return text ? text : ""; }

std::string XProperty(icalcomponent* component, const char* name) {
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_X_PROPERTY)) {
        if (std::strcmp(icalproperty_get_x_name(p), name) == 0) return Text(icalproperty_get_x(p));
    }
    return {};
}

std::string Transp(icalcomponent* event) {
    icalproperty* p = icalcomponent_get_first_property(event, ICAL_TRANSP_PROPERTY);
    if (!p) return "";
    return icalproperty_get_transp(p) == ICAL_TRANSP_TRANSPARENT ? "TRANSPARENT" : "OTHER";
}

}  // namespace

int main() {
    const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    icalcomponent* calendar = icalparser_parse_string(input.c_str());
    if (!calendar || icalcomponent_isa(calendar) != ICAL_VCALENDAR_COMPONENT) {
        std::fprintf(stderr, "ics_read: no VCALENDAR: %s\n", icalerror_strerror(icalerrno));
        return 1;
    }
    if (const int errors = icalcomponent_count_errors(calendar); errors > 0) {
        std::fprintf(stderr, "ics_read: libical found %d errors:\n%s\n", errors, icalcomponent_as_ical_string(calendar));
        icalcomponent_free(calendar);
        return 1;
    }
    icalproperty* version = icalcomponent_get_first_property(calendar, ICAL_VERSION_PROPERTY);
    icalproperty* prodid = icalcomponent_get_first_property(calendar, ICAL_PRODID_PROPERTY);
    std::cout << "calendar\t" << Text(version ? icalproperty_get_version(version) : nullptr) << '\t'
              << Text(prodid ? icalproperty_get_prodid(prodid) : nullptr) << '\t' << XProperty(calendar, "X-WR-CALNAME")
              << '\n';
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        const icaltimetype start = icalcomponent_get_dtstart(e);
        const icaltimetype end = icalcomponent_get_dtend(e);
        const icaltimetype stamp = icalcomponent_get_dtstamp(e);
        std::cout << "event\t" << Text(icalcomponent_get_uid(e)) << '\t' << Date(start) << '\t' << Date(end) << '\t'
                  << (start.is_date && end.is_date ? "date" : "date-time") << '\t'
                  << (icaltime_is_null_time(stamp) ? "" : icaltime_as_ical_string(stamp)) << '\t' << Transp(e) << '\t'
                  << Text(icalcomponent_get_summary(e)) << '\t' << Text(icalcomponent_get_description(e)) << '\n';
    }
    icalcomponent_free(calendar);
    return 0;
}
