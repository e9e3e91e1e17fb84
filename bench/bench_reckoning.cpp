// Speed of the reckoning: ComputeReckoning followed by FindHall, as one press of
// "РАСЧЁТ" runs them, in dates per second. Two inputs: every real date from
// 1 January 1868 to 31 December 2012, and random int32 triples. One record runs
// through all dates, as in the program, so kept fields carry from one date to the
// next.

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

#include "reckoning/reckoning.h"

namespace {

struct Date {
    std::int32_t day;
    std::int32_t month;
    std::int32_t year;
};

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::vector<Date> RealDates() {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::vector<Date> dates;
    for (int year = 1868; year <= 2012; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const int days = kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
            for (int day = 1; day <= days; ++day) dates.push_back({day, month, year});
        }
    }
    return dates;
}

std::vector<Date> RandomTriples(std::size_t count) {
    std::mt19937 random(20240607u);
    std::vector<Date> dates(count);
    for (Date& d : dates) {
        d.day = static_cast<std::int32_t>(random());
        d.month = static_cast<std::int32_t>(random());
        d.year = static_cast<std::int32_t>(random());
    }
    return dates;
}

// Keeps the compiler from dropping the work.
volatile std::uint32_t gSink;

// This thread's CPU time: time when another process has the core does not count,
// which keeps the figure steady on a shared machine.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Runs the dates over and over for at least `seconds` of CPU time; returns dates
// per second.
double Rate(const std::vector<Date>& dates, double seconds) {
    TReckoning r;
    std::uint32_t checksum = 0;
    std::uint64_t done = 0;
    const double start = CpuSeconds();
    double now = start;
    do {
        for (const Date& d : dates) {
            r.BirthDay = d.day;
            r.BirthMonth = d.month;
            r.BirthYear = d.year;
            ComputeReckoning(r);
            FindHall(r);
            checksum += static_cast<std::uint32_t>(r.Hall + r.QuarterDay + r.SmzhYear);
        }
        done += dates.size();
        now = CpuSeconds();
    } while (now - start < seconds);
    gSink = checksum;
    return static_cast<double>(done) / (now - start);
}

void Report(const char* what, const std::vector<Date>& dates) {
    Rate(dates, 0.1);   // warm-up
    // Best of five: on a shared machine the fastest round is the one least
    // disturbed by other work.
    double best = 0;
    for (int round = 0; round < 5; ++round) {
        const double rate = Rate(dates, 0.4);
        if (rate > best) best = rate;
    }
    std::printf("reckoning  %-28s %8.3g dates/s  (%.2f ns/date; target >= 1e8/s: %s)\n", what, best, 1e9 / best,
                best >= 1e8 ? "met" : "MISSED");
}

}  // namespace

int main() {
    const std::vector<Date> real = RealDates();
    const std::vector<Date> random = RandomTriples(1 << 16);
    std::printf("reckoning  %zu real dates 1868..2012, %zu random int32 triples\n", real.size(), random.size());
    Report("real dates 1868..2012", real);
    Report("random int32 triples", random);
    return 0;
}
