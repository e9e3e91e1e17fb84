// Start-up and peak memory of Vurizazo's window against a bare Qt window with the
// same controls, run alternately in one benchmark so that both see the same
// machine load. Each run is a fresh process: the time is from just before the
// process is started to the moment its first frame is out (the child reports
// that moment on CLOCK_MONOTONIC), the memory is the child's peak resident size
// (VmHWM) at that moment. Needs a display (QT_QPA_PLATFORM and DISPLAY as set by
// the caller).
//
// Usage: bench_startup [ROUNDS]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

long long MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Run {
    double milliseconds = 0;   // start of the process to its first frame
    long peakKilobytes = 0;    // VmHWM at the report
    double cpuMilliseconds = 0;  // user and system time of the whole process
};

// Starts `program` (with an optional argument), reads its "frame" line, waits for it.
bool RunOnce(const char* program, const char* argument, Run& run) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    const long long start = MonotonicNanoseconds();
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        if (argument) execl(program, program, argument, static_cast<char*>(nullptr));
        else execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string output;
    char buffer[256];
    ssize_t got;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    long long frameAt = 0;
    long peak = 0, rss = 0;
    const std::size_t at = output.find("frame ");
    if (at == std::string::npos || std::sscanf(output.c_str() + at, "frame %lld %ld %ld", &frameAt, &peak, &rss) != 3 ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not report its first frame (status %d)\n", program, status);
        return false;
    }
    run.milliseconds = static_cast<double>(frameAt - start) / 1e6;
    run.peakKilobytes = peak;
    run.cpuMilliseconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return true;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series {
    std::vector<double> milliseconds;
    std::vector<double> peakKilobytes;
    std::vector<double> cpuMilliseconds;
    void Add(const Run& run) {
        milliseconds.push_back(run.milliseconds);
        cpuMilliseconds.push_back(run.cpuMilliseconds);
        peakKilobytes.push_back(static_cast<double>(run.peakKilobytes));
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const char* window = VURIZAZO_STARTUP_WINDOW;
    const char* bare = VURIZAZO_STARTUP_BARE;

    // One unmeasured run of each loads the libraries and fonts into the page cache.
    Run run;
    if (!RunOnce(window, nullptr, run) || !RunOnce(bare, nullptr, run)) return 1;

    // Alternate, and swap who goes first every round, so that drift in the
    // machine's load falls on both alike.
    Series ours, floor, oursCalculated;
    for (int round = 0; round < rounds; ++round) {
        const bool oursFirst = round % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool isOurs = (turn == 0) == oursFirst;
            if (!RunOnce(isOurs ? window : bare, nullptr, run)) return 1;
            (isOurs ? ours : floor).Add(run);
        }
        if (!RunOnce(window, "--calculate", run)) return 1;
        oursCalculated.Add(run);
    }

    const double oursMs = Median(ours.milliseconds), floorMs = Median(floor.milliseconds);
    const double oursKb = Median(ours.peakKilobytes), floorKb = Median(floor.peakKilobytes);
    const double calcKb = Median(oursCalculated.peakKilobytes);
    const double timeRatio = oursMs / floorMs, memoryRatio = oursKb / floorKb, calcRatio = calcKb / floorKb;
    std::printf("startup    %d alternated rounds, medians\n", rounds);
    std::printf("startup    to first frame: Vurizazo %.1f ms, bare window %.1f ms, ratio %.3f (target <= 1.10: %s)\n",
                oursMs, floorMs, timeRatio, timeRatio <= 1.10 ? "met" : "MISSED");
    const double oursCpu = Median(ours.cpuMilliseconds), floorCpu = Median(floor.cpuMilliseconds);
    std::printf("startup    CPU time of a whole run (start, first frame, exit): Vurizazo %.1f ms, bare window %.1f ms, "
                "ratio %.3f\n",
                oursCpu, floorCpu, oursCpu / floorCpu);
    std::printf("memory     peak at first frame: Vurizazo %.0f kB, bare window %.0f kB, ratio %.3f (target <= 1.10: %s)\n",
                oursKb, floorKb, memoryRatio, memoryRatio <= 1.10 ? "met" : "MISSED");
    std::printf("memory     peak after one calculation: Vurizazo %.0f kB, ratio to the bare window %.3f (target <= 1.10: %s)\n",
                calcKb, calcRatio, calcRatio <= 1.10 ? "met" : "MISSED");
    return 0;
}
