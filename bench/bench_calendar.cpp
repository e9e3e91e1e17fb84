// The library's calendar work in-process, which a run of vurizazo-cli adds to
// the start of a process: a year's calendar (CalendarOfYear) and its iCalendar
// file (CalendarIcs) with and without an event a day, each timed in the
// thread's own CPU time, which other work on a busy machine does not stretch;
// medians of ROUNDS runs after a few unmeasured ones.
//
// Usage: bench_calendar [ROUNDS]

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "vurizazo/calendar.h"
#include "vurizazo/icalendar.h"

namespace {

double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::size_t g_sink = 0;

double Measure(int rounds, const std::function<std::size_t()>& work) {
    for (int i = 0; i < 5; ++i) g_sink += work();
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const double start = ThreadMilliseconds();
        g_sink += work();
        times.push_back(ThreadMilliseconds() - start);
    }
    return Median(times);
}

}  // namespace

int main(int argc, char* argv[]) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    vurizazo::IcsOptions spans;
    spans.stamp = 1798675200;
    vurizazo::IcsOptions days = spans;
    days.each_day = true;
    const double calendar = Measure(rounds, [] { return vurizazo::CalendarOfYear(2026).days.size(); });
    const double icsSpans = Measure(rounds, [&] { return vurizazo::CalendarIcs(2026, 2026, spans).size(); });
    const double icsDays = Measure(rounds, [&] { return vurizazo::CalendarIcs(2026, 2026, days).size(); });
    std::printf("calendar   in-process CPU time, medians of %d: CalendarOfYear(2026) %.3f ms; CalendarIcs 2026 "
                "%.3f ms (%zu bytes), with an event a day %.3f ms (%zu bytes)\n",
                rounds, calendar, icsSpans, vurizazo::CalendarIcs(2026, 2026, spans).size(), icsDays,
                vurizazo::CalendarIcs(2026, 2026, days).size());
    return g_sink == 0;
}
