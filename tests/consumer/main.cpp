// A program of a library user: builds against an installed Vurizazo and checks
// one reading. Exit status 0 when the installed library and headers agree.

#include <vurizazo/date.h>
#include <vurizazo/reading.h>

#include <cstdio>
#include <cstring>
#include <string>

int main() {
    const vurizazo::ParsedDate parsed = vurizazo::ParseDate("22.09.1868");
    if (!parsed.date) return 1;
    const vurizazo::Reading r = vurizazo::ReadDate(parsed.date->day, parsed.date->month, parsed.date->year);
    const std::string heading = " 1. Земной Путь - ";
    const bool ok = r.circle_year == 1 && r.smzh_year == 7377 && r.hall && r.texts.year &&
                    r.texts.year->compare(0, heading.size(), heading) == 0 &&
                    std::strcmp(vurizazo::Version(), VURIZAZO_VERSION_STRING) == 0;
    std::printf("%s %d %d %s\n", vurizazo::IsoDate(*parsed.date).c_str(), r.smzh_year, r.circle_year, vurizazo::Version());
    return ok ? 0 : 1;
}
