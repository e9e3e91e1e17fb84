#include "ui/unit10.h"

#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QPalette>

#include "catalogues/hall_catalogue.h"
#include "catalogues/hall_pair_catalogue.h"
#include "catalogues/quarter_catalogue.h"
#include "catalogues/quarter_day_catalogue.h"
#include "catalogues/year_catalogue.h"
#include "ui/print_window.h"
#include "ui/sysutils.h"

TForm1* Form1 = nullptr;

namespace Unit10 {

TReckoning Reckoning;
QString NameText;
QString DayText;
QString MonthText;
QString YearText;

void ResetState() {
    Reckoning = TReckoning{};
    NameText.clear();
    DayText.clear();
    MonthText.clear();
    YearText.clear();
}

}  // namespace Unit10

namespace {

// The design's window font is an 11-pixel "MS Sans Serif" and its heading font a
// 16-pixel bold Arial. Liberation Sans (fonts-liberation) has Arial's metrics and
// stands in for both; at 11 pixels its widths are close to the old bitmap face,
// so every caption fits the size the design gives it.
QFont WindowFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

// The reading panels' face. The catalogue texts are long for their panels: at
// 11 pixels, in a face as wide as the design's, the longest month-quarter
// reading wraps into one line more than its panel holds. PT Sans
// (fonts-paratype), drawn for Russian text, sets the same texts about 6 percent
// narrower and reads well at this size; its lines keep the design's 13-pixel
// pitch (TMemo). Like the design's bitmap face it is set without kerning, which
// also keeps a press of the calculate command about a third faster: kerning is
// most of the time Qt spends laying out the five readings.
QFont PanelFont() {
    QFont font(QStringLiteral("PT Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setKerning(false);
    return font;
}

QFont HeadingFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(16);
    font.setBold(true);
    return font;
}

template <class Control>
Control* Place(Control* control, const char* name, int left, int top, int width, int height) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
    return control;
}

TLabel* MakeLabel(QWidget* form, const char* name, int left, int top, int width, int height, const QString& caption) {
    TLabel* label = Place(new TLabel(form), name, left, top, width, height);
    label->setText(caption);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Labels size themselves to their caption, as the design's labels do.
    label->adjustSize();
    label->move(left, top);
    return label;
}

TEdit* MakeEdit(QWidget* form, const char* name, int left, int top, int width, int height, const QString& accessibleName) {
    TEdit* edit = Place(new TEdit(form), name, left, top, width, height);
    edit->setAccessibleName(accessibleName);
    return edit;
}

// One procedure for the three date fields: keep the text, and convert it unless
// it is empty.
void ReadDateField(TEdit* field, QString& text, std::int32_t& target) {
    text = field->Text();
    if (text.isEmpty()) return;                  // an emptied field keeps its number
    target = StrToInt(text.toStdString());        // raises before the target is written
}

}  // namespace

TForm1::TForm1() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Vurizazo duvo"));
    setFont(WindowFont());
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);   // the platform's button-face colour

    const QFont heading = HeadingFont();

    Label1 = MakeLabel(this, "Label1", 88, 0, 36, 13, QStringLiteral("Ф.И.О."));
    Edit1 = MakeEdit(this, "Edit1", 16, 16, 185, 21, QStringLiteral("Ф.И.О."));
    Label2 = MakeLabel(this, "Label2", 40, 40, 148, 13, QStringLiteral("Современная дата рождения"));
    Edit2 = MakeEdit(this, "Edit2", 48, 56, 25, 21, QStringLiteral("Современная дата рождения: день"));
    Edit3 = MakeEdit(this, "Edit3", 88, 56, 25, 21, QStringLiteral("Современная дата рождения: месяц"));
    Edit4 = MakeEdit(this, "Edit4", 128, 56, 41, 21, QStringLiteral("Современная дата рождения: год"));

    Label3 = MakeLabel(this, "Label3", 360, 8, 144, 13, QStringLiteral("Дата рождения от С.М.З.Х.  "));
    Label8 = MakeLabel(this, "Label8", 224, 32, 75, 13, QStringLiteral("День четверти"));
    Edit5 = MakeEdit(this, "Edit5", 240, 56, 25, 21, QStringLiteral("День четверти"));
    Label9 = MakeLabel(this, "Label9", 312, 32, 48, 13, QStringLiteral("Четверть"));
    Edit10 = MakeEdit(this, "Edit10", 320, 56, 25, 21, QStringLiteral("Четверть"));
    Label10 = MakeLabel(this, "Label10", 376, 32, 36, 13, QStringLiteral(" Месяц"));
    Edit6 = MakeEdit(this, "Edit6", 384, 56, 25, 21, QStringLiteral("Месяц"));
    Label11 = MakeLabel(this, "Label11", 432, 32, 55, 13, QStringLiteral("Лето из 16"));
    Edit9 = MakeEdit(this, "Edit9", 448, 56, 33, 21, QStringLiteral("Лето из 16"));
    Label12 = MakeLabel(this, "Label12", 504, 32, 61, 13, QStringLiteral("Лето из 144"));
    Edit7 = MakeEdit(this, "Edit7", 520, 56, 25, 21, QStringLiteral("Лето из 144"));
    Label13 = MakeLabel(this, "Label13", 584, 32, 84, 13, QStringLiteral("Лето от С.М.З.Х."));
    Edit8 = MakeEdit(this, "Edit8", 600, 56, 49, 21, QStringLiteral("Лето от С.М.З.Х."));

    Label4 = MakeLabel(this, "Label4", 192, 80, 278, 19, QStringLiteral("Характеристика года по Круголету"));
    Memo1 = Place(new TMemo(this, Qt::AlignHCenter), "Memo1", 16, 112, 657, 129);
    Button1 = Place(new TButton(this), "Button1", 21, 248, 121, 33);
    Button2 = Place(new TButton(this), "Button2", 544, 248, 105, 33);
    Label5 = MakeLabel(this, "Label5", 200, 256, 296, 19, QStringLiteral("Vurizazo duvo и сущность человека"));
    Memo2 = Place(new TMemo(this, Qt::AlignHCenter), "Memo2", 16, 288, 657, 89);
    Label14 = MakeLabel(this, "Label14", 128, 392, 377, 19, QStringLiteral("Особенности характера по Небесному Чертогу"));
    Memo4 = Place(new TMemo(this, Qt::AlignLeft), "Memo4", 24, 424, 657, 49);
    Label6 = MakeLabel(this, "Label6", 160, 488, 324, 19, QStringLiteral("Характер человека по четвертям месяца"));
    Memo3 = Place(new TMemo(this, Qt::AlignHCenter), "Memo3", 24, 520, 657, 97);
    Label7 = MakeLabel(this, "Label7", 216, 632, 180, 19, QStringLiteral("Влияние дня четверти"));
    Memo5 = Place(new TMemo(this, Qt::AlignLeft), "Memo5", 16, 664, 657, 33);

    for (QWidget* w : std::initializer_list<QWidget*>{Label4, Label5, Label6, Label7, Label14, Button1, Button2}) {
        w->setFont(heading);
    }
    for (TLabel* l : {Label4, Label5, Label6, Label7, Label14}) {
        l->adjustSize();
    }
    const QFont panelFont = PanelFont();
    for (TMemo* m : {Memo1, Memo2, Memo3, Memo4, Memo5}) {
        m->setFont(panelFont);
    }
    Button1->setText(QStringLiteral("РАСЧЁТ"));
    Button2->setText(QStringLiteral("ПЕЧАТЬ"));

    Memo1->setAccessibleName(Label4->text());
    Memo2->setAccessibleName(Label5->text());
    Memo3->setAccessibleName(Label6->text());
    Memo4->setAccessibleName(Label14->text());
    Memo5->setAccessibleName(Label7->text());

    // Initial texts: every panel looks empty; Memo2 holds one line of five spaces.
    Memo1->Lines.SetText(QString());
    Memo2->Lines.SetText(QStringLiteral("     "));

    // Tab order of the design.
    const std::initializer_list<QWidget*> tabOrder{Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Button1, Memo1,
                                                   Memo2, Memo3, Memo4, Memo5, Edit8, Edit9, Edit10, Button2};
    QWidget* previous = nullptr;
    for (QWidget* w : tabOrder) {
        w->setFocusPolicy(Qt::StrongFocus);
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
    Edit1->setFocus();

    Edit1->OnKeyUp = [this](TObject* s, WORD& k, TShiftState sh) { Edit1KeyUp(s, k, sh); };
    Edit2->OnKeyUp = [this](TObject* s, WORD& k, TShiftState sh) { Edit2KeyUp(s, k, sh); };
    Edit3->OnKeyUp = [this](TObject* s, WORD& k, TShiftState sh) { Edit3KeyUp(s, k, sh); };
    Edit4->OnKeyUp = [this](TObject* s, WORD& k, TShiftState sh) { Edit4KeyUp(s, k, sh); };
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };

    // The design's outer size is 697 x 729 with a classic sizeable frame of 4 pixels
    // on each side and a 19-pixel caption bar, which leaves a client area of
    // 689 x 702. Qt sizes the client area, and the frame is whatever the window
    // manager draws, so we fix the client area: every control then fits, whatever
    // the frame. The controls keep their places when the window is resized.
    resize(kDesignWidth - 8, kDesignHeight - 27);
    move(kDesignLeft, kDesignTop);
}

void TForm1::Edit1KeyUp(TObject*, WORD&, TShiftState) {
    Unit10::NameText = Edit1->Text();
}

void TForm1::Edit2KeyUp(TObject*, WORD&, TShiftState) {
    ReadDateField(Edit2, Unit10::DayText, Unit10::Reckoning.BirthDay);
}

void TForm1::Edit3KeyUp(TObject*, WORD&, TShiftState) {
    ReadDateField(Edit3, Unit10::MonthText, Unit10::Reckoning.BirthMonth);
}

void TForm1::Edit4KeyUp(TObject*, WORD&, TShiftState) {
    ReadDateField(Edit4, Unit10::YearText, Unit10::Reckoning.BirthYear);
}

void TForm1::Button1Click(TObject*) {
    TReckoning& r = Unit10::Reckoning;
    ComputeReckoning(r);

    Edit5->SetText(QString::fromStdString(IntToStr(r.QuarterDay)));
    Edit6->SetText(QString::fromStdString(IntToStr(r.SlavMonth)));
    Edit7->SetText(QString::fromStdString(IntToStr(r.CircleYear)));
    Edit8->SetText(QString::fromStdString(IntToStr(r.SmzhYear)));
    Edit9->SetText(QString::fromStdString(IntToStr(r.CycleYear)));
    Edit10->SetText(QString::fromStdString(IntToStr(r.Quarter)));

    Memo1->Lines.Clear();
    Memo2->Lines.Clear();
    Memo3->Lines.Clear();
    Memo4->Lines.Clear();
    Memo5->Lines.Clear();

    ShowYearTraits(*Memo1, r);
    ShowHallPairTraits(*Memo2, r);   // finds the hall first
    ShowQuarterTraits(*Memo3, r);
    ShowHallTraits(*Memo4, r);       // reads the hall just found
    ShowQuarterDayTraits(*Memo5, r);
}

void TForm1::Button2Click(TObject*) {
    PrintWindowImage();
}

int RunVurizazo(int argc, char* argv[], const std::function<void(TForm1*)>& created) {
    Unit10::ResetState();
    TApplication application(argc, argv);
    // The desktop finds the program's entry and icon by this id (packaging/).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vurizazo.Vurizazo"));
    // The window carries the small renders; menus and docks take the installed
    // icon by the id above, so the large ones are not decoded at every start.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/org.vurizazo.Vurizazo-%1.png").arg(size), QSize(size, size));
    QGuiApplication::setWindowIcon(icon);
    Application->Initialize();
    Application->CreateForm(Form1);
    if (created) created(Form1);
    const int result = Application->Run();
    return result;
}
