// Vurizazo's start-up, step for step as the program does it, with the first-frame
// report of the start-up benchmark attached to the window. With "--calculate" it
// also types a date into the record and presses "РАСЧЁТ" once after the first
// frame, so that the peak memory covers five filled reading panels.

#include <QCoreApplication>

#include <cstring>

#include "bench/first_frame.h"
#include "ui/unit10.h"

int main(int argc, char* argv[]) {
    const bool calculate = argc > 1 && std::strcmp(argv[1], "--calculate") == 0;
    Unit10::ResetState();
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    bench::FirstFrame report(Form1, [calculate] {
        if (!calculate) return;
        Unit10::Reckoning.BirthDay = 15;
        Unit10::Reckoning.BirthMonth = 6;
        Unit10::Reckoning.BirthYear = 1980;
        Form1->Button1->click();
        Form1->repaint();
    });
    return Application->Run();
}
