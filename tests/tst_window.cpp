// The main window on the offscreen platform: its controls as designed, typing
// through Qt key events, the error box, the calculate command and start-up.
//
// Keys go to whichever window holds the keyboard focus, as from a real
// keyboard; error boxes are found and closed from a timer while they run.

#include <QAbstractButton>
#include <QAccessible>
#include <QClipboard>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

#include <string>

#include "catalogues/hall_catalogue.h"
#include "catalogues/hall_pair_catalogue.h"
#include "catalogues/quarter_catalogue.h"
#include "catalogues/quarter_day_catalogue.h"
#include "catalogues/year_catalogue.h"
#include "reckoning/reckoning.h"
#include "ui/sysutils.h"
#include "ui/unit10.h"

namespace {

// An error box as the user saw it.
struct SeenBox {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
    Qt::TextFormat format = Qt::AutoText;
    Qt::TextFormat labelFormat = Qt::AutoText;
    QString labelText;
    bool hadFocus = false;     // the box held the keyboard focus
    bool closedByUser = false; // the click or key press closed it
};

// Watches for error boxes while it lives. Each one is recorded, then closed as
// a user would: by a mouse click on its button, or by a key press. The key's
// release is left to the test, which sends it where the keyboard would: to the
// window under the box, once the box is gone.
class BoxWatcher : public QObject {
public:
    explicit BoxWatcher(Qt::Key closeKey = Qt::Key_unknown) : closeKey_(closeKey) {
        connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
        timer_.start(5);
    }

    QList<SeenBox> boxes;

    QStringList Texts() const {
        QStringList texts;
        for (const SeenBox& box : boxes) texts << box.text;
        return texts;
    }

private:
    void Look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("seen").toBool()) return;
        // Give the box a moment to take the focus; act anyway if it never does.
        if (!box->isActiveWindow() && ++waited_ < 200) return;
        waited_ = 0;
        box->setProperty("seen", true);

        SeenBox seen;
        seen.text = box->text();
        seen.title = box->windowTitle();
        seen.icon = box->icon();
        for (QAbstractButton* button : box->buttons()) seen.buttons << box->standardButton(button);
        seen.format = box->textFormat();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            seen.labelFormat = label->textFormat();
            seen.labelText = label->text();
        }
        seen.hadFocus = QGuiApplication::focusWindow() == box->windowHandle();

        if (closeKey_ == Qt::Key_unknown) {
            if (!box->buttons().isEmpty()) QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
        } else {
            QTest::keyPress(box->windowHandle(), closeKey_);
        }
        seen.closedByUser = !box->isVisible();
        if (box->isVisible()) box->done(0);   // keep the test from hanging; reported as not closed
        boxes << seen;
    }

    Qt::Key closeKey_;
    QTimer timer_;
    int waited_ = 0;
};

QString BoxText(const QString& typed) {
    return QStringLiteral("'%1' is not a valid integer value.").arg(typed);
}

// The keyboard: every key goes to the window holding the focus.
bool WaitForFocus(QWidget* widget) {
    const bool ok = QTest::qWaitFor([widget] { return widget->hasFocus() && QGuiApplication::focusWindow(); }, 2000);
    return ok;
}

void Click(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QGuiApplication::focusWindow(), key, modifiers);
}

// Types a text key by key into the field, which must keep (or get back) the
// focus after every key; '\b' stands for Backspace.
bool Type(QWidget* field, const QString& keys) {
    for (const QChar c : keys) {
        if (!WaitForFocus(field)) return false;
        if (c == QLatin1Char('\b')) {
            Click(Qt::Key_Backspace);
        } else {
            QTest::keyClick(QGuiApplication::focusWindow(), c.toLatin1());
        }
    }
    return WaitForFocus(field);
}

// A reading panel that keeps what is appended to it.
class StringPanel : public ReadingPanel {
public:
    void SetSelText(std::string_view text) override { text_ += text; }
    QString Text() const { return QString::fromStdString(text_); }

private:
    std::string text_;
};

// What the window shows: the six output fields in their order of writing and
// the five panels.
struct Shown {
    QStringList fields;
    QStringList panels;
    bool operator==(const Shown&) const = default;
};

QString PanelText(const TMemo* memo) {
    return memo->document()->toRawText();
}

Shown Read(const TForm1* form) {
    Shown shown;
    for (const TEdit* e : {form->Edit5, form->Edit6, form->Edit7, form->Edit8, form->Edit9, form->Edit10})
        shown.fields << e->Text();
    for (const TMemo* m : {form->Memo1, form->Memo2, form->Memo3, form->Memo4, form->Memo5})
        shown.panels << PanelText(m);
    return shown;
}

// What a calculation on this state must show, worked out with the reckoning
// and the catalogues directly.
Shown Expected(TReckoning r) {
    ComputeReckoning(r);
    Shown shown;
    for (std::int32_t v : {r.QuarterDay, r.SlavMonth, r.CircleYear, r.SmzhYear, r.CycleYear, r.Quarter})
        shown.fields << QString::fromStdString(IntToStr(v));
    StringPanel panels[5];
    ShowYearTraits(panels[0], r);
    ShowHallPairTraits(panels[1], r);
    ShowQuarterTraits(panels[2], r);
    ShowHallTraits(panels[3], r);
    ShowQuarterDayTraits(panels[4], r);
    for (const StringPanel& p : panels) shown.panels << p.Text();
    return shown;
}

// How the panel's first line stands, as laid out on screen.
Qt::Alignment ShownAlignment(const TMemo* memo) {
    memo->document()->documentLayout()->documentSize();   // lays the text out
    const Qt::Alignment alignment = memo->document()->firstBlock().layout()->textOption().alignment();
    return alignment & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify);
}

bool SameReckoning(const TReckoning& a, const TReckoning& b) {
    return a.BirthDay == b.BirthDay && a.BirthMonth == b.BirthMonth && a.BirthYear == b.BirthYear &&
           a.BeforeNewYear == b.BeforeNewYear && a.SmzhYear == b.SmzhYear && a.CircleYear == b.CircleYear &&
           a.CycleYear == b.CycleYear && a.DayKey == b.DayKey && a.SlavMonth == b.SlavMonth &&
           a.SlavDay == b.SlavDay && a.Quarter == b.Quarter && a.QuarterDay == b.QuarterDay && a.Hall == b.Hall;
}

}  // namespace

class TestWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void clientArea();
    void startingContent();
    void tabOrderAndFirstFocus();

    void typing_data();
    void typing();
    void autoRepeat();
    void keysPressedElsewhere();
    void pasteWaitsForKeyRelease();
    void releaseMatchesPressAcrossShift();

    void errorBox_data();
    void errorBox();
    void boxClosedByKeyStaysClosed_data();
    void boxClosedByKeyStaysClosed();
    void programGoesOnAfterBox();
    void boxFullStop_data();
    void boxFullStop();
    void applicationTitle_data();
    void applicationTitle();

    void calculateBeforeTyping();
    void calculateShowsDate();
    void calculateTwice();
    void nameAndOutputsChangeNothing();

    void panelClearAndInsert_data();
    void panelClearAndInsert();
    void panelWrapsWithoutScrollBars();

    void startUpAndRun();

private:
    TForm1* form_ = nullptr;
};

void TestWindow::init() {
    Unit10::ResetState();
    form_ = new TForm1;
    Form1 = form_;
    form_->show();
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_));
}

void TestWindow::cleanup() {
    delete form_;
    form_ = nullptr;
    Form1 = nullptr;
}

// ---- The window as designed ----

void TestWindow::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("place");   // labels: the design's size at the design fonts
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("heading");
    QTest::addColumn<QString>("accessibleName");

    auto row = [](const char* name, const char* kind, QRect place, const QString& text, bool heading = false,
                  const QString& accessible = QString()) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind) << place << text << heading
                            << accessible;
    };
    const QString dateCaption = QStringLiteral("Современная дата рождения");
    row("Label1", "TLabel", {88, 0, 36, 13}, QStringLiteral("Ф.И.О."));
    row("Edit1", "TEdit", {16, 16, 185, 21}, {}, false, QStringLiteral("Ф.И.О."));
    row("Label2", "TLabel", {40, 40, 148, 13}, dateCaption);
    row("Edit2", "TEdit", {48, 56, 25, 21}, {}, false, dateCaption + QStringLiteral(": день"));
    row("Edit3", "TEdit", {88, 56, 25, 21}, {}, false, dateCaption + QStringLiteral(": месяц"));
    row("Edit4", "TEdit", {128, 56, 41, 21}, {}, false, dateCaption + QStringLiteral(": год"));

    row("Label3", "TLabel", {360, 8, 144, 13}, QStringLiteral("Дата рождения от С.М.З.Х.  "));
    row("Label8", "TLabel", {224, 32, 75, 13}, QStringLiteral("День четверти"));
    row("Edit5", "TEdit", {240, 56, 25, 21}, {}, false, QStringLiteral("День четверти"));
    row("Label9", "TLabel", {312, 32, 48, 13}, QStringLiteral("Четверть"));
    row("Edit10", "TEdit", {320, 56, 25, 21}, {}, false, QStringLiteral("Четверть"));
    row("Label10", "TLabel", {376, 32, 36, 13}, QStringLiteral(" Месяц"));
    row("Edit6", "TEdit", {384, 56, 25, 21}, {}, false, QStringLiteral("Месяц"));
    row("Label11", "TLabel", {432, 32, 55, 13}, QStringLiteral("Лето из 16"));
    row("Edit9", "TEdit", {448, 56, 33, 21}, {}, false, QStringLiteral("Лето из 16"));
    row("Label12", "TLabel", {504, 32, 61, 13}, QStringLiteral("Лето из 144"));
    row("Edit7", "TEdit", {520, 56, 25, 21}, {}, false, QStringLiteral("Лето из 144"));
    row("Label13", "TLabel", {584, 32, 84, 13}, QStringLiteral("Лето от С.М.З.Х."));
    row("Edit8", "TEdit", {600, 56, 49, 21}, {}, false, QStringLiteral("Лето от С.М.З.Х."));

    const QString heading1 = QStringLiteral("Характеристика года по Круголету");
    const QString heading2 = QStringLiteral("Vurizazo duvo и сущность человека");
    const QString heading3 = QStringLiteral("Характер человека по четвертям месяца");
    const QString heading4 = QStringLiteral("Особенности характера по Небесному Чертогу");
    const QString heading5 = QStringLiteral("Влияние дня четверти");
    row("Label4", "TLabel", {192, 80, 278, 19}, heading1, true);
    row("Memo1", "TMemo", {16, 112, 657, 129}, {}, false, heading1);
    row("Button1", "TButton", {21, 248, 121, 33}, QStringLiteral("РАСЧЁТ"), true);
    row("Button2", "TButton", {544, 248, 105, 33}, QStringLiteral("ПЕЧАТЬ"), true);
    row("Label5", "TLabel", {200, 256, 296, 19}, heading2, true);
    row("Memo2", "TMemo", {16, 288, 657, 89}, QStringLiteral("     "), false, heading2);
    row("Label14", "TLabel", {128, 392, 377, 19}, heading4, true);
    row("Memo4", "TMemo", {24, 424, 657, 49}, {}, false, heading4);
    row("Label6", "TLabel", {160, 488, 324, 19}, heading3, true);
    row("Memo3", "TMemo", {24, 520, 657, 97}, {}, false, heading3);
    row("Label7", "TLabel", {216, 632, 180, 19}, heading5, true);
    row("Memo5", "TMemo", {16, 664, 657, 33}, {}, false, heading5);
}

void TestWindow::controls() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(bool, heading);
    QFETCH(QString, accessibleName);

    QWidget* control = form_->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), form_);

    QString shownText;
    if (kind == QLatin1String("TLabel")) {
        auto* label = dynamic_cast<TLabel*>(control);
        QVERIFY(label);
        shownText = label->text();
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // A label stands at its place and sizes itself to its caption; the
        // stand-in fonts keep it near the design's size.
        QCOMPARE(label->pos(), place.topLeft());
        QCOMPARE(label->size(), label->sizeHint());
        QVERIFY2(qAbs(label->width() - place.width()) <= place.width() / 8 + 2,
                 qPrintable(QStringLiteral("width %1").arg(label->width())));
        QVERIFY2(qAbs(label->height() - place.height()) <= 3,
                 qPrintable(QStringLiteral("height %1").arg(label->height())));
    } else {
        QCOMPARE(control->geometry(), place);
        if (kind == QLatin1String("TEdit")) {
            auto* edit = dynamic_cast<TEdit*>(control);
            QVERIFY(edit);
            shownText = edit->Text();
            QVERIFY(!edit->isReadOnly());
            QVERIFY(edit->maxLength() >= 1000000);   // no length limit of its own
        } else if (kind == QLatin1String("TMemo")) {
            auto* memo = dynamic_cast<TMemo*>(control);
            QVERIFY(memo);
            shownText = memo->Text();
            QVERIFY(!memo->isReadOnly());
            QCOMPARE(memo->lineWrapMode(), QTextEdit::WidgetWidth);
            QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            const bool centred = name == QLatin1String("Memo1") || name == QLatin1String("Memo2") ||
                                 name == QLatin1String("Memo3");
            const Qt::Alignment expected = centred ? Qt::AlignHCenter : Qt::AlignLeft;
            QCOMPARE(memo->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask, expected);
            QCOMPARE(ShownAlignment(memo), expected);
        } else {
            auto* button = dynamic_cast<TButton*>(control);
            QVERIFY(button);
            shownText = button->text();
        }
    }
    QCOMPARE(shownText, text);
    if (!accessibleName.isNull()) QCOMPARE(control->accessibleName(), accessibleName);

    // Fonts: the stand-in faces are really there, at the design's pixel heights;
    // the reading panels set their texts in a narrower face than the captions.
    const QFontInfo font(control->font());
    QCOMPARE(font.family(), kind == QLatin1String("TMemo") ? QStringLiteral("PT Sans") : QStringLiteral("Liberation Sans"));
    QCOMPARE(control->font().pixelSize(), heading ? 16 : 11);
    QCOMPARE(font.bold(), heading);
}

void TestWindow::clientArea() {
    QCOMPARE(form_->objectName(), QStringLiteral("Form1"));
    QCOMPARE(form_->windowTitle(), QStringLiteral("Vurizazo duvo"));
    QCOMPARE(form_->size(), QSize(689, 702));
    QVERIFY(form_->autoFillBackground());
    QCOMPARE(form_->backgroundRole(), QPalette::Button);

    // Screen readers meet it as a window named by its title, not as a filler.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(form_);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Window);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Vurizazo duvo"));

    // Every control fits in the client area, and none follows a resize.
    const QList<QWidget*> controls = form_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(controls.size(), 31);
    QHash<QWidget*, QRect> places;
    for (QWidget* c : controls) {
        QVERIFY2(form_->rect().contains(c->geometry()), qPrintable(c->objectName()));
        places.insert(c, c->geometry());
    }
    form_->resize(400, 300);
    QTest::qWait(20);
    form_->resize(1000, 900);
    QTest::qWait(20);
    for (QWidget* c : controls) QCOMPARE(c->geometry(), places.value(c));
}

void TestWindow::startingContent() {
    // Memo1 holds one empty line and Memo2 one line of five spaces: all look empty.
    QCOMPARE(form_->Memo1->document()->blockCount(), 1);
    QCOMPARE(form_->Memo1->Text(), QString());
    QCOMPARE(form_->Memo2->document()->blockCount(), 1);
    QCOMPARE(form_->Memo2->Text(), QStringLiteral("     "));
    for (const TMemo* m : {form_->Memo3, form_->Memo4, form_->Memo5}) QCOMPARE(m->Text(), QString());
    for (const TEdit* e : form_->findChildren<TEdit*>()) QVERIFY2(e->Text().isEmpty(), qPrintable(e->objectName()));
}

void TestWindow::tabOrderAndFirstFocus() {
    QCOMPARE(QApplication::focusWidget(), form_->Edit1);

    const QStringList order{QStringLiteral("Edit2"),  QStringLiteral("Edit3"),  QStringLiteral("Edit4"),
                            QStringLiteral("Edit5"),  QStringLiteral("Edit6"),  QStringLiteral("Edit7"),
                            QStringLiteral("Button1"), QStringLiteral("Memo1"), QStringLiteral("Memo2"),
                            QStringLiteral("Memo3"),  QStringLiteral("Memo4"),  QStringLiteral("Memo5"),
                            QStringLiteral("Edit8"),  QStringLiteral("Edit9"),  QStringLiteral("Edit10"),
                            QStringLiteral("Button2"), QStringLiteral("Edit1")};
    QStringList forward;
    for (int i = 0; i < order.size(); ++i) {
        Click(Qt::Key_Tab);
        forward << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(forward, order);

    Click(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form_->Button2);
    Click(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form_->Edit10);
}

// ---- Typing into the date fields ----

void TestWindow::typing_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QStringList>("boxes");

    const QStringList none;
    QTest::newRow("15 then two backspaces") << "Edit2" << "15\b\b" << 1 << none;
    QTest::newRow("leading space") << "Edit2" << " 7" << 7 << QStringList{BoxText(" ")};
    QTest::newRow("trailing space") << "Edit2" << "7 " << 7 << QStringList{BoxText("7 ")};
    QTest::newRow("plus") << "Edit2" << "+7" << 7 << QStringList{BoxText("+")};
    QTest::newRow("minus") << "Edit2" << "-7" << -7 << QStringList{BoxText("-")};
    QTest::newRow("$1F") << "Edit2" << "$1F" << 31 << QStringList{BoxText("$")};
    QTest::newRow("0x1F") << "Edit2" << "0x1F" << 31 << QStringList{BoxText("0x")};
    QTest::newRow("12a") << "Edit2" << "12a" << 12 << QStringList{BoxText("12a")};
    QTest::newRow("day 45") << "Edit2" << "45" << 45 << none;
    QTest::newRow("day 0") << "Edit2" << "0" << 0 << none;
    QTest::newRow("month 13") << "Edit3" << "13" << 13 << none;
    QTest::newRow("month emptied") << "Edit3" << "9\b" << 9 << none;
    QTest::newRow("year") << "Edit4" << "1988" << 1988 << none;
    QTest::newRow("negative year") << "Edit4" << "-44" << -44 << QStringList{BoxText("-")};
}

void TestWindow::typing() {
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(int, stored);
    QFETCH(QStringList, boxes);

    auto* edit = form_->findChild<TEdit*>(field);
    QVERIFY(edit);
    TReckoning& r = Unit10::Reckoning;
    std::int32_t* target = field == QLatin1String("Edit2") ? &r.BirthDay
                         : field == QLatin1String("Edit3") ? &r.BirthMonth
                                                           : &r.BirthYear;
    QString* text = field == QLatin1String("Edit2") ? &Unit10::DayText
                  : field == QLatin1String("Edit3") ? &Unit10::MonthText
                                                    : &Unit10::YearText;

    BoxWatcher watcher;
    QTest::mouseClick(edit, Qt::LeftButton);
    QVERIFY(Type(edit, keys));
    QCOMPARE(*target, stored);
    QCOMPARE(*text, edit->Text());
    QCOMPARE(watcher.Texts(), boxes);

    // Only the field's own number moved.
    TReckoning others = r;
    *(field == QLatin1String("Edit2") ? &others.BirthDay
      : field == QLatin1String("Edit3") ? &others.BirthMonth
                                        : &others.BirthYear) = 0;
    QVERIFY(SameReckoning(others, TReckoning{}));
}

void TestWindow::autoRepeat() {
    // A key held down: press, then repeated release and press pairs, then the
    // last release. Every release converts what the key has typed so far.
    QTest::mouseClick(form_->Edit2, Qt::LeftButton);
    QVERIFY(WaitForFocus(form_->Edit2));
    QWindow* window = form_->windowHandle();
    const QString five = QStringLiteral("5");
    qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, five, false);
    QCOMPARE(form_->Edit2->Text(), five);
    QCOMPARE(Unit10::Reckoning.BirthDay, 0);
    qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, five, true);
    QCOMPARE(Unit10::Reckoning.BirthDay, 5);
    qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, five, true);
    qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, five, true);
    QCOMPARE(Unit10::Reckoning.BirthDay, 55);
    qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, five, true);
    qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, five, false);
    QCOMPARE(Unit10::Reckoning.BirthDay, 555);
    QCOMPARE(form_->Edit2->Text(), QStringLiteral("555"));
}

void TestWindow::keysPressedElsewhere() {
    // The day field holds a pasted 9 that no key release has read yet.
    form_->Edit2->setText(QStringLiteral("9"));
    BoxWatcher watcher;

    // The Tab pressed in Edit1 is released in Edit2: not a key release there.
    QVERIFY(WaitForFocus(form_->Edit1));
    Click(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form_->Edit2);
    QCOMPARE(Unit10::Reckoning.BirthDay, 0);
    QCOMPARE(Unit10::DayText, QString());

    // A digit pressed in the name field, released after a click moved the focus.
    QTest::mouseClick(form_->Edit1, Qt::LeftButton);
    QVERIFY(WaitForFocus(form_->Edit1));
    QTest::keyPress(form_->windowHandle(), '7');
    QTest::mouseClick(form_->Edit2, Qt::LeftButton);
    QVERIFY(WaitForFocus(form_->Edit2));
    QTest::keyRelease(form_->windowHandle(), '7');
    QCOMPARE(Unit10::Reckoning.BirthDay, 0);
    QCOMPARE(form_->Edit1->Text(), QStringLiteral("7"));

    // Keys pressed here count, even those that change nothing.
    Click(Qt::Key_Right);
    QCOMPARE(Unit10::Reckoning.BirthDay, 9);
    form_->Edit2->setText(QStringLiteral("10"));
    Click(Qt::Key_Shift);
    QCOMPARE(Unit10::Reckoning.BirthDay, 10);
    QCOMPARE(Unit10::DayText, QStringLiteral("10"));
    QVERIFY(watcher.boxes.isEmpty());
}

void TestWindow::pasteWaitsForKeyRelease() {
    QTest::mouseClick(form_->Edit2, Qt::LeftButton);
    QVERIFY(Type(form_->Edit2, QStringLiteral("15")));
    QTest::mouseClick(form_->Edit3, Qt::LeftButton);
    QVERIFY(Type(form_->Edit3, QStringLiteral("3")));
    QTest::mouseClick(form_->Edit4, Qt::LeftButton);
    QVERIFY(Type(form_->Edit4, QStringLiteral("1988")));
    const TReckoning before = Unit10::Reckoning;

    // Paste 20 over the day, as from the field's context menu.
    QGuiApplication::clipboard()->setText(QStringLiteral("20"));
    form_->Edit2->selectAll();
    form_->Edit2->paste();
    QCOMPARE(form_->Edit2->Text(), QStringLiteral("20"));
    QCOMPARE(Unit10::Reckoning.BirthDay, 15);

    // A calculation in between uses the day that was typed.
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    QCOMPARE(Read(form_), Expected(before));

    // A mouse click into the field reads nothing; the next key release does.
    QTest::mouseClick(form_->Edit2, Qt::LeftButton);
    QVERIFY(WaitForFocus(form_->Edit2));
    QCOMPARE(Unit10::Reckoning.BirthDay, 15);
    Click(Qt::Key_End);
    QCOMPARE(Unit10::Reckoning.BirthDay, 20);
}

void TestWindow::releaseMatchesPressAcrossShift() {
    // "+" typed with Shift and the key released after Shift: the release
    // reports "=", yet it is the same physical key, pressed in this field.
    TEdit* edit = form_->Edit2;
    QTest::mouseClick(edit, Qt::LeftButton);
    QVERIFY(WaitForFocus(edit));
    edit->setText(QStringLiteral("7"));
    edit->setCursorPosition(0);
    const quint32 scanCode = 21;   // the "=" / "+" key
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Plus, Qt::ShiftModifier, scanCode, '+', 0, QStringLiteral("+"));
    QApplication::sendEvent(edit, &press);
    QCOMPARE(edit->Text(), QStringLiteral("+7"));
    QCOMPARE(Unit10::Reckoning.BirthDay, 0);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Equal, Qt::NoModifier, scanCode, '=', 0, QStringLiteral("="));
    QApplication::sendEvent(edit, &release);
    QCOMPARE(Unit10::Reckoning.BirthDay, 7);
}

// ---- The error box ----

void TestWindow::errorBox_data() {
    QTest::addColumn<QString>("pasted");   // put in the field without a key
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("message");

    QTest::newRow("12a typed") << QString() << "12a" << BoxText("12a");
    QTest::newRow("7 and a space") << QString() << "7 " << BoxText("7 ");
    QTest::newRow("leading spaces kept") << QStringLiteral("  1x") << QString() << BoxText("  1x");
    QTest::newRow("bold markup") << QStringLiteral("<b>1</b>") << QString() << BoxText("<b>1</b>");
    QTest::newRow("image markup") << QStringLiteral("<img src=x.png>") << QString() << BoxText("<img src=x.png>");
    QTest::newRow("entity") << QStringLiteral("&lt;1") << QString() << BoxText("&lt;1");
    QTest::newRow("Cyrillic") << QStringLiteral("пять") << QString() << BoxText("пять");
}

void TestWindow::errorBox() {
    QFETCH(QString, pasted);
    QFETCH(QString, keys);
    QFETCH(QString, message);

    BoxWatcher watcher;
    QTest::mouseClick(form_->Edit2, Qt::LeftButton);
    QVERIFY(WaitForFocus(form_->Edit2));
    if (!pasted.isNull()) {
        form_->Edit2->setText(pasted);
        Click(Qt::Key_End);
    }
    QVERIFY(Type(form_->Edit2, keys));

    QVERIFY(!watcher.boxes.isEmpty());
    const SeenBox& box = watcher.boxes.last();
    QCOMPARE(box.text, message);
    QCOMPARE(box.title, QStringLiteral("tst_window"));
    QCOMPARE(box.title, Application->Title());
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    // Shown as typed, never as markup.
    QCOMPARE(box.format, Qt::PlainText);
    QCOMPARE(box.labelFormat, Qt::PlainText);
    QCOMPARE(box.labelText, message);
    QVERIFY(box.hadFocus);
    QVERIFY(box.closedByUser);
}

void TestWindow::boxClosedByKeyStaysClosed_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Return") << Qt::Key_Return;
    QTest::newRow("keypad Enter") << Qt::Key_Enter;
    QTest::newRow("Escape") << Qt::Key_Escape;
}

void TestWindow::boxClosedByKeyStaysClosed() {
    QFETCH(Qt::Key, key);

    BoxWatcher watcher(key);
    QTest::mouseClick(form_->Edit2, Qt::LeftButton);
    QVERIFY(Type(form_->Edit2, QStringLiteral("12a")));
    QCOMPARE(watcher.boxes.size(), 1);
    QVERIFY(watcher.boxes.first().closedByUser);

    // The key that closed the box is released into the field under it: the box
    // does not come back.
    QCOMPARE(QGuiApplication::focusWindow(), form_->windowHandle());
    QTest::keyRelease(QGuiApplication::focusWindow(), key);
    QTest::qWait(50);
    QCOMPARE(watcher.boxes.size(), 1);

    // A key pressed and released in the field reads the bad text again.
    Click(Qt::Key_Left);
    QTRY_COMPARE(watcher.boxes.size(), 2);
    QCOMPARE(watcher.boxes.last().text, BoxText("12a"));
}

void TestWindow::programGoesOnAfterBox() {
    BoxWatcher watcher;
    QTest::mouseClick(form_->Edit2, Qt::LeftButton);
    QVERIFY(Type(form_->Edit2, QStringLiteral("12a")));
    QCOMPARE(watcher.boxes.size(), 1);
    // The day keeps the last number that converted; the text is the one that failed.
    QCOMPARE(Unit10::Reckoning.BirthDay, 12);
    QCOMPARE(Unit10::DayText, QStringLiteral("12a"));

    // A calculation now uses day 12.
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    QCOMPARE(Read(form_), Expected(Unit10::Reckoning));
    QCOMPARE(Unit10::Reckoning.BirthDay, 12);

    // Typing goes on: mend the text and the day converts.
    QTest::mouseClick(form_->Edit2, Qt::LeftButton);
    QVERIFY(WaitForFocus(form_->Edit2));
    Click(Qt::Key_End);
    QCOMPARE(watcher.boxes.size(), 2);
    QVERIFY(Type(form_->Edit2, QStringLiteral("\b\b4")));
    QCOMPARE(watcher.boxes.size(), 2);
    QCOMPARE(Unit10::Reckoning.BirthDay, 14);
}

void TestWindow::boxFullStop_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "abc" << "abc.";
    QTest::newRow("digit") << "1" << "1.";
    QTest::newRow("quote") << "'12a' is not a valid integer value" << "'12a' is not a valid integer value.";
    QTest::newRow("ends with a stop") << "done." << "done.";
    QTest::newRow("slash sorts after") << "a/" << "a/.";
    QTest::newRow("Cyrillic") << "ошибка" << "ошибка.";
    QTest::newRow("hyphen sorts before") << "a-" << "a-";
    QTest::newRow("comma sorts before") << "a," << "a,";
    QTest::newRow("exclamation sorts before") << "Stop!" << "Stop!";
    QTest::newRow("space sorts before") << "a " << "a ";
    QTest::newRow("empty") << "" << "";
}

void TestWindow::boxFullStop() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ExceptionBoxText(message), shown);
}

void TestWindow::applicationTitle_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("installed") << "/usr/bin/vurizazo" << "vurizazo";
    QTest::newRow("capitals") << "/opt/VURIZAZO" << "Vurizazo";
    QTest::newRow("mixed case") << "/opt/vuRIzazo" << "vurizazo";
    QTest::newRow("extension") << "C:/Programs/Vurizazo.EXE" << "Vurizazo";
    QTest::newRow("from the first stop on") << "/tmp/Vurizazo.old.bin" << "Vurizazo";
    QTest::newRow("stop in the folder only") << "/home/a.b/vurizazo" << "vurizazo";
    QTest::newRow("Cyrillic") << "/opt/ВУРИЗАЗО" << "Вуризазо";
    QTest::newRow("one letter") << "/bin/V" << "V";
}

void TestWindow::applicationTitle() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(ApplicationTitleOf(path), title);
}

// ---- The calculate command ----

void TestWindow::calculateBeforeTyping() {
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    QCOMPARE(Unit10::Reckoning.BirthDay, 0);
    QCOMPARE(Unit10::Reckoning.BirthMonth, 0);
    QCOMPARE(Unit10::Reckoning.BirthYear, 0);
    QCOMPARE(Read(form_), Expected(TReckoning{}));
    // Year 0 lies far before the 144-year circle: shown as it stands.
    QCOMPARE(form_->Edit8->Text(), QStringLiteral("5508"));
    QCOMPARE(form_->Edit7->Text(), QStringLiteral("-1868"));
}

void TestWindow::calculateShowsDate() {
    // 15 March 1988: six different numbers, so a field that shows the wrong one
    // stands out.
    QTest::mouseClick(form_->Edit2, Qt::LeftButton);
    QVERIFY(Type(form_->Edit2, QStringLiteral("15")));
    Click(Qt::Key_Tab);
    QVERIFY(Type(form_->Edit3, QStringLiteral("3")));
    Click(Qt::Key_Tab);
    QVERIFY(Type(form_->Edit4, QStringLiteral("1988")));
    QTest::mouseClick(form_->Button1, Qt::LeftButton);

    const Shown shown = Read(form_);
    QCOMPARE(shown, Expected(Unit10::Reckoning));
    QCOMPARE(QSet<QString>(shown.fields.begin(), shown.fields.end()).size(), 6);
    QCOMPARE(form_->Edit8->Text(), QStringLiteral("7496"));   // SmzhYear
    QCOMPARE(form_->Edit7->Text(), QStringLiteral("120"));    // CircleYear
    QCOMPARE(form_->Edit9->Text(), QStringLiteral("8"));      // CycleYear
    // Every panel got its catalogue's entry.
    for (const QString& panel : shown.panels) QVERIFY(!panel.isEmpty());
}

void TestWindow::calculateTwice() {
    QTest::mouseClick(form_->Edit2, Qt::LeftButton);
    QVERIFY(Type(form_->Edit2, QStringLiteral("7")));
    QTest::mouseClick(form_->Edit3, Qt::LeftButton);
    QVERIFY(Type(form_->Edit3, QStringLiteral("11")));
    QTest::mouseClick(form_->Edit4, Qt::LeftButton);
    QVERIFY(Type(form_->Edit4, QStringLiteral("1975")));

    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    const Shown first = Read(form_);
    QCOMPARE(first, Expected(Unit10::Reckoning));
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    QCOMPARE(Read(form_), first);   // no panel grows

    // The user's own words in a panel go at the next calculation.
    QTest::mouseClick(form_->Memo4, Qt::LeftButton);
    QVERIFY(WaitForFocus(form_->Memo4));
    Click(Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(QGuiApplication::focusWindow(), 'z');
    QVERIFY(PanelText(form_->Memo4).endsWith(QLatin1Char('z')));
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    QCOMPARE(Read(form_), first);
}

void TestWindow::nameAndOutputsChangeNothing() {
    QTest::mouseClick(form_->Edit2, Qt::LeftButton);
    QVERIFY(Type(form_->Edit2, QStringLiteral("21")));
    QTest::mouseClick(form_->Edit3, Qt::LeftButton);
    QVERIFY(Type(form_->Edit3, QStringLiteral("9")));
    QTest::mouseClick(form_->Edit4, Qt::LeftButton);
    QVERIFY(Type(form_->Edit4, QStringLiteral("2001")));
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    const Shown shown = Read(form_);
    const TReckoning reckoning = Unit10::Reckoning;

    BoxWatcher watcher;
    QTest::mouseClick(form_->Edit1, Qt::LeftButton);
    QVERIFY(Type(form_->Edit1, QStringLiteral("Ivan 12a")));
    QCOMPARE(Unit10::NameText, QStringLiteral("Ivan 12a"));
    QTest::mouseClick(form_->Edit5, Qt::LeftButton);
    QVERIFY(WaitForFocus(form_->Edit5));
    Click(Qt::Key_End);
    QVERIFY(Type(form_->Edit5, QStringLiteral("x9")));
    QVERIFY(watcher.boxes.isEmpty());
    QVERIFY(SameReckoning(Unit10::Reckoning, reckoning));
    QCOMPARE(form_->Edit5->Text(), shown.fields.first() + QStringLiteral("x9"));
    QCOMPARE(Read(form_).panels, shown.panels);

    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    QCOMPARE(Read(form_), shown);
    QVERIFY(SameReckoning(Unit10::Reckoning, reckoning));
}

// ---- Reading panels ----

void TestWindow::panelClearAndInsert_data() {
    QTest::addColumn<QString>("memo");
    QTest::addColumn<int>("alignment");
    QTest::newRow("Memo1 centred") << "Memo1" << int(Qt::AlignHCenter);
    QTest::newRow("Memo2 centred") << "Memo2" << int(Qt::AlignHCenter);
    QTest::newRow("Memo3 centred") << "Memo3" << int(Qt::AlignHCenter);
    QTest::newRow("Memo4 left") << "Memo4" << int(Qt::AlignLeft);
    QTest::newRow("Memo5 left") << "Memo5" << int(Qt::AlignLeft);
}

void TestWindow::panelClearAndInsert() {
    QFETCH(QString, memo);
    QFETCH(int, alignment);
    auto* panel = form_->findChild<TMemo*>(memo);
    QVERIFY(panel);

    // The user types two lines and leaves a selection in the middle.
    QTest::mouseClick(panel, Qt::LeftButton);
    QVERIFY(WaitForFocus(panel));
    for (const char c : std::string("ab")) QTest::keyClick(QGuiApplication::focusWindow(), c);
    Click(Qt::Key_Return);
    for (const char c : std::string("cd")) QTest::keyClick(QGuiApplication::focusWindow(), c);
    Click(Qt::Key_Left, Qt::ShiftModifier);
    QVERIFY(panel->textCursor().hasSelection());

    panel->Lines.Clear();
    QCOMPARE(panel->Text(), QString());
    QCOMPARE(panel->textCursor().position(), 0);
    QVERIFY(!panel->textCursor().hasSelection());

    // Insertions follow one another at the caret, in the panel's alignment.
    panel->SetSelText(std::string_view(" Первая часть."));
    panel->SetSelText(std::string_view(" Вторая."));
    QCOMPARE(panel->Text(), QStringLiteral(" Первая часть. Вторая."));
    QCOMPARE(panel->textCursor().position(), panel->Text().size());
    QCOMPARE(panel->document()->blockCount(), 1);
    QCOMPARE(int(ShownAlignment(panel)), alignment);

    // No undo record: the insertions cannot be taken back.
    panel->undo();
    QCOMPARE(panel->Text(), QStringLiteral(" Первая часть. Вторая."));
    QTest::keyClick(QGuiApplication::focusWindow(), 'z', Qt::ControlModifier);
    QCOMPARE(panel->Text(), QStringLiteral(" Первая часть. Вторая."));

    // A selection is replaced.
    QTextCursor cursor = panel->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    panel->setTextCursor(cursor);
    panel->SetSelText(QStringLiteral("Вся"));
    QCOMPARE(panel->Text(), QStringLiteral(" Вся часть. Вторая."));
    QCOMPARE(panel->textCursor().position(), 4);
}

void TestWindow::panelWrapsWithoutScrollBars() {
    TMemo* panel = form_->Memo5;   // the smallest: two lines high
    panel->Lines.Clear();
    QString words;
    for (int i = 0; i < 80; ++i) words += QStringLiteral(" слово");
    panel->SetSelText(words);
    QCoreApplication::processEvents();
    const QTextLayout* layout = panel->document()->firstBlock().layout();
    QVERIFY(layout->lineCount() > 3);   // wrapped at the panel's width, more lines than it shows
    QVERIFY(layout->boundingRect().width() <= panel->viewport()->width());
    QVERIFY(!panel->verticalScrollBar()->isVisible());
    QVERIFY(!panel->horizontalScrollBar()->isVisible());
}

// ---- Start-up ----

void TestWindow::startUpAndRun() {
    cleanup();
    Unit10::ResetState();

    QVERIFY(!Application->MainForm());
    Application->CreateForm(Form1);
    QVERIFY(Form1);
    QCOMPARE(Application->MainForm(), Form1);

    // Run shows the window where the design puts it, with the focus on Edit1,
    // and returns once the window is closed.
    QPoint place;
    QSize size;
    QWidget* focus = nullptr;
    bool visible = false;
    QTimer look;
    connect(&look, &QTimer::timeout, this, [&] {
        if (!Form1->isActiveWindow()) return;
        look.stop();
        visible = Form1->isVisible();
        place = Form1->pos();
        size = Form1->size();
        focus = QApplication::focusWidget();
        Form1->close();
    });
    look.start(5);
    QTimer::singleShot(10000, Form1, [] { Form1->close(); });   // in case the window is never activated
    QCOMPARE(Application->Run(), 0);

    QVERIFY(visible);
    QCOMPARE(place, QPoint(323, 0));
    QCOMPARE(size, QSize(689, 702));
    QCOMPARE(focus, Form1->Edit1);
    QVERIFY(!Form1->isVisible());
    // The window stays the application's until the end; Application deletes it.
}

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    Application->Initialize();
    TestWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window.moc"
