// Tests of printing the window's picture: the size rule on the page, the 8-bit
// picture, a print into a PDF file measured with poppler's tools, the capture of
// the window's rectangle (from a real X screen, or rendered where the screen
// cannot be read), and the printer errors on their way to the error box.
//
// Run without a function name on a real X server; the functions "capture" and
// "printerErrors" also run at scale factor 2 and on the offscreen platform.

#include <QtTest>

#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "ui/print_window.h"
#include "ui/vcl.h"

namespace {

// Runs a poppler tool and gives its standard output.
QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << program << arguments << "failed:" << process.readAllStandardError();
        return QString();
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

qsizetype ColourCount(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) colours.insert(rgb.pixel(x, y));
    return colours.size();
}

// The bounding box of everything on a rendered page that is not white.
QRect Ink(const QImage& page) {
    QRect box;
    const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            if (qRed(p) < 246 || qGreen(p) < 246 || qBlue(p) < 246) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// A picture like a window's: a dark frame, a flat light face, a red block and a
// colour gradient of more than 256 colours.
QImage WindowLikePicture(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(qRgb(0xef, 0xef, 0xef));
    QPainter painter(&picture);
    const QRect face = picture.rect().adjusted(3, 3, -3, -3);
    painter.setPen(QPen(QColor(0x20, 0x20, 0x20), 3));
    painter.drawRect(picture.rect().adjusted(1, 1, -2, -2));
    painter.fillRect(QRect(face.topLeft() + QPoint(8, 8), QSize(face.width() / 4, face.height() / 4)), Qt::red);
    painter.end();
    for (int y = face.height() / 2; y < face.bottom(); ++y)
        for (int x = face.left(); x < face.right(); ++x)
            picture.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), 0x80));
    return picture;
}

}  // namespace

class TestPrinting : public QObject {
    Q_OBJECT

private slots:
    void pictureSizeOnPage_data();
    void pictureSizeOnPage();
    void eightBit_data();
    void eightBit();
    void printToPdf_data();
    void printToPdf();
    void capture_data();
    void capture();
    void printerErrors();
};

void TestPrinting::pictureSizeOnPage_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("printable");
    QTest::addColumn<QSize>("expected");

    // A page taller than wide takes the picture across its width, any other page
    // down its height; the other side is not held to the page.
    QTest::newRow("taller page: full width") << QSize(200, 100) << QSize(300, 500) << QSize(300, 150);
    QTest::newRow("wider page: full height, past the right edge") << QSize(200, 100) << QSize(500, 300)
                                                                  << QSize(600, 300);
    QTest::newRow("square page: full height") << QSize(200, 100) << QSize(400, 400) << QSize(800, 400);
    QTest::newRow("square page, tall window") << QSize(100, 200) << QSize(400, 400) << QSize(200, 400);
    QTest::newRow("nearly square page: past the bottom") << QSize(697, 729) << QSize(1000, 1040)
                                                         << QSize(1000, 1046);

    // Halves go to the even neighbour.
    QTest::newRow("height 2.5 -> 2") << QSize(2, 1) << QSize(5, 10) << QSize(5, 2);
    QTest::newRow("height 3.5 -> 4") << QSize(2, 1) << QSize(7, 10) << QSize(7, 4);
    QTest::newRow("width 2.5 -> 2") << QSize(1, 2) << QSize(10, 5) << QSize(2, 5);
    QTest::newRow("width 3.5 -> 4") << QSize(1, 2) << QSize(10, 7) << QSize(4, 7);

    // Division comes first: 25 / 6 * 15 is a little above 62.5 in floating point,
    // and 199 / 6 * 15 a little below 497.5, where 25 * 15 / 6 would give 62 and
    // 199 * 15 / 6 would give 498.
    QTest::newRow("divided first, just above a half") << QSize(6, 15) << QSize(25, 100) << QSize(25, 63);
    QTest::newRow("divided first, just below a half") << QSize(6, 15) << QSize(199, 1000) << QSize(199, 497);
    QTest::newRow("divided first, width") << QSize(15, 6) << QSize(100, 25) << QSize(63, 25);

    // The window's design size on A4 at 1200 and 300 pixels per inch, no margins.
    QTest::newRow("697x729 on A4 portrait, 1200 dpi") << QSize(697, 729) << QSize(9921, 14031)
                                                      << QSize(9921, 10376);
    QTest::newRow("697x729 on A4 landscape, 1200 dpi") << QSize(697, 729) << QSize(14031, 9921)
                                                       << QSize(9486, 9921);
    QTest::newRow("697x729 on A4 portrait, 300 dpi") << QSize(697, 729) << QSize(2480, 3508) << QSize(2480, 2594);
    QTest::newRow("697x729 on A4 landscape, 300 dpi") << QSize(697, 729) << QSize(3508, 2480)
                                                      << QSize(2371, 2480);

    QTest::newRow("empty picture") << QSize(0, 0) << QSize(300, 500) << QSize(0, 0);
}

void TestPrinting::pictureSizeOnPage() {
    QFETCH(QSize, window);
    QFETCH(QSize, printable);
    QFETCH(QSize, expected);
    QCOMPARE(PictureSizeOnPage(window.width(), window.height(), printable.width(), printable.height()), expected);
}

void TestPrinting::eightBit_data() {
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("tolerance");   // per colour channel

    QImage three(40, 30, QImage::Format_RGB32);
    three.fill(qRgb(0xef, 0xef, 0xef));
    three.setPixel(3, 4, qRgb(0x30, 0x8c, 0xc6));
    three.setPixel(20, 10, qRgb(0, 0, 0));
    QTest::newRow("three colours") << three << 0;

    QImage full(16, 16, QImage::Format_RGB32);
    for (int i = 0; i < 256; ++i) full.setPixel(i % 16, i / 16, qRgb(i, 255 - i, (i * 7) % 256));
    QTest::newRow("256 colours") << full << 0;

    QImage scaled = three.scaled(80, 60);
    scaled.setDevicePixelRatio(2);
    QTest::newRow("high-dpi picture") << scaled << 0;

    // A window's face with anti-aliased text and a coloured focus frame: far more
    // grey levels and tints than 256.
    QImage window(300, 200, QImage::Format_RGB32);
    window.fill(qRgb(0xef, 0xef, 0xef));
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 20; ++y) window.setPixel(x + 20, y + 20, qRgb(x, x, x));
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 20; ++y) window.setPixel(x + 20, y + 60, qRgb(0x30 + x / 4, 0x8c, 0xc6 - x / 8));
    QTest::newRow("more than 256 colours") << window << 2;

    // Some 30000 colours; a 6x6x6 colour cube would be off by up to 25 per channel.
    QTest::newRow("gradient") << WindowLikePicture(QSize(400, 300)) << 12;
}

void TestPrinting::eightBit() {
    QFETCH(QImage, picture);
    QFETCH(int, tolerance);

    const QImage eight = ToEightBit(picture);
    QCOMPARE(eight.format(), QImage::Format_Indexed8);
    QCOMPARE(eight.size(), picture.size());   // device pixels, whatever the ratio
    QCOMPARE(eight.devicePixelRatio(), 1.0);
    QVERIFY(eight.colorCount() <= 256);

    const QImage before = picture.convertToFormat(QImage::Format_RGB32);
    const QImage after = eight.convertToFormat(QImage::Format_RGB32);
    const QRgb face = before.pixel(0, 0);
    int largest = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            const QRgb p = before.pixel(x, y);
            const QRgb q = after.pixel(x, y);
            // The flat face of the window keeps its colour exactly.
            if (p == face) QCOMPARE(q, p);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    QVERIFY2(largest <= tolerance, qPrintable(QString("a colour is off by %1").arg(largest)));
}

void TestPrinting::printToPdf_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QRect>("expected");   // on the page, in points

    // A4 with margins of 10 mm: the printable area starts at 28.35 points and is
    // 538.6 x 785.2 points upright.
    QTest::newRow("design size, portrait: full width")
        << QSize(697, 729) << int(QPageLayout::Portrait) << QRect(28, 28, 539, 563);
    QTest::newRow("design size, landscape: full height")
        << QSize(697, 729) << int(QPageLayout::Landscape) << QRect(28, 28, 515, 539);
    // 1616 points wide: the picture runs on to the page's edge.
    QTest::newRow("wide picture, landscape: past the right edge")
        << QSize(300, 100) << int(QPageLayout::Landscape) << QRect(28, 28, 842 - 28, 539);
}

void TestPrinting::printToPdf() {
    QFETCH(QSize, picture);
    QFETCH(int, orientation);
    QFETCH(QRect, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath("page.pdf");
    const QImage eight = ToEightBit(WindowLikePicture(picture));
    QVERIFY(eight.colorCount() <= 256);
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Orientation(orientation),
                                          QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        PrintPicture(printer, eight);
    }

    const QRegularExpression onePage("^Pages:\\s+1$", QRegularExpression::MultilineOption);
    QVERIFY(Run("pdfinfo", {pdf}).contains(onePage));

    // One image, the picture's own pixels: nothing resampled, nothing compressed
    // away, at most 256 colours.
    const QStringList images = Run("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
    QCOMPARE(images.size(), 1);
    const QStringList columns = images[0].simplified().split(' ');
    QCOMPARE(columns.value(3).toInt(), picture.width());
    QCOMPARE(columns.value(4).toInt(), picture.height());
    Run("pdfimages", {"-png", pdf, dir.filePath("image")});
    const QImage printed(dir.filePath("image-000.png"));
    QVERIFY(!printed.isNull());
    QVERIFY(ColourCount(printed) <= 256);
    QCOMPARE(printed.convertToFormat(QImage::Format_RGB32), eight.convertToFormat(QImage::Format_RGB32));

    // Where it is drawn: at 72 pixels per inch a pixel of the rendered page is a point.
    Run("pdftoppm", {"-r", "72", "-png", "-singlefile", pdf, dir.filePath("render")});
    const QRect ink = Ink(QImage(dir.filePath("render.png")));
    const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
    QVERIFY2(near(ink.left(), expected.left()) && near(ink.top(), expected.top()) &&
                 near(ink.width(), expected.width()) && near(ink.height(), expected.height()),
             qPrintable(QString("drawn at %1,%2 %3x%4")
                            .arg(ink.left())
                            .arg(ink.top())
                            .arg(ink.width())
                            .arg(ink.height())));
}

void TestPrinting::capture_data() {
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("cover");   // another window over it, if any
    QTest::addColumn<int>("offScreenColumns");

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QTest::newRow("window alone") << QRect(100, 100, 120, 80) << QRect() << 0;
    QTest::newRow("window partly covered") << QRect(100, 100, 120, 80) << QRect(170, 130, 80, 30) << 0;
    QTest::newRow("window past the screen's edge")
        << QRect(screen.right() - 59, 100, 120, 80) << QRect() << 60;
}

void TestPrinting::capture() {
    QFETCH(QRect, window);
    QFETCH(QRect, cover);
    QFETCH(int, offScreenColumns);

    const bool fromScreen = QGuiApplication::platformName() == QLatin1String("xcb");
    const QColor red(0xd0, 0x10, 0x10);
    const QColor green(0x10, 0xb0, 0x10);
    const QColor blue(0x10, 0x10, 0xd0);
    const auto solid = [](QWidget* w, const QColor& colour) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, colour);
        w->setPalette(palette);
        w->setAutoFillBackground(true);
    };

    QWidget form;
    solid(&form, red);
    auto* child = new QWidget(&form);
    child->setGeometry(10, 10, 20, 20);
    solid(child, green);
    form.setGeometry(window);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    std::unique_ptr<QWidget> over;
    if (!cover.isNull()) {
        over = std::make_unique<QWidget>();
        solid(over.get(), blue);
        over->setGeometry(cover);
        over->show();
        QVERIFY(QTest::qWaitForWindowExposed(over.get()));
    }

    const qreal dpr = form.devicePixelRatioF();
    const QRect frame = form.frameGeometry();
    // A point of the frame, in the picture's device pixels.
    const auto at = [&](const QImage& picture, QPoint screenPoint) {
        const QPoint p = screenPoint - frame.topLeft();
        return QColor(picture.pixel(qRound(p.x() * dpr), qRound(p.y() * dpr)));
    };
    const QPoint face = form.geometry().topLeft() + QPoint(50, 60);
    const QPoint inChild = form.geometry().topLeft() + QPoint(20, 20);

    // The screen shows the window once it has been painted there.
    QImage picture;
    QTRY_VERIFY_WITH_TIMEOUT((picture = CaptureWindowPicture(&form), at(picture, face) == red), 5000);
    QCOMPARE(picture.size(), frame.size() * dpr);
    QCOMPARE(at(picture, inChild), green);

    if (!cover.isNull()) {
        const QPoint covered = cover.center();
        QTRY_VERIFY_WITH_TIMEOUT(
            (picture = CaptureWindowPicture(&form), at(picture, covered) == (fromScreen ? blue : red)), 5000);
    }
    if (offScreenColumns > 0) {
        // Past the screen's edge the screen shows nothing of the window; a window
        // rendered by itself is whole.
        const QPoint beyond(QGuiApplication::primaryScreen()->geometry().right() + offScreenColumns / 2, face.y());
        QCOMPARE(at(picture, beyond) == red, !fromScreen);
    }
}

void TestPrinting::printerErrors() {
    // No scheduler answers (CUPS_SERVER names a socket that does not exist), so
    // there is no default printer.
    QVERIFY(!qEnvironmentVariableIsEmpty("CUPS_SERVER"));
    QWidget* form = nullptr;
    Application->CreateForm(form);
    form->setGeometry(50, 50, 200, 100);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));

    QString message;
    try {
        PrintWindowImage();
    } catch (const EPrinter& error) {
        message = QString::fromUtf8(error.what());
    }
    QCOMPARE(message, QStringLiteral("There is no default printer currently selected"));

    // Through the application's handler into the error box, and on.
    QString shown;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    poll.start(20);
    Application->Guard([] { PrintWindowImage(); });
    poll.stop();
    QCOMPARE(shown, QStringLiteral("There is no default printer currently selected."));

    // A printer that cannot be opened: no job, no file.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("missing/page.pdf"));
    message.clear();
    try {
        PrintPicture(printer, ToEightBit(WindowLikePicture(QSize(40, 30))));
    } catch (const EPrinter& error) {
        message = QString::fromUtf8(error.what());
    }
    QCOMPARE(message, QStringLiteral("Printer selected is not valid"));
    QVERIFY(!QFile::exists(dir.filePath("missing/page.pdf")));
}

int main(int argc, char* argv[]) {
    // A home of its own: no printer settings of the machine's user name a default.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    TApplication application(argc, argv);
    TestPrinting test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printing.moc"
