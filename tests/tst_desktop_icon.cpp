// The icon's PNG renders against the SVG they are made from: each PNG beside the
// SVG must still be what rsvg-convert draws from it at that size, so that a
// changed SVG cannot ship with old PNGs (packaging/make-icons.sh renders them).

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

namespace {

const QString kIcons = QStringLiteral(VURIZAZO_SOURCE_DIR "/packaging/icons/");
const QString kId = QStringLiteral("org.vurizazo.Vurizazo");

// Renderers differ slightly in antialiasing between versions; a changed drawing
// changes far more than this share of pixels by far more than this much.
constexpr int kChannelSlack = 16;
constexpr double kDifferentShare = 0.01;

int ChannelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

}  // namespace

class TestDesktopIcon : public QObject {
    Q_OBJECT

private slots:
    void pngMatchesTheSvg_data();
    void pngMatchesTheSvg();
};

void TestDesktopIcon::pngMatchesTheSvg_data() {
    QTest::addColumn<int>("size");
    for (int size : {16, 24, 32, 48, 64, 128, 256}) QTest::addRow("%dx%d", size, size) << size;
}

void TestDesktopIcon::pngMatchesTheSvg() {
    QFETCH(int, size);
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    QVERIFY2(!rsvg.isEmpty(), "rsvg-convert not found (Debian package librsvg2-bin)");

    const QImage committed = QImage(kIcons + kId + QStringLiteral("-%1.png").arg(size))
                                 .convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!committed.isNull(), "PNG missing or unreadable");
    QCOMPARE(committed.size(), QSize(size, size));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fresh = dir.filePath(QStringLiteral("fresh.png"));
    QProcess render;
    render.start(rsvg, {QStringLiteral("-w"), QString::number(size), QStringLiteral("-h"), QString::number(size),
                        kIcons + kId + QStringLiteral(".svg"), QStringLiteral("-o"), fresh});
    QVERIFY(render.waitForFinished(30000));
    QVERIFY2(render.exitStatus() == QProcess::NormalExit && render.exitCode() == 0,
             render.readAllStandardError().constData());
    const QImage drawn = QImage(fresh).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(drawn.size(), committed.size());

    int different = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (ChannelDistance(drawn.pixel(x, y), committed.pixel(x, y)) > kChannelSlack) ++different;
        }
    }
    QVERIFY2(different <= kDifferentShare * size * size,
             qPrintable(QStringLiteral("%1 of %2 pixels differ: run packaging/make-icons.sh")
                            .arg(different).arg(size * size)));
}

QTEST_MAIN(TestDesktopIcon)
#include "tst_desktop_icon.moc"
