// vurizazo-cli's two speeds, each a fresh process per run:
//  - start-up: one date read and printed as text, from the start of the process
//    to its exit, against a C++ program that prints one line (print_one_line),
//    run alternately so that both see the same machine load; medians.
//  - batch: every real date of the 144-year circle (52,595) as JSON Lines,
//    `vurizazo-cli --batch FILE --json`, its output drained through a pipe by
//    this program; best of five, with the rate in dates and megabytes a second.
//  - iCalendar: `vurizazo-cli calendar 2026 --ics --ics-days`, a year with an
//    event a day, drained through a pipe, start to exit; medians of ROUNDS runs,
//    on the clock and in CPU time.
//  - endless input: `vurizazo-cli --batch /dev/zero --csv` for 10 s, one line
//    that never ends; its peak resident memory (VmHWM) before it is stopped.
//  - streaming: `vurizazo-cli --batch - --json` with both ends held open by
//    this program, which writes a date, waits for its answer, then writes the
//    next; the time from writing a line to reading its whole answer.
//
// Usage: bench_cli [ROUNDS]

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

long long MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Run {
    double milliseconds = 0;      // start of the process to its exit
    double cpuMilliseconds = 0;   // user and system time
    long long bytes = 0;          // what it wrote to standard output
};

// Runs the program with stdin from `input` (or /dev/null) and its output either
// counted through a pipe or sent to /dev/null.
bool RunOnce(const std::vector<std::string>& command, const char* input, bool countOutput, Run& run) {
    int pipeEnds[2] = {-1, -1};
    if (countOutput && pipe(pipeEnds) != 0) return false;
    const long long start = MonotonicNanoseconds();
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        const int in = open(input ? input : "/dev/null", O_RDONLY);
        dup2(in, STDIN_FILENO);
        if (countOutput) {
            dup2(pipeEnds[1], STDOUT_FILENO);
            close(pipeEnds[0]);
            close(pipeEnds[1]);
        } else {
            dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
        }
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    run.bytes = 0;
    if (countOutput) {
        close(pipeEnds[1]);
        static char buffer[1 << 16];
        ssize_t got;
        while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) run.bytes += got;
        close(pipeEnds[0]);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    run.milliseconds = static_cast<double>(MonotonicNanoseconds() - start) / 1e6;
    run.cpuMilliseconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", command[0].c_str(), status);
        return false;
    }
    return true;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Every real date of the circle, 22.09.1868 to 21.09.2012, one a line.
std::string WriteDates(int& count) {
    char path[] = "/tmp/vurizazo-bench-dates-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    std::FILE* file = fdopen(fd, "w");
    using namespace std::chrono;
    count = 0;
    for (sys_days d = year{1868} / September / 22; d <= sys_days{year{2012} / September / 21}; d += days{1}) {
        const year_month_day ymd{d};
        std::fprintf(file, "%02u.%02u.%04d\n", unsigned(ymd.day()), unsigned(ymd.month()), int(ymd.year()));
        ++count;
    }
    std::fclose(file);
    return path;
}

// Starts the program with stdin and stdout on the ends of pipes (or, where a
// path is given, on that file and /dev/null); stderr goes to /dev/null.
pid_t Start(const std::vector<std::string>& command, const char* input, int& toChild, int& fromChild) {
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    if (!input && (pipe(in) != 0 || pipe(out) != 0)) return -1;
    const pid_t child = fork();
    if (child != 0) {
        if (!input) {
            close(in[0]);
            close(out[1]);
            toChild = in[1];
            fromChild = out[0];
        }
        return child;
    }
    if (input) {
        dup2(open(input, O_RDONLY), STDIN_FILENO);
        dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
    } else {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
    }
    dup2(open("/dev/null", O_WRONLY), STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

// The peak resident memory of a running process, in kB (VmHWM); -1 if unknown.
long PeakMemoryKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    while (status >> word) {
        if (word == "VmHWM:") {
            long kb = -1;
            status >> kb;
            return kb;
        }
    }
    return -1;
}

// Peak memory of a batch over /dev/zero after `seconds`; -1 if the program ended early.
long EndlessInputPeakKb(const std::string& cli, int seconds) {
    int unused = -1;
    const pid_t child = Start({cli, "--batch", "/dev/zero", "--csv"}, "/dev/null", unused, unused);
    if (child < 0) return -1;
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    int status = 0;
    const long kb = waitpid(child, &status, WNOHANG) == 0 ? PeakMemoryKb(child) : -1;
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return kb;
}

// Milliseconds from writing each of `lines` dates to reading its answer's line
// end, one line at a time over pipes held open; empty if an answer never came.
std::vector<double> StreamedLatencies(const std::string& cli, int lines) {
    int toChild = -1, fromChild = -1;
    const pid_t child = Start({cli, "--batch", "-", "--json"}, nullptr, toChild, fromChild);
    std::vector<double> ms;
    if (child < 0) return ms;
    char buffer[1 << 16];
    for (int i = 0; i < lines; ++i) {
        const std::string line = std::to_string(1 + i % 28) + ".03.1988\n";
        const long long start = MonotonicNanoseconds();
        if (write(toChild, line.data(), line.size()) != static_cast<ssize_t>(line.size())) break;
        bool answered = false;
        while (!answered) {
            pollfd ready{fromChild, POLLIN, 0};
            if (poll(&ready, 1, 5000) <= 0) break;   // no answer in 5 s: streaming is broken
            const ssize_t got = read(fromChild, buffer, sizeof buffer);
            if (got <= 0) break;
            answered = std::memchr(buffer, '\n', static_cast<std::size_t>(got)) != nullptr;
        }
        if (!answered) {
            ms.clear();
            break;
        }
        ms.push_back(static_cast<double>(MonotonicNanoseconds() - start) / 1e6);
    }
    close(toChild);
    while (read(fromChild, buffer, sizeof buffer) > 0) {
    }
    close(fromChild);
    int status = 0;
    waitpid(child, &status, 0);
    return ms;
}

}  // namespace

int main(int argc, char* argv[]) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const std::string cli = VURIZAZO_CLI;
    const std::vector<std::string> oneDate{cli, "15.03.1988"};
    const std::vector<std::string> oneLine{VURIZAZO_PRINT_ONE_LINE};

    // Unmeasured runs bring both into the page cache.
    Run run;
    for (int i = 0; i < 5; ++i) {
        if (!RunOnce(oneDate, nullptr, false, run) || !RunOnce(oneLine, nullptr, false, run)) return 1;
    }
    // Alternate, and swap who goes first every round.
    std::vector<double> oursMs, floorMs, oursCpu, floorCpu;
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool ours = (turn == 0) == (round % 2 == 0);
            if (!RunOnce(ours ? oneDate : oneLine, nullptr, false, run)) return 1;
            (ours ? oursMs : floorMs).push_back(run.milliseconds);
            (ours ? oursCpu : floorCpu).push_back(run.cpuMilliseconds);
        }
    }
    const double ratio = Median(oursMs) / Median(floorMs);
    std::printf("cli        start-up, %d alternated rounds, medians: vurizazo-cli 15.03.1988 %.2f ms, "
                "a one-line C++ program %.2f ms, ratio %.2f (target <= 1.5: %s)\n",
                rounds, Median(oursMs), Median(floorMs), ratio, ratio <= 1.5 ? "met" : "MISSED");
    std::printf("cli        start-up CPU time: vurizazo-cli %.2f ms, one-line program %.2f ms\n", Median(oursCpu),
                Median(floorCpu));

    int count = 0;
    const std::string dates = WriteDates(count);
    if (dates.empty()) return 1;
    const std::vector<std::string> batch{cli, "--batch", dates, "--json"};
    double best = 1e300, bestCpu = 1e300;
    long long bytes = 0;
    for (int i = 0; i < 5; ++i) {
        if (!RunOnce(batch, nullptr, true, run)) return 1;
        best = std::min(best, run.milliseconds);
        bestCpu = std::min(bestCpu, run.cpuMilliseconds);
        bytes = run.bytes;
    }
    std::remove(dates.c_str());
    const double seconds = best / 1e3;
    std::printf("cli        batch of %d dates to JSON Lines (%.1f MB), best of 5: %.3f s (target <= 0.5 s: %s), "
                "%.0f dates/s, %.0f MB/s; CPU time %.3f s\n",
                count, static_cast<double>(bytes) / 1e6, seconds, seconds <= 0.5 ? "met" : "MISSED",
                count / seconds, static_cast<double>(bytes) / 1e6 / seconds, bestCpu / 1e3);

    const std::vector<std::string> ics{cli, "calendar", "2026", "--ics", "--ics-days"};
    std::vector<double> icsMs, icsCpu;
    long long icsBytes = 0;
    for (int i = 0; i < rounds; ++i) {
        if (!RunOnce(ics, nullptr, true, run)) return 1;
        icsMs.push_back(run.milliseconds);
        icsCpu.push_back(run.cpuMilliseconds);
        icsBytes = run.bytes;
    }
    const double icsMedian = Median(icsMs);
    std::printf("cli        calendar 2026 --ics --ics-days (%.1f kB), start to exit, median of %d: %.2f ms "
                "(target <= 5 ms: %s); CPU time %.2f ms; the one-line program above %.2f ms\n",
                static_cast<double>(icsBytes) / 1e3, rounds, icsMedian, icsMedian <= 5 ? "met" : "MISSED",
                Median(icsCpu), Median(floorMs));
    const long peakKb = EndlessInputPeakKb(cli, 10);
    if (peakKb < 0) {
        std::printf("cli        batch over 10 s of /dev/zero: the program ended early or its memory could not be read\n");
        return 1;
    }
    const double peakMb = static_cast<double>(peakKb) / 1024;
    std::printf("cli        batch over 10 s of /dev/zero, one endless line: peak resident memory %.1f MB "
                "(target <= 16 MB: %s)\n",
                peakMb, peakMb <= 16 ? "met" : "MISSED");

    std::vector<double> latencies = StreamedLatencies(cli, 200);
    if (latencies.empty()) {
        std::printf("cli        streamed lines: an answer did not come while the pipe was held open\n");
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    const double median = Median(latencies);
    const double p99 = latencies[latencies.size() * 99 / 100];
    std::printf("cli        streamed lines over a held-open pipe, %zu lines one at a time: answered in median "
                "%.3f ms, 99th percentile %.3f ms, worst %.3f ms (target <= 10 ms: %s)\n",
                latencies.size(), median, p99, latencies.back(), p99 <= 10 ? "met" : "MISSED");
    return 0;
}
