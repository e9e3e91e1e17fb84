// Why vurizazo-cli writes JSON with RapidJSON: every real date of the circle
// (52,595 readings, read once beforehand) written as JSON Lines, by the command
// line's own writer (cli/formats.cpp) and by nlohmann/json (ordered_json, the
// same keys and values, dump()). Best of three rounds each, in CPU time.

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "cli/formats.h"

namespace {

// Reads the whole process's CPU time, so time the process spends waiting for the core does not
// count.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// An absent text becomes JSON null, so the key is still written.
nlohmann::ordered_json Text(const std::optional<std::string>& text) {
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

// Builds one JSON Lines record. ordered_json keeps keys in insertion order, so they appear in the
// order assigned below. `*e.date` needs a date to be present; main gives every entry one. "name"
// is always null here.
std::string NlohmannLine(const cli::Entry& e) {
    const vurizazo::Reading& r = e.reading;
    nlohmann::ordered_json j;
    j["line"] = e.line;
    j["name"] = nullptr;
    j["date"] = vurizazo::IsoDate(*e.date);
    j["input"] = {{"day", r.day}, {"month", r.month}, {"year", r.year}};
    j["smzh_year"] = r.smzh_year;
    j["circle_year"] = r.circle_year;
    j["cycle_year"] = r.cycle_year;
    j["month"] = r.slav_month;
    // The month name is copied into a std::string before it is stored; a missing name becomes
    // null.
    j["month_name"] = r.month_name ? nlohmann::ordered_json(std::string(*r.month_name)) : nlohmann::ordered_json(nullptr);
    j["day"] = r.slav_day;
    j["quarter"] = r.quarter;
    j["quarter_day"] = r.quarter_day;
    j["before_new_year"] = r.before_new_year;
    j["hall"] = r.hall ? nlohmann::ordered_json{{"number", r.hall->number}, {"name", std::string(r.hall->name)}, {"pair", r.hall->pair}}
                       : nlohmann::ordered_json(nullptr);
    j["texts"] = {{"year", Text(r.texts.year)}, {"hall_pair", Text(r.texts.hall_pair)}, {"quarter", Text(r.texts.quarter)},
                  {"hall", Text(r.texts.hall)}, {"quarter_day", Text(r.texts.quarter_day)}};
    // The trailing newline makes each dump one JSON Lines line.
    return j.dump() + '\n';
}

// Keeps the fastest of three rounds. The byte count is taken from the last round. The rate is
// bytes / 1e6 / best: for example, 30,000,000 bytes in a best of 0.1 s prints 300 MB/s.
template <class Write>
void Measure(const char* name, const std::vector<cli::Entry>& entries, Write write) {
    double best = 1e300;
    std::size_t bytes = 0;
    for (int round = 0; round < 3; ++round) {
        const double start = CpuSeconds();
        bytes = write(entries);
        best = std::min(best, CpuSeconds() - start);
    }
    std::printf("json       %-40s %.3f s for %zu readings, %.0f MB/s (%.1f MB)\n", name, best, entries.size(),
                static_cast<double>(bytes) / 1e6 / best, static_cast<double>(bytes) / 1e6);
}

}  // namespace

int main() {
    using namespace std::chrono;
    std::vector<cli::Entry> entries;
    // Takes every day from 22.09.1868 to 21.09.2012, both ends included. Each reading is computed
    // here, before timing, so both measurements time only the writing.
    for (sys_days d = year{1868} / September / 22; d <= sys_days{year{2012} / September / 21}; d += days{1}) {
        const year_month_day ymd{d};
        const vurizazo::Date date{int(unsigned(ymd.day())), int(unsigned(ymd.month())), int(ymd.year())};
        // Entries have no name, and their line numbers count from 1 in date order.
        entries.push_back(cli::Entry{std::nullopt, date, vurizazo::ReadDate(date.day, date.month, date.year),
                                     static_cast<long>(entries.size() + 1)});
    }
    Measure("the command line's writer (RapidJSON)", entries, [](const std::vector<cli::Entry>& all) {
        std::string out;
        std::size_t bytes = 0;
        for (const cli::Entry& e : all) {
            // Clearing `out` after each entry keeps its size to one line's bytes, while the
            // buffer's capacity is reused.
            cli::AppendJson(out, e, cli::JsonStyle::Line);
            bytes += out.size();
            out.clear();
        }
        return bytes;
    });
    Measure("nlohmann/json ordered_json::dump", entries, [](const std::vector<cli::Entry>& all) {
        std::size_t bytes = 0;
        // Each call builds and discards a fresh document and string.
        for (const cli::Entry& e : all) bytes += NlohmannLine(e).size();
        return bytes;
    });
    return 0;
}
