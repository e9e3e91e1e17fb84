#include "ui/print_window.h"

#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#ifdef VURIZAZO_HAVE_CUPS
#include <cups/ipp.h>
#include <dlfcn.h>
#endif

#include "ui/vcl.h"

QSize PictureSizeOnPage(int W, int H, int PW, int PH) {
    if (W <= 0 || H <= 0) return {0, 0};
    // Divide first, multiply after; nearbyint rounds half to even in the default
    // rounding mode.
    if (PW < PH) {
        const double height = static_cast<double>(PW) / W * H;
        return {PW, static_cast<int>(std::nearbyint(height))};
    }
    const double width = static_cast<double>(PH) / H * W;
    return {static_cast<int>(std::nearbyint(width)), PH};
}

namespace {

// Platforms whose screens an application cannot read back: a Wayland compositor
// hands out no screen contents, and the offscreen and minimal platforms have no
// real screen behind them.
bool ScreenIsReadable() {
    const QString platform = QGuiApplication::platformName();
    return !(platform == QLatin1String("offscreen") || platform == QLatin1String("minimal") ||
             platform.startsWith(QLatin1String("wayland")));
}

// The window drawn by itself, placed where its client area lies inside the frame;
// the frame, which the window system draws, is left in the window's colour.
QImage RenderWindow(QWidget* window, const QRect& frame) {
    const qreal dpr = window->devicePixelRatioF();
    QImage picture(frame.size() * dpr, QImage::Format_RGB32);
    picture.setDevicePixelRatio(dpr);
    picture.fill(window->palette().color(window->backgroundRole()));
    QPainter painter(&picture);
    window->render(&painter, window->geometry().topLeft() - frame.topLeft());
    painter.end();
    return picture;
}

struct ColourCount {
    QRgb colour;
    qint64 pixels;
};

int Channel(QRgb colour, int channel) {
    return channel == 0 ? qRed(colour) : channel == 1 ? qGreen(colour) : qBlue(colour);
}

// A box of the median cut: a run of the colour list, the channel along which its
// colours spread most, and how far.
struct Box {
    qsizetype begin;
    qsizetype end;
    int channel = 0;
    int spread = 0;
};

Box MakeBox(const std::vector<ColourCount>& colours, qsizetype begin, qsizetype end) {
    std::array<int, 3> low{255, 255, 255};
    std::array<int, 3> high{0, 0, 0};
    for (qsizetype i = begin; i < end; ++i) {
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], Channel(colours[i].colour, c));
            high[c] = std::max(high[c], Channel(colours[i].colour, c));
        }
    }
    Box box{begin, end};
    for (int c = 0; c < 3; ++c) {
        if (high[c] - low[c] > box.spread) {
            box.channel = c;
            box.spread = high[c] - low[c];
        }
    }
    return box;
}

// A table of at most `size` colours for a picture with more colours than that:
// the widest box of colours is cut in two where half of its pixels lie on each
// side, until there are `size` boxes; each box gives the mean of its pixels.
QList<QRgb> MedianCutTable(std::vector<ColourCount> colours, int size) {
    std::vector<Box> boxes{MakeBox(colours, 0, static_cast<qsizetype>(colours.size()))};
    while (static_cast<int>(boxes.size()) < size) {
        const auto widest = std::max_element(boxes.begin(), boxes.end(),
                                             [](const Box& a, const Box& b) { return a.spread < b.spread; });
        if (widest->spread == 0) break;   // every box holds one colour
        const Box box = *widest;
        std::sort(colours.begin() + box.begin, colours.begin() + box.end,
                  [c = box.channel](const ColourCount& a, const ColourCount& b) {
                      const int ka = Channel(a.colour, c);
                      const int kb = Channel(b.colour, c);
                      return ka != kb ? ka < kb : a.colour < b.colour;
                  });
        qint64 total = 0;
        for (qsizetype i = box.begin; i < box.end; ++i) total += colours[i].pixels;
        // Both halves keep at least one colour.
        qsizetype cut = box.begin + 1;
        qint64 below = 0;
        for (qsizetype i = box.begin; i < box.end - 1; ++i) {
            below += colours[i].pixels;
            cut = i + 1;
            if (below * 2 >= total) break;
        }
        *widest = MakeBox(colours, box.begin, cut);
        boxes.push_back(MakeBox(colours, cut, box.end));
    }
    QList<QRgb> table;
    for (const Box& box : boxes) {
        qint64 pixels = 0;
        std::array<qint64, 3> sum{0, 0, 0};
        for (qsizetype i = box.begin; i < box.end; ++i) {
            pixels += colours[i].pixels;
            for (int c = 0; c < 3; ++c) sum[c] += Channel(colours[i].colour, c) * colours[i].pixels;
        }
        const auto mean = [&](int c) { return static_cast<int>((sum[c] + pixels / 2) / pixels); };
        table.append(qRgb(mean(0), mean(1), mean(2)));
    }
    return table;
}

// Qt's printing on Linux hands the finished document to CUPS inside
// QPainter::end() and drops CUPS' answer; libcups keeps the answer to the last
// request of this thread, so a refused job can still be reported in CUPS' words.
// Qt's CUPS support has libcups loaded by then; its functions are looked up there
// rather than linked, so that every start of the program does not pay for
// loading libcups and the libraries it needs.
void ThrowPrintServiceError() {
#ifdef VURIZAZO_HAVE_CUPS
    void* cups = dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!cups) return;
    using LastError = ipp_status_t (*)();
    using LastErrorString = const char* (*)();
    using ErrorString = const char* (*)(ipp_status_t);
    const auto lastError = reinterpret_cast<LastError>(dlsym(cups, "cupsLastError"));
    const auto lastErrorString = reinterpret_cast<LastErrorString>(dlsym(cups, "cupsLastErrorString"));
    const auto errorString = reinterpret_cast<ErrorString>(dlsym(cups, "ippErrorString"));
    std::string message;
    if (lastError && lastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {   // beyond the successful statuses
        const ipp_status_t status = lastError();
        const char* text = lastErrorString ? lastErrorString() : nullptr;
        message = text && *text ? text : (errorString ? errorString(status) : "Print service error");
    }
    dlclose(cups);
    if (!message.empty()) throw EPrinter(message);
#endif
}

}  // namespace

QImage CaptureWindowPicture(QWidget* window) {
    const QRect frame = window->frameGeometry();   // L, T, W, H
    if (ScreenIsReadable()) {
        if (QScreen* screen = window->screen()) {
            const QPoint origin = screen->geometry().topLeft();
            // Window 0 is the whole screen: whatever lies over the window is copied too.
            const QPixmap grab = screen->grabWindow(0, frame.x() - origin.x(), frame.y() - origin.y(), frame.width(),
                                                    frame.height());
            if (!grab.isNull()) return grab.toImage();
        }
    }
    return RenderWindow(window, frame);
}

QImage ToEightBit(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, qint64> histogram;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) ++histogram[line[x] | 0xff000000u];
    }
    // The colour table: the picture's own colours when there are 256 or fewer (a
    // window usually has no more), otherwise 256 colours chosen from the picture
    // by median cut. Each pixel takes the nearest colour of the table, with no
    // dithering, so flat areas stay flat.
    QList<QRgb> table;
    if (histogram.size() <= 256) {
        table = histogram.keys();
        std::sort(table.begin(), table.end());
    } else {
        std::vector<ColourCount> colours;
        colours.reserve(static_cast<std::size_t>(histogram.size()));
        for (auto it = histogram.cbegin(); it != histogram.cend(); ++it) colours.push_back({it.key(), it.value()});
        std::sort(colours.begin(), colours.end(),
                  [](const ColourCount& a, const ColourCount& b) { return a.colour < b.colour; });
        table = MedianCutTable(std::move(colours), 256);
    }
    if (table.isEmpty()) table.append(qRgb(0, 0, 0));   // an empty picture still gets a table
    QImage indexed = rgb.convertToFormat(QImage::Format_Indexed8, table);
    indexed.setDevicePixelRatio(1.0);   // from here on the picture counts device pixels
    return indexed;
}

void PrintPicture(QPrinter& printer, const QImage& picture) {
    QPainter painter;
    if (!painter.begin(&printer)) throw EPrinter("Printer selected is not valid");
    // Qt would otherwise store a colourful picture as JPEG, losing the 8-bit colours.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    // The printer's width and height are those of its printable area, and the
    // painter's origin is that area's top-left corner.
    const QSize size = PictureSizeOnPage(picture.width(), picture.height(), printer.width(), printer.height());
    painter.drawImage(QRect(QPoint(0, 0), size), picture, picture.rect());
    if (!painter.end()) throw EPrinter("Printer selected is not valid");
}

void PrintWindowImage() {
    QWidget* window = Application ? Application->MainForm() : nullptr;
    if (!window) return;

    // The picture is taken first, as the screen shows it at the click.
    const QImage picture = ToEightBit(CaptureWindowPicture(window));

    // A plain QPrinter quietly falls back to another printer or to a PDF file, so
    // the default printer is looked up and checked here.
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (defaultPrinter.isNull()) throw EPrinter("There is no default printer currently selected");
    QPrinter printer(defaultPrinter, QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::NativeFormat);
    if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat) {
        throw EPrinter("Printer selected is not valid");
    }
    printer.setDocName(QString());   // the job has no document name
    // The printable area is all the printer can reach: the page less the printer's
    // own margins, not the wider margins Qt gives a page by default.
    const QPageLayout layout = printer.pageLayout();
    printer.setPageMargins(layout.minimumMargins(), layout.units());
    PrintPicture(printer, picture);
    ThrowPrintServiceError();
}
