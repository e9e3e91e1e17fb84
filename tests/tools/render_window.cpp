// The window as the offscreen platform renders it, after a calculation: the
// reference picture that the Wayland test compares the compositor's screen and
// the printed page with. The date is set as typing it would set it: each field's
// text, then the field's key-up handler; the year field keeps the focus.
// Usage: QT_QPA_PLATFORM=offscreen render_window OUT.png DAY MONTH YEAR

#include <QApplication>
#include <QTest>

#include <cstdio>

#include "ui/print_window.h"
#include "ui/unit10.h"

int main(int argc, char* argv[]) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: render_window OUT.png DAY MONTH YEAR\n");
        return 2;
    }
    Unit10::ResetState();
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1->show();
    Form1->activateWindow();
    if (!QTest::qWaitForWindowActive(Form1)) return 1;

    TEdit* const fields[] = {Form1->Edit2, Form1->Edit3, Form1->Edit4};
    for (int i = 0; i < 3; ++i) {
        fields[i]->setFocus();
        fields[i]->SetText(QString::fromLocal8Bit(argv[2 + i]));
        WORD key = 0;
        fields[i]->OnKeyUp(fields[i], key, Qt::NoModifier);
    }
    Form1->Button1Click(Form1->Button1);
    QTest::qWait(50);
    // What printing would put on the page: the picture in 8 bits.
    return ToEightBit(CaptureWindowPicture(Form1)).save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
