#pragma once
// What the start-up benchmark's two windows share: the moment the first frame of
// the top-level window has been painted and handed to the screen, reported on
// standard output with the process's peak memory, after which the process quits.
//
// A report is one line: "frame <CLOCK_MONOTONIC ns> <VmHWM kB> <VmRSS kB>".

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <functional>

namespace bench {

inline long long MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"); -1 when missing.
inline long StatusKilobytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Watches the window's paint events. The first one is the first frame: Qt
// flushes the painted backing store to the screen within the same event, so a
// zero timer started from it fires once the frame is out. `afterFrame` may do
// more work (a calculation) before the report; the process then quits.
class FirstFrame : public QObject {
public:
    FirstFrame(QWidget* window, std::function<void()> afterFrame = {})
        : window_(window), afterFrame_(std::move(afterFrame)) {
        window_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, this, [this] { Report(); });
        }
        return false;
    }

private:
    void Report() {
        const long long at = MonotonicNanoseconds();
        if (afterFrame_) afterFrame_();
        std::printf("frame %lld %ld %ld\n", at, StatusKilobytes("VmHWM"), StatusKilobytes("VmRSS"));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    QWidget* window_;
    std::function<void()> afterFrame_;
    bool seen_ = false;
};

}  // namespace bench
