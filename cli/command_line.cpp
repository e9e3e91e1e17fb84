// The command line: CLI11 parses the arguments, then one of four runs answers
// them (one date, a batch, or the calendar of a year or, as iCalendar, of a
// range of years), each writing its output in large blocks to stdout and its
// messages to stderr. A batch also writes out what it has answered whenever it
// would wait for more input.

#include "cli/command_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/calendar.h"
#include "cli/formats.h"
#include "cli/input.h"
#include "cli/line_reader.h"
#include "vurizazo/calendar.h"
#include "vurizazo/date.h"
#include "vurizazo/icalendar.h"
#include "vurizazo/reading.h"
#include "vurizazo/version.h"

namespace cli {
namespace {

constexpr const char* kProgram = "vurizazo-cli";

struct Options {
    std::optional<std::string> date;
    std::optional<std::string> name;
    std::vector<std::string> raw;
    std::optional<std::string> batch;
    bool json = false;
    bool csv = false;
    bool ics = false;
    bool ics_days = false;
    std::optional<std::string> year;

    Format format() const { return json ? Format::Json : csv ? Format::Csv : Format::Text; }
};

void Say(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
}

int UsageError(const std::string& message) {
    Say(message);
    std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
    return kExitUsage;
}

bool Write(std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

int OutputFailed(int error = errno) {
    Say(std::string("cannot write the output: ") + std::strerror(error));
    return kExitUsage;
}

// Writes what is left and reports a failed write; `status` otherwise.
int Finish(std::string_view rest, int status) {
    if (!Write(rest) || std::fflush(stdout) != 0 || std::ferror(stdout)) return OutputFailed();
    return status;
}

// The width to wrap the reading texts at: the terminal's when standard output is
// one (COLUMNS first, as the user may set it, then the terminal's own size); 0,
// no wrapping, in a pipe or a file.
int OutputWidth() {
    if (!isatty(STDOUT_FILENO)) return 0;
    if (const char* columns = std::getenv("COLUMNS")) {
        int width = 0;
        const char* end = columns + std::strlen(columns);
        const auto result = std::from_chars(columns, end, width);
        if (result.ec == std::errc() && result.ptr == end && width > 0) return width;
    }
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

vurizazo::Date Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

// A decimal 32-bit integer with an optional sign, nothing else.
std::optional<std::int32_t> ReadInt32(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;   // one sign only
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int RunOne(const Options& o) {
    Entry entry;
    if (!o.raw.empty()) {
        std::int32_t values[3];
        for (std::size_t i = 0; i < 3; ++i) {
            const std::optional<std::int32_t> value = ReadInt32(o.raw[i]);
            if (!value) {
                return UsageError("--raw: " + Quoted(o.raw[i]) +
                                  " is not a decimal 32-bit integer (-2147483648 to 2147483647)");
            }
            values[i] = *value;
        }
        entry.reading = vurizazo::ReadDate(values[0], values[1], values[2]);
    } else {
        vurizazo::Date date = Today();
        if (o.date) {
            const vurizazo::ParsedDate parsed = vurizazo::ParseDate(*o.date);
            if (!parsed.date) {
                Say(DateProblem(*o.date, parsed));
                return kExitDataFailed;
            }
            date = *parsed.date;
        }
        entry.date = date;
        entry.reading = vurizazo::ReadDate(date.day, date.month, date.year);
    }
    if (o.name) {
        if (!IsUtf8(*o.name)) {
            Say("--name: " + Quoted(*o.name) + " is not UTF-8 text");
            return kExitDataFailed;
        }
        entry.name = *o.name;
    }

    std::string out;
    switch (o.format()) {
    case Format::Text:
        AppendText(out, entry, OutputWidth());
        break;
    case Format::Json:
        AppendJson(out, entry, JsonStyle::Indented);
        break;
    case Format::Csv:
        AppendCsvHeader(out);
        AppendCsvRow(out, entry);
        break;
    }
    return Finish(out, kExitOk);
}

// True when the input has something to read now (or at its end, or failed):
// reading it will not wait.
bool InputReady(int fd) {
    pollfd ready{fd, POLLIN, 0};
    return poll(&ready, 1, 0) != 0;
}

int RunBatch(const Options& o) {
    const bool fromStdin = *o.batch == "-";
    const int fd = fromStdin ? STDIN_FILENO : open(o.batch->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Say("cannot open " + Quoted(*o.batch) + ": " + std::strerror(errno));
        return kExitUsage;
    }
    const std::string where = fromStdin ? "<stdin>" : *o.batch;
    // On a terminal each answer shows as soon as it is made, beside its messages.
    const bool interactive = isatty(STDOUT_FILENO);
    constexpr std::size_t kBlock = std::size_t(1) << 20;

    std::string out;
    if (o.csv) AppendCsvHeader(out);
    bool writeFailed = false;
    int writeError = 0;
    // Before the program would wait for input (a pipe fed slowly, tail -f), the
    // answers so far go out, so each line is answered promptly; a file, or a
    // pipe that keeps up, still gets its output in large blocks.
    LineReader reader([&](char* buffer, std::size_t size) -> ssize_t {
        if (!out.empty() && !InputReady(fd)) {
            if (!Write(out) || std::fflush(stdout) != 0) {
                writeFailed = true;
                writeError = errno;
                return 0;   // ends the reading; the write failure is reported
            }
            out.clear();
        }
        ssize_t got;
        // An input left non-blocking by whoever opened it is waited for, not taken for a failure.
        while ((got = read(fd, buffer, size)) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd ready{fd, POLLIN, 0};
            poll(&ready, 1, -1);
        }
        return got;
    });

    long number = 0, failed = 0, answered = 0;
    LineReader::Result next;
    while (!writeFailed) {
        next = reader.Next();
        if (next.status == LineReader::Status::End || next.status == LineReader::Status::Failed) break;
        ++number;
        const auto fail = [&](const std::string& message) {
            Say(where + ":" + std::to_string(number) + ": " + message);
            ++failed;
        };
        if (next.status == LineReader::Status::TooLong) {
            fail("the line is longer than " + std::to_string(kMaxBatchLine) +
                 " bytes: expected a date (DD.MM.YYYY or YYYY-MM-DD) or name,date");
            continue;
        }
        BatchLine read = ReadBatchLine(next.text, number);
        if (const auto* problem = std::get_if<BatchProblem>(&read)) {
            fail(problem->message);
            continue;
        }
        if (std::holds_alternative<BatchHeader>(read)) continue;
        BatchDate& d = std::get<BatchDate>(read);
        const Entry entry{std::move(d.name), d.date, vurizazo::ReadDate(d.date.day, d.date.month, d.date.year), number};
        if (o.json) AppendJson(out, entry, JsonStyle::Line);
        else AppendCsvRow(out, entry);
        ++answered;
        if (out.size() >= kBlock || interactive) {
            if (!Write(out) || (interactive && std::fflush(stdout) != 0)) {
                writeFailed = true;
                writeError = errno;
                break;
            }
            out.clear();
        }
    }
    if (!fromStdin) close(fd);

    if (writeFailed) return OutputFailed(writeError);
    if (next.status == LineReader::Status::Failed) {
        // What was answered goes out; the rest of the input was never read.
        const int status = Finish(out, kExitUsage);
        Say("cannot read " + Quoted(where) + ": " + std::strerror(next.error));
        return status;
    }
    if (failed > 0) {
        Say(where + ": " + std::to_string(failed) + " of " + std::to_string(failed + answered) +
            " lines could not be answered");
    }
    return Finish(out, failed > 0 ? kExitDataFailed : kExitOk);
}

int RunCalendar(const Options& o) {
    int year = Today().year;
    if (o.year) {
        const std::variant<int, std::string> read = ReadYear(*o.year);
        if (const auto* problem = std::get_if<std::string>(&read)) {
            Say(*problem);
            return kExitDataFailed;
        }
        year = std::get<int>(read);
    }
    const vurizazo::Calendar calendar = vurizazo::CalendarOfYear(year);
    std::string out;
    switch (o.format()) {
    case Format::Text:
        AppendCalendarText(out, year, calendar);
        break;
    case Format::Json:
        AppendCalendarJson(out, year, calendar);
        break;
    case Format::Csv:
        AppendCalendarCsv(out, calendar);
        break;
    }
    return Finish(out, kExitOk);
}

// The calendar of a year or a range of years as one VCALENDAR, sent out a year
// at a time, so that a long range never waits whole in memory.
int RunIcs(const Options& o) {
    YearRange years{Today().year, Today().year};
    if (o.year) {
        const std::variant<YearRange, std::string> read = ReadYears(*o.year);
        if (const auto* problem = std::get_if<std::string>(&read)) {
            Say(*problem);
            return kExitDataFailed;
        }
        years = std::get<YearRange>(read);
    }
    vurizazo::IcsOptions options;
    options.each_day = o.ics_days;
    options.stamp = static_cast<std::int64_t>(std::time(nullptr));
    const bool written = vurizazo::WriteCalendarIcs(years.first, years.last, options, Write);
    if (!written) return OutputFailed();
    return Finish("", kExitOk);
}

}  // namespace

int Run(int argc, char** argv) {
    Options o;
    CLI::App app{"Reads a Gregorian birth date in the old-style Slavic reckoning of time, as the\n"
                 "Vurizazo window does: the six numbers, the heavenly hall and the five readings.",
                 kProgram};
    app.set_version_flag("--version", std::string(kProgram) + " " + VURIZAZO_VERSION_STRING,
                         "Print the version and exit");
    app.footer(
        "Forms:\n"
        "  vurizazo-cli [--name NAME] [--json|--csv] [DATE]     one date; today without DATE\n"
        "  vurizazo-cli [--name NAME] [--json|--csv] --raw D M Y\n"
        "  vurizazo-cli --batch [FILE|-] --json|--csv           a date, or name,date, a line\n"
        "  vurizazo-cli calendar [YEAR] [--json|--csv]          every day of a Gregorian year\n"
        "  vurizazo-cli calendar [YEAR|FIRST..LAST] --ics [--ics-days]  as iCalendar\n"
        "\n"
        "DATE is DD.MM.YYYY or YYYY-MM-DD with a year from 1 to 9999.\n"
        "Exit status: 0 all answered; 1 a date, a year or a batch line could not be read\n"
        "(the rest is still answered); 2 a usage error, or a file that cannot be read or\n"
        "output that cannot be written.\n"
        "See vurizazo-cli(1) for the JSON keys and the CSV columns.");
    app.get_formatter()->column_width(26);

    app.add_option("DATE", o.date, "The birth date, DD.MM.YYYY or YYYY-MM-DD (default: today)");
    app.add_option("--name", o.name, "The name to show with the reading (Ф.И.О.)");
    app.add_flag("--json", o.json, "Write JSON (JSON Lines with --batch)");
    app.add_flag("--csv", o.csv, "Write CSV with a header row (RFC 4180)");
    app.add_option("--batch", o.batch, "Read a date, or name,date, a line from FILE or stdin")
        ->expected(0, 1)
        ->default_str("-")
        ->type_name("[FILE|-]");
    app.add_option("--raw", o.raw, "Day, month and year as three 32-bit integers, unchecked")
        ->expected(3)
        ->type_name("INT");

    CLI::App* calendar = app.add_subcommand("calendar", "Every day of a Gregorian year in the old reckoning");
    calendar->add_option("YEAR", o.year, "The Gregorian year, 1 to 9999 (default: this year); FIRST..LAST with --ics");
    calendar->add_flag("--ics", o.ics, "Write iCalendar (RFC 5545) for a calendar program");
    calendar->add_flag("--ics-days", o.ics_days, "As --ics, with an event for every day too");
    calendar->footer("For each day: the month, day, quarter, day of the quarter and heavenly hall of the\n"
                     "old year; then the spans, the first and last day of each month and each hall.\n"
                     "--json or --csv, before or after calendar, writes JSON or CSV; --ics writes one\n"
                     "VCALENDAR for a year or a range of years such as 2026..2028.");
    calendar->fallthrough();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            // --help, --version: a failed write of the text is reported like any other.
            std::ostringstream text;
            const int status = app.exit(e, text, text);
            return Finish(text.str(), status);
        }
        return UsageError(e.what());
    }

    if (calendar->parsed()) {
        if (o.date || o.name || o.batch || !o.raw.empty()) {
            return UsageError("calendar takes a year, and --json, --csv or --ics, only");
        }
        const bool ics = o.ics || o.ics_days;
        if (int(o.json) + int(o.csv) + int(ics) > 1) return UsageError("give one of --json, --csv and --ics");
        if (ics) return RunIcs(o);
        if (o.year && IsYearRange(*o.year)) return UsageError("a range of years goes with --ics only");
        return RunCalendar(o);
    }
    if (o.json && o.csv) return UsageError("give one of --json and --csv");
    if (int(o.date.has_value()) + int(o.batch.has_value()) + int(!o.raw.empty()) > 1) {
        return UsageError("give one of DATE, --raw D M Y and --batch");
    }
    if (o.batch && o.name) return UsageError("--name does not go with --batch: a batch line gives its name as name,date");
    if (o.batch) {
        if (o.format() == Format::Text) return UsageError("--batch writes JSON Lines or CSV: add --json or --csv");
        return RunBatch(o);
    }
    return RunOne(o);
}

}  // namespace cli
