// The window's picture after a calculation, as printing takes it. On the
// offscreen platform, saved as OUT.png: the reference that the Wayland test
// compares the compositor's screen and the printed page with. On any platform,
// with OUT.pdf: printed through the print command's own steps to a PDF file,
// for a machine where the test can run no print service. The date is set as
// typing it would set it: each field's text, then the field's key-up handler;
// the year field keeps the focus.
// Usage: render_window OUT.png|OUT.pdf DAY MONTH YEAR

#include <QApplication>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrinter>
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
    // Wayland leaves activation to the compositor, which activates a new window.
    if (!QTest::qWaitForWindowExposed(Form1)) return 1;
    if (QGuiApplication::platformName() == QLatin1String("offscreen") && !QTest::qWaitForWindowActive(Form1)) return 1;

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
    const QImage picture = ToEightBit(CaptureWindowPicture(Form1));
    const QString out = QString::fromLocal8Bit(argv[1]);
    if (!out.endsWith(QLatin1String(".pdf"))) return picture.save(out) ? 0 : 1;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    PrintPicture(printer, picture);
    return 0;
}
