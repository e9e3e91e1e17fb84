// The window on a high-density screen: on a real X server at a scale factor of 2
// (QT_SCALE_FACTOR=2 in the test's environment) the window takes twice its
// design size in device pixels, every control stands at twice its design place
// as the X server shows it, no caption grows into a neighbour, and text is drawn
// at the device's resolution rather than enlarged.

#include <QProcess>
#include <QScreen>
#include <QtTest>

#include "ui/unit10.h"

namespace {

constexpr int kScale = 2;

// Frames may be drawn a device pixel inside the control's rectangle.
constexpr int kEdgeTolerance = 2;

// The window's geometry as the X server has it, in device pixels.
QRect XWindowGeometry(WId window) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(window)});
    if (!xdotool.waitForFinished(10000)) return {};
    QMap<QString, int> values;
    for (const QString& line : QString::fromLatin1(xdotool.readAllStandardOutput()).split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0) values[line.left(eq)] = line.mid(eq + 1).toInt();
    }
    return QRect(values.value("X", -1), values.value("Y", -1), values.value("WIDTH"), values.value("HEIGHT"));
}

bool IsBackground(const QImage& image, int x, int y, QRgb background) {
    return image.pixel(x, y) == background;
}

// Walks from `from` towards `to` along one row or column of the image and
// returns the first position whose pixel is not the window's background.
int FirstInk(const QImage& image, QPoint from, QPoint to, QRgb background) {
    const QPoint step((to.x() > from.x()) - (to.x() < from.x()), (to.y() > from.y()) - (to.y() < from.y()));
    for (QPoint p = from; p != to + step; p += step) {
        if (!IsBackground(image, p.x(), p.y(), background)) return step.x() ? p.x() : p.y();
    }
    return -1;
}

}  // namespace

class TestDesktopScale : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowTakesTwiceItsDesignSize();
    void controlsStandAtTwiceTheirDesignPlaces_data();
    void controlsStandAtTwiceTheirDesignPlaces();
    void noControlRunsIntoAnother();
    void headingTextIsDrawnAtDevicePixels();

private:
    TForm1* form_ = nullptr;
    QImage screen_;   // the X screen in device pixels, taken once the window is drawn
    QPoint origin_;   // the window's client area on that screen, in device pixels
};

void TestDesktopScale::initTestCase() {
    QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("2"));
    form_ = new TForm1();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_));
    QCOMPARE(form_->devicePixelRatio(), qreal(kScale));
    origin_ = form_->mapToGlobal(QPoint(0, 0)) * kScale;

    // Grab the screen until the window's first paint has reached it: the middle of
    // the name field shows the fields' base colour.
    const QPoint probe = origin_ + QPoint(16 + 92, 16 + 10) * kScale;
    const QRgb base = form_->palette().color(QPalette::Base).rgb();
    const auto painted = [&] {
        screen_ = form_->screen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        return screen_.size() == form_->screen()->size() * kScale && screen_.pixel(probe) == base;
    };
    QTRY_VERIFY_WITH_TIMEOUT(painted(), 10000);
}

void TestDesktopScale::cleanupTestCase() {
    delete form_;
}

void TestDesktopScale::windowTakesTwiceItsDesignSize() {
    // In the program's own pixels the window keeps the design's client area and place...
    QCOMPARE(form_->size(), QSize(TForm1::kDesignWidth - 8, TForm1::kDesignHeight - 27));
    QCOMPARE(form_->pos(), QPoint(TForm1::kDesignLeft, TForm1::kDesignTop));
    // ...and the X server has it at twice that.
    const QRect x = XWindowGeometry(form_->winId());
    QCOMPARE(x, QRect(TForm1::kDesignLeft * kScale, TForm1::kDesignTop * kScale,
                      (TForm1::kDesignWidth - 8) * kScale, (TForm1::kDesignHeight - 27) * kScale));
}

void TestDesktopScale::controlsStandAtTwiceTheirDesignPlaces_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("design");
    const struct {
        const char* name;
        QRect design;
    } rows[] = {
        {"Edit1", {16, 16, 185, 21}},   {"Edit2", {48, 56, 25, 21}},     {"Edit3", {88, 56, 25, 21}},
        {"Edit4", {128, 56, 41, 21}},   {"Edit5", {240, 56, 25, 21}},    {"Edit10", {320, 56, 25, 21}},
        {"Edit6", {384, 56, 25, 21}},   {"Edit9", {448, 56, 33, 21}},    {"Edit7", {520, 56, 25, 21}},
        {"Edit8", {600, 56, 49, 21}},   {"Memo1", {16, 112, 657, 129}},  {"Button1", {21, 248, 121, 33}},
        {"Button2", {544, 248, 105, 33}}, {"Memo2", {16, 288, 657, 89}}, {"Memo4", {24, 424, 657, 49}},
        {"Memo3", {24, 520, 657, 97}},  {"Memo5", {16, 664, 657, 33}},
    };
    for (const auto& row : rows) QTest::newRow(row.name) << QString::fromLatin1(row.name) << row.design;
}

void TestDesktopScale::controlsStandAtTwiceTheirDesignPlaces() {
    QFETCH(QString, control);
    QFETCH(QRect, design);
    const QWidget* widget = form_->findChild<QWidget*>(control);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), design);

    // On the screen: walk in from a few device pixels outside each side, along the
    // middle row and column, to the first pixel that is not the window's background.
    const QRgb background = form_->palette().color(QPalette::Button).rgb();
    const QRect device(origin_ + design.topLeft() * kScale, design.size() * kScale);
    const int midX = device.center().x();
    const int midY = device.center().y();
    const int reach = 3 * kScale;
    const int left = FirstInk(screen_, {device.left() - reach, midY}, {midX, midY}, background);
    const int right = FirstInk(screen_, {device.right() + reach, midY}, {midX, midY}, background);
    const int top = FirstInk(screen_, {midX, device.top() - reach}, {midX, midY}, background);
    const int bottom = FirstInk(screen_, {midX, device.bottom() + reach}, {midX, midY}, background);
    const QString found = QStringLiteral("edges found at x %1..%2, y %3..%4; expected x %5..%6, y %7..%8")
                              .arg(left).arg(right).arg(top).arg(bottom)
                              .arg(device.left()).arg(device.right()).arg(device.top()).arg(device.bottom());
    QVERIFY2(left >= device.left() && left <= device.left() + kEdgeTolerance, qPrintable(found));
    QVERIFY2(right <= device.right() && right >= device.right() - kEdgeTolerance, qPrintable(found));
    QVERIFY2(top >= device.top() && top <= device.top() + kEdgeTolerance, qPrintable(found));
    QVERIFY2(bottom <= device.bottom() && bottom >= device.bottom() - kEdgeTolerance, qPrintable(found));
}

void TestDesktopScale::noControlRunsIntoAnother() {
    // Labels size themselves to their captions in the scaled font; none may reach
    // into a neighbouring control.
    const QList<QWidget*> controls = form_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(controls.size(), 31);   // 14 labels, 10 fields, 5 panels, 2 buttons
    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                     qPrintable(controls[i]->objectName() + " overlaps " + controls[j]->objectName()));
        }
    }
}

void TestDesktopScale::headingTextIsDrawnAtDevicePixels() {
    // The heading of Memo1 in its 16-pixel bold font: its letters stand about twice
    // as tall in device pixels, and their edges fall on single device pixels. A
    // picture drawn at the program's pixels and enlarged would come in 2x2 blocks.
    const QWidget* heading = form_->findChild<QWidget*>(QStringLiteral("Label4"));
    QVERIFY(heading);
    const QRect device(origin_ + heading->pos() * kScale, heading->size() * kScale);
    const QRgb background = form_->palette().color(QPalette::Button).rgb();

    int inkTop = -1;
    int inkBottom = -1;
    int unevenBlocks = 0;
    for (int y = device.top(); y <= device.bottom(); ++y) {
        for (int x = device.left(); x <= device.right(); ++x) {
            if (IsBackground(screen_, x, y, background)) continue;
            if (inkTop < 0) inkTop = y;
            inkBottom = y;
        }
    }
    // Device pixel (2i, 2j) and its three neighbours form the picture of program pixel (i, j).
    for (int y = device.top(); y < device.bottom(); y += 2) {
        for (int x = device.left(); x < device.right(); x += 2) {
            const QRgb p = screen_.pixel(x, y);
            if (screen_.pixel(x + 1, y) != p || screen_.pixel(x, y + 1) != p || screen_.pixel(x + 1, y + 1) != p) {
                ++unevenBlocks;
            }
        }
    }
    QVERIFY2(inkTop >= 0, "no text in the heading");
    const int inkHeight = inkBottom - inkTop + 1;
    QVERIFY2(inkHeight >= 20 && inkHeight <= device.height(), qPrintable(QString::number(inkHeight)));
    QVERIFY2(unevenBlocks > 50, qPrintable(QString::number(unevenBlocks)));
}

QTEST_MAIN(TestDesktopScale)
#include "tst_desktop_scale.moc"
