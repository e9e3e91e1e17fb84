// Vurizazo's own start-up, with the first-frame report of the start-up benchmark
// attached to the window. With "--calculate" it also types a date into the record
// and presses "РАСЧЁТ" once after the first frame, so that the peak memory covers
// five filled reading panels.

#include <cstring>
#include <memory>

#include "bench/first_frame.h"
#include "ui/unit10.h"

int main(int argc, char* argv[]) {
    const bool calculate = argc > 1 && std::strcmp(argv[1], "--calculate") == 0;
    std::unique_ptr<bench::FirstFrame> report;
    return RunVurizazo(argc, argv, [&](TForm1* form) {
        report = std::make_unique<bench::FirstFrame>(form, [calculate, form] {
            if (!calculate) return;
            Unit10::Reckoning.BirthDay = 15;
            Unit10::Reckoning.BirthMonth = 6;
            Unit10::Reckoning.BirthYear = 1980;
            form->Button1->click();
            form->repaint();
        });
    });
}
