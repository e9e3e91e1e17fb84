// Measures PNG pictures for the test scripts.
//   image_check ink FILE      prints "WIDTH HEIGHT X Y W H": the picture's size and
//                             the bounding box of everything that is not white;
//                             exits 1 when the picture is blank
//   image_check diff A B      prints the largest difference of a colour channel
//                             and how many pixels differ; exits 1 when the sizes differ
//   image_check colours FILE  prints the number of distinct colours
//   image_check find BIG SMALL [TOLERANCE]
//                             finds SMALL inside BIG and prints "X Y DIFFERING
//                             OUTSIDE": where it lies, how many of its pixels
//                             differ there, and how many pixels of BIG around
//                             it differ from SMALL's top-left colour; exits 1
//                             when SMALL is nowhere in BIG. Colours whose
//                             channels differ by TOLERANCE or less (default 0)
//                             count as alike: a compositor that blends a window
//                             onto its screen may round its edges of text by one.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QImage Load(const char* path) {
    QImage image(QString::fromLocal8Bit(path));
    if (image.isNull()) {
        std::fprintf(stderr, "image_check: cannot read %s\n", path);
        std::exit(2);
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

int Ink(const QImage& image) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) > 245 && qGreen(p) > 245 && qBlue(p) > 245) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) {
        std::printf("%d %d - - - -\n", image.width(), image.height());
        return 1;
    }
    std::printf("%d %d %d %d %d %d\n", image.width(), image.height(), left, top, right - left + 1, bottom - top + 1);
    return 0;
}

int Diff(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        std::printf("sizes %dx%d %dx%d\n", a.width(), a.height(), b.width(), b.height());
        return 1;
    }
    int largest = 0;
    long differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            largest = std::max(largest, d);
            if (d > 0) ++differing;
        }
    }
    std::printf("%d %ld\n", largest, differing);
    return 0;
}

int Colours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    std::printf("%lld\n", static_cast<long long>(colours.size()));
    return 0;
}

// Candidate places are tried on a sample of SMALL's pixels that differ from its
// top-left colour, then the best is compared whole. A few sample pixels may
// differ (a blinking caret).
bool Alike(QRgb p, QRgb q, int tolerance) {
    return std::abs(qRed(p) - qRed(q)) <= tolerance && std::abs(qGreen(p) - qGreen(q)) <= tolerance &&
           std::abs(qBlue(p) - qBlue(q)) <= tolerance;
}

int Find(const QImage& big, const QImage& small, int tolerance) {
    if (small.width() > big.width() || small.height() > big.height() || small.isNull()) {
        std::printf("- - - -\n");
        return 1;
    }
    const QRgb background = small.pixel(0, 0);
    QList<QPoint> sample;
    long marked = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            if (small.pixel(x, y) != background && ++marked % 97 == 0) sample.append(QPoint(x, y));
    constexpr int kSampleSlack = 4;
    QPoint best(-1, -1);
    long bestDiffering = -1;
    for (int oy = 0; oy + small.height() <= big.height(); ++oy) {
        for (int ox = 0; ox + small.width() <= big.width(); ++ox) {
            int misses = 0;
            for (const QPoint& p : sample) {
                if (!Alike(big.pixel(ox + p.x(), oy + p.y()), small.pixel(p), tolerance) && ++misses > kSampleSlack) break;
            }
            if (misses > kSampleSlack) continue;
            long differing = 0;
            for (int y = 0; y < small.height(); ++y)
                for (int x = 0; x < small.width(); ++x)
                    differing += !Alike(big.pixel(ox + x, oy + y), small.pixel(x, y), tolerance);
            if (bestDiffering < 0 || differing < bestDiffering) {
                bestDiffering = differing;
                best = QPoint(ox, oy);
            }
        }
    }
    if (bestDiffering < 0) {
        std::printf("- - - -\n");
        return 1;
    }
    const QRect inside(best, small.size());
    long outside = 0;
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            outside += !inside.contains(x, y) && !Alike(big.pixel(x, y), background, tolerance);
    std::printf("%d %d %ld %ld\n", best.x(), best.y(), bestDiffering, outside);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "ink") == 0) return Ink(Load(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], "diff") == 0) return Diff(Load(argv[2]), Load(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "colours") == 0) return Colours(Load(argv[2]));
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "find") == 0)
        return Find(Load(argv[2]), Load(argv[3]), argc == 5 ? std::atoi(argv[4]) : 0);
    std::fprintf(stderr, "usage: image_check ink FILE | diff A B | colours FILE | find BIG SMALL [TOLERANCE]\n");
    return 2;
}
