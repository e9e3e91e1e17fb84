// The floor for Vurizazo's start-up and memory: a bare Qt window with the same
// controls, places, captions and fonts as Vurizazo's window, and no logic (no
// toolkit layer, no reckoning, no catalogues, no handlers).

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

#include <cstring>

#include "bench/first_frame.h"

namespace {

// Builds the font by family name with a sans-serif style hint, so a missing family falls back to
// some sans-serif face. The size is set in pixels, not points, so captions keep the same pixel
// height at any screen density.
QFont Font(int pixels, bool bold, const QString& family = QStringLiteral("Liberation Sans")) {
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// One control, placed by absolute geometry in window pixels. `kind` picks the widget class in
// main, where any letter other than L, E or M gives a button. `text` is UTF-8, and `heading`
// switches the control to the bold 16-pixel heading font.
struct Control {
    char kind;   // L label, E edit, M memo, B button
    int left, top, width, height;
    const char* text;
    bool heading;
};

// Vurizazo's 31 controls.
const Control kControls[] = {
    {'L', 88, 0, 36, 13, "Ф.И.О.", false},
    {'E', 16, 16, 185, 21, "", false},
    {'L', 40, 40, 148, 13, "Современная дата рождения", false},
    {'E', 48, 56, 25, 21, "", false},
    {'E', 88, 56, 25, 21, "", false},
    {'E', 128, 56, 41, 21, "", false},
    {'L', 360, 8, 144, 13, "Дата рождения от С.М.З.Х.  ", false},
    {'L', 224, 32, 75, 13, "День четверти", false},
    {'E', 240, 56, 25, 21, "", false},
    {'L', 312, 32, 48, 13, "Четверть", false},
    {'E', 320, 56, 25, 21, "", false},
    {'L', 376, 32, 36, 13, " Месяц", false},
    {'E', 384, 56, 25, 21, "", false},
    {'L', 432, 32, 55, 13, "Лето из 16", false},
    {'E', 448, 56, 33, 21, "", false},
    {'L', 504, 32, 61, 13, "Лето из 144", false},
    {'E', 520, 56, 25, 21, "", false},
    {'L', 584, 32, 84, 13, "Лето от С.М.З.Х.", false},
    {'E', 600, 56, 49, 21, "", false},
    {'L', 192, 80, 278, 19, "Характеристика года по Круголету", true},
    {'M', 16, 112, 657, 129, "", false},
    {'B', 21, 248, 121, 33, "РАСЧЁТ", true},
    {'B', 544, 248, 105, 33, "ПЕЧАТЬ", true},
    {'L', 200, 256, 296, 19, "Vurizazo duvo и сущность человека", true},
    {'M', 16, 288, 657, 89, "     ", false},
    {'L', 128, 392, 377, 19, "Особенности характера по Небесному Чертогу", true},
    {'M', 24, 424, 657, 49, "", false},
    {'L', 160, 488, 324, 19, "Характер человека по четвертям месяца", true},
    {'M', 24, 520, 657, 97, "", false},
    {'L', 216, 632, 180, 19, "Влияние дня четверти", true},
    {'M', 16, 664, 657, 33, "", false},
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Vurizazo duvo"));
    // Every child that sets no font of its own inherits this 11-pixel font.
    window.setFont(Font(11, false));
    // Auto-fill with the Button role paints the window background in the palette's button colour,
    // not its window colour.
    window.setAutoFillBackground(true);
    window.setBackgroundRole(QPalette::Button);
    const QFont heading = Font(16, true);
    // Each widget is created with `window` as its parent, which owns and deletes it, so the local
    // pointer `w` is never kept.
    for (const Control& c : kControls) {
        const QString text = QString::fromUtf8(c.text);
        QWidget* w = nullptr;
        switch (c.kind) {
        case 'L': w = new QLabel(text, &window); break;
        case 'E': w = new QLineEdit(text, &window); break;
        case 'M': {   // the reading panels' face, unkerned
            w = new QTextEdit(&window);
            QFont panel = Font(11, false, QStringLiteral("PT Sans"));
            panel.setKerning(false);
            w->setFont(panel);
            static_cast<QTextEdit*>(w)->setPlainText(text);
            break;
        }
        default: w = new QPushButton(text, &window); break;
        }
        w->setGeometry(c.left, c.top, c.width, c.height);
        if (c.heading) w->setFont(heading);
        // Labels are resized to their caption once the font is final. The table's width and height
        // for a label therefore matter only until here, and its left and top stay fixed.
        if (c.kind == 'L') static_cast<QLabel*>(w)->adjustSize();
    }
    // The size covers the lowest panel, which ends at 664 + 33 = 697, and the widest, which ends
    // at 24 + 657 = 681.
    window.resize(689, 702);
    window.move(323, 0);
    // The filter is attached before show(), so the first paint event cannot be missed. Without an
    // afterFrame it prints the report and quits once the frame is out.
    bench::FirstFrame report(&window);
    window.show();
    // exec() returns the 0 that the report passes to QCoreApplication::exit.
    return app.exec();
}
