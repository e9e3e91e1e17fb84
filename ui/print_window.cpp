#include "ui/print_window.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QWidget>

#include <cfenv>
#include <cmath>

#include "ui/vcl.h"

QSize PictureSizeOnPage(int W, int H, int PW, int PH) {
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

// Platforms whose screens cannot be read back by an application.
bool ScreenIsReadable() {
    const QString platform = QGuiApplication::platformName();
    return !(platform == QLatin1String("offscreen") || platform == QLatin1String("minimal") ||
             platform.startsWith(QLatin1String("wayland")));
}

// The window drawn by itself, placed where its client area lies inside the frame.
QImage RenderWindow(QWidget* window, const QRect& frame) {
    const qreal dpr = window->devicePixelRatioF();
    QImage picture(frame.size() * dpr, QImage::Format_RGB32);
    picture.setDevicePixelRatio(dpr);
    picture.fill(window->palette().color(QPalette::Window));
    QPainter painter(&picture);
    window->render(&painter, window->geometry().topLeft() - frame.topLeft());
    painter.end();
    return picture;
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
    // Qt's own 256-colour table: the picture's exact colours when it has 256 or
    // fewer, otherwise a 6x6x6 colour cube with error-diffusion dithering.
    QImage indexed = picture.convertToFormat(QImage::Format_Indexed8, Qt::AutoColor | Qt::DiffuseDither);
    indexed.setDevicePixelRatio(picture.devicePixelRatio());
    return indexed;
}

void PrintPicture(QPrinter& printer, const QImage& picture, QSize windowSize) {
    QPainter painter;
    if (!painter.begin(&printer)) throw EPrinter("Printer selected is not valid");
    const QRect printable = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSize size = PictureSizeOnPage(windowSize.width(), windowSize.height(), printable.width(), printable.height());
    // The painter's origin is the corner of the printable area.
    painter.drawImage(QRect(QPoint(0, 0), size), picture, picture.rect());
    if (!painter.end()) throw EPrinter("Printer selected is not valid");
}

void PrintWindowImage() {
    QWidget* window = Application ? Application->MainForm() : nullptr;
    if (!window) return;

    const QImage picture = ToEightBit(CaptureWindowPicture(window));

    // A plain QPrinter quietly falls back to another printer or to a PDF file, so
    // the default printer is looked up and checked here.
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (defaultPrinter.isNull()) throw EPrinter("There is no default printer currently selected");
    QPrinter printer(defaultPrinter, QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setDocName(QString());
    if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat) {
        throw EPrinter("Printer selected is not valid");
    }
    PrintPicture(printer, picture, window->frameGeometry().size());
}
