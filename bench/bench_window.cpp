// Figures of Vurizazo's real window, printed, never asserted:
//   click   the calculate command end to end (Button1 pressed: reckoning, six
//           fields, five panels emptied and refilled), median and 99th percentile
//           per press, with and without the repaint that follows it;
//   memory  heap in use and resident size after 1 and after 10,000 calculations;
//   print   the print path to a PDF file: capture, reduction to 8 bits and one
//           page through QPrinter, time per page.
// Usage: bench_window click [PRESSES] | memory | print  (click and memory on any platform;
// print reads the screen on a real display, e.g. under xvfb-run).

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWindow>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "bench/first_frame.h"
#include "ui/print_window.h"
#include "ui/unit10.h"

namespace {

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const std::size_t index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

struct Date {
    int day, month, year;
};

// Real dates of the 144-year circle in a fixed random order.
std::vector<Date> ShuffledRealDates() {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::vector<Date> dates;
    for (int year = 1868; year <= 2012; ++year) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= kDays[month - 1] + (month == 2 && leap); ++day) dates.push_back({day, month, year});
        }
    }
    std::shuffle(dates.begin(), dates.end(), std::mt19937(7u));
    return dates;
}

// Stores the date as the three key-up handlers would, then presses "РАСЧЁТ".
void Calculate(const Date& d) {
    Unit10::Reckoning.BirthDay = d.day;
    Unit10::Reckoning.BirthMonth = d.month;
    Unit10::Reckoning.BirthYear = d.year;
    Form1->Button1->click();
}

void ShowWindow() {
    Form1->show();
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!(Form1->windowHandle() && Form1->windowHandle()->isExposed()) && Clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QCoreApplication::processEvents();
}

int BenchClick(int presses) {
    const std::vector<Date> dates = ShuffledRealDates();
    for (int i = 0; i < std::min(presses, 200); ++i) {   // warm-up: fonts, glyphs, layouts
        Calculate(dates[static_cast<std::size_t>(i)]);
        QCoreApplication::processEvents();
    }
    std::vector<double> handler, withRepaint;
    for (int i = 0; i < presses; ++i) {
        const Date& d = dates[static_cast<std::size_t>(1000 + i)];
        const auto start = Clock::now();
        Calculate(d);
        const auto handled = Clock::now();
        QCoreApplication::processEvents();   // the repaint of the changed fields and panels
        const auto painted = Clock::now();
        handler.push_back(Microseconds(handled - start));
        withRepaint.push_back(Microseconds(painted - start));
    }
    const double median = Percentile(handler, 0.5);
    std::printf("click      %d presses of РАСЧЁТ on real dates (%s platform)\n", presses,
                qPrintable(QGuiApplication::platformName()));
    std::printf("click      handler: median %.1f us, p99 %.1f us (target median <= 1 ms: %s)\n", median,
                Percentile(handler, 0.99), median <= 1000 ? "met" : "MISSED");
    std::printf("click      handler and repaint: median %.1f us, p99 %.1f us\n", Percentile(withRepaint, 0.5),
                Percentile(withRepaint, 0.99));
    return 0;
}

struct Memory {
    long long heapBytes;   // malloc's bytes in use
    long rssKilobytes;
};

Memory MeasureMemory() {
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return {static_cast<long long>(info.uordblks + info.hblkhd), bench::StatusKilobytes("VmRSS")};
}

int BenchMemory() {
    const std::vector<Date> dates = ShuffledRealDates();
    constexpr int kCalculations = 10000;
    const Date first = dates[0];
    Calculate(first);
    QCoreApplication::processEvents();
    const Memory after1 = MeasureMemory();
    // 9,998 other dates, then the first date again, so that both measurements see
    // the same texts in the panels.
    for (int i = 1; i < kCalculations - 1; ++i) {
        Calculate(dates[static_cast<std::size_t>(i)]);
        QCoreApplication::processEvents();
    }
    Calculate(first);
    QCoreApplication::processEvents();
    const Memory after10000 = MeasureMemory();
    const double heapGrowth = static_cast<double>(after10000.heapBytes - after1.heapBytes) / 1024.0;
    const double rssGrowth = static_cast<double>(after10000.rssKilobytes - after1.rssKilobytes);
    const bool met = heapGrowth < 1024 && rssGrowth < 1024;
    std::printf("memory     after 1 calculation: heap %.0f kB, resident %ld kB; after %d: heap %.0f kB, resident %ld kB\n",
                static_cast<double>(after1.heapBytes) / 1024.0, after1.rssKilobytes, kCalculations,
                static_cast<double>(after10000.heapBytes) / 1024.0, after10000.rssKilobytes);
    std::printf("memory     growth: heap %+.1f kB, resident %+.0f kB (target < 1 MiB: %s)\n", heapGrowth, rssGrowth,
                met ? "met" : "MISSED");
    return 0;
}

int BenchPrint() {
    QTemporaryDir folder;
    Calculate({15, 6, 1980});
    QCoreApplication::processEvents();
    constexpr int kPages = 10;
    std::vector<double> total, capture, reduce, print;
    qint64 bytes = 0;
    for (int page = 0; page <= kPages; ++page) {
        const auto t0 = Clock::now();
        const QImage picture = CaptureWindowPicture(Form1);
        const auto t1 = Clock::now();
        const QImage eightBit = ToEightBit(picture);
        const auto t2 = Clock::now();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString file = folder.filePath(QStringLiteral("page-%1.pdf").arg(page));
        printer.setOutputFileName(file);
        PrintPicture(printer, eightBit);
        const auto t3 = Clock::now();
        if (page == 0) continue;   // warm-up
        bytes = QFileInfo(file).size();
        capture.push_back(Microseconds(t1 - t0) / 1000);
        reduce.push_back(Microseconds(t2 - t1) / 1000);
        print.push_back(Microseconds(t3 - t2) / 1000);
        total.push_back(Microseconds(t3 - t0) / 1000);
    }
    const double median = Percentile(total, 0.5);
    std::printf("print      %d pages to a PDF file (%s platform, picture %dx%d, %lld bytes per page)\n", kPages,
                qPrintable(QGuiApplication::platformName()), Form1->frameGeometry().width(),
                Form1->frameGeometry().height(), static_cast<long long>(bytes));
    std::printf("print      per page: median %.1f ms, max %.1f ms (target <= 300 ms: %s)\n", median,
                Percentile(total, 1.0), median <= 300 ? "met" : "MISSED");
    std::printf("print      of which: capture %.1f ms, 8 bits %.1f ms, page %.1f ms (medians)\n",
                Percentile(capture, 0.5), Percentile(reduce, 0.5), Percentile(print, 0.5));
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const char* mode = argc > 1 ? argv[1] : "";
    Unit10::ResetState();
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    ShowWindow();
    if (std::strcmp(mode, "click") == 0) return BenchClick(argc > 2 ? std::max(1, std::atoi(argv[2])) : 3000);
    if (std::strcmp(mode, "memory") == 0) return BenchMemory();
    if (std::strcmp(mode, "print") == 0) return BenchPrint();
    std::fprintf(stderr, "usage: bench_window click|memory|print\n");
    return 2;
}
