#pragma once
// Unit10: Vurizazo's one window, Form1 of class TForm1, with the unit-level state
// its handlers share (the one TReckoning and the four texts last read from the
// input fields).
//
// Data flow: a key release in a date field converts that field's text into
// BirthDay, BirthMonth or BirthYear; "РАСЧЁТ" runs the reckoning on the stored
// numbers, shows six of the results, empties the five reading panels and fills
// them through the five catalogue routines; "ПЕЧАТЬ" prints a picture of the
// window.

#include <QString>

#include <functional>

#include "reckoning/reckoning.h"
#include "ui/vcl.h"

class TForm1 : public TForm {
public:
    TForm1();

    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label6;
    TLabel* Label7;
    TLabel* Label8;
    TLabel* Label9;
    TLabel* Label10;
    TLabel* Label11;
    TLabel* Label12;
    TLabel* Label13;
    TLabel* Label14;
    TEdit* Edit1;
    TEdit* Edit2;
    TEdit* Edit3;
    TEdit* Edit4;
    TEdit* Edit5;
    TEdit* Edit6;
    TEdit* Edit7;
    TEdit* Edit8;
    TEdit* Edit9;
    TEdit* Edit10;
    TMemo* Memo1;
    TMemo* Memo2;
    TMemo* Memo3;
    TMemo* Memo4;
    TMemo* Memo5;
    TButton* Button1;
    TButton* Button2;

    void Edit1KeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
    void Edit2KeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
    void Edit3KeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
    void Edit4KeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);

    // Outer size and place of the design, frame and caption bar included.
    static constexpr int kDesignLeft = 323;
    static constexpr int kDesignTop = 0;
    static constexpr int kDesignWidth = 697;
    static constexpr int kDesignHeight = 729;
};

extern TForm1* Form1;

namespace Unit10 {

// Unit-level state: lives for the whole run, starts empty.
extern TReckoning Reckoning;
extern QString NameText;
extern QString DayText;
extern QString MonthText;
extern QString YearText;

// Puts the unit-level state back in its empty starting state.
void ResetState();

}  // namespace Unit10

// Start-up: the application object, the window, the event loop. `created`, when
// given, sees the window once it exists and before the event loop starts (the
// start-up benchmark watches for its first frame there).
int RunVurizazo(int argc, char* argv[], const std::function<void(TForm1*)>& created = {});
