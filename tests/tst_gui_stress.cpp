// Vurizazo's real window under a stream of random user events on a real X
// server: key presses of every kind into every field and panel (digits, signs,
// hexadecimal prefixes, Latin and Cyrillic letters, editing and movement keys,
// shortcuts), pastes of short, non-ASCII and very long texts, clicks into the
// controls and on both buttons. "ПЕЧАТЬ" runs the whole print command up to the
// printer lookup, which finds no default printer (the test points the print
// service at nowhere), so each press ends in the error box, which is closed as a
// user would close it.
//
// After every "РАСЧЁТ" the six output fields must show the record's values and
// each panel must hold exactly the text its catalogue routine gives for the
// record, once, or nothing. Every error box must show its message as plain text
// with the application's title. Run in the AddressSanitizer build, the test also
// catches memory errors and, at exit, leaks.
//
// Also here: texts that look like markup stay text everywhere a typed text can
// appear (the error box, the fields, the panels; the window title never takes
// one).

#include <QAbstractButton>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>
#include <QTimer>

#include <random>
#include <string>

#include "catalogues/hall_catalogue.h"
#include "catalogues/hall_pair_catalogue.h"
#include "catalogues/quarter_catalogue.h"
#include "catalogues/quarter_day_catalogue.h"
#include "catalogues/year_catalogue.h"
#include "ui/sysutils.h"
#include "ui/unit10.h"

namespace {

const QString kNoPrinter = QStringLiteral("There is no default printer currently selected.");

// A panel that keeps what a routine appends.
struct TextPanel : ReadingPanel {
    std::string text;
    void SetSelText(std::string_view t) override { text += t; }
};

// Closes every error box shortly after it opens, by a click on its button, and
// keeps what it showed.
class BoxCloser : public QObject {
public:
    BoxCloser() {
        connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
        timer_.start(1);
    }

    struct Seen {
        QString text;
        QString title;
        Qt::TextFormat labelFormat = Qt::AutoText;
    };
    QList<Seen> seen;

private:
    void Look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The click below lets this timer fire again before the box has gone.
        if (!box || !box->isVisible() || box->property("closing").toBool()) return;
        box->setProperty("closing", true);
        Seen s{box->text(), box->windowTitle(), Qt::AutoText};
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) s.labelFormat = label->textFormat();
        seen << s;
        const QList<QAbstractButton*> buttons = box->buttons();
        if (!buttons.isEmpty()) QTest::mouseClick(buttons.first(), Qt::LeftButton);
        if (box->isVisible()) box->done(0);
    }

    QTimer timer_;
};

QString Expected(void (*routine)(ReadingPanel&, const TReckoning&), const TReckoning& r) {
    TextPanel panel;
    routine(panel, r);
    return QString::fromStdString(panel.text);
}

QString ExpectedHallPair(TReckoning r) {
    TextPanel panel;
    ShowHallPairTraits(panel, r);
    return QString::fromStdString(panel.text);
}

// What the window must show after a calculation of the record r.
void CheckCalculation(const TReckoning& r) {
    QCOMPARE(Form1->Edit5->text(), QString::number(r.QuarterDay));
    QCOMPARE(Form1->Edit6->text(), QString::number(r.SlavMonth));
    QCOMPARE(Form1->Edit7->text(), QString::number(r.CircleYear));
    QCOMPARE(Form1->Edit8->text(), QString::number(r.SmzhYear));
    QCOMPARE(Form1->Edit9->text(), QString::number(r.CycleYear));
    QCOMPARE(Form1->Edit10->text(), QString::number(r.Quarter));
    QCOMPARE(Form1->Memo1->toPlainText(), Expected(ShowYearTraits, r));
    QCOMPARE(Form1->Memo2->toPlainText(), ExpectedHallPair(r));
    QCOMPARE(Form1->Memo3->toPlainText(), Expected(ShowQuarterTraits, r));
    QCOMPARE(Form1->Memo4->toPlainText(), Expected(ShowHallTraits, r));
    QCOMPARE(Form1->Memo5->toPlainText(), Expected(ShowQuarterDayTraits, r));
}

// Sends a key press and release, with its text, to whatever holds the focus.
void Key(Qt::Key key, const QString& text = QString(), Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Form1;
    QTest::sendKeyEvent(QTest::Press, target, key, text, modifiers);
    target = QApplication::focusWidget() ? QApplication::focusWidget() : Form1;   // a box may have come and gone
    QTest::sendKeyEvent(QTest::Release, target, key, text, modifiers);
}

void Type(QChar c) {
    const QChar upper = c.toUpper();
    Key(static_cast<Qt::Key>(upper.unicode()), QString(c));
}

}  // namespace

class TestGuiStress : public QObject {
    Q_OBJECT

private slots:
    void init();
    void randomEvents();
    void untrustedTextStaysText_data();
    void untrustedTextStaysText();
};

void TestGuiStress::init() {
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

void TestGuiStress::randomEvents() {
    std::mt19937 random(20240612u);
    const auto chance = [&](int percentTimesTen) { return static_cast<int>(random() % 1000) < percentTimesTen; };
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

    QList<QWidget*> fields{Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Edit4, Form1->Edit5, Form1->Edit6,
                           Form1->Edit7, Form1->Edit8, Form1->Edit9, Form1->Edit10, Form1->Memo1, Form1->Memo2,
                           Form1->Memo3, Form1->Memo4, Form1->Memo5};
    const QString typable = QStringLiteral("0123456789000111222333444555666777888999 +-$xX0xabcdefABCDEFghz.,'<>&\"");
    const QString cyrillic = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
    const QList<Qt::Key> editKeys{Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home,
                                  Qt::Key_End, Qt::Key_Up, Qt::Key_Down, Qt::Key_Return, Qt::Key_Escape,
                                  Qt::Key_Shift, Qt::Key_Control, Qt::Key_F5, Qt::Key_Insert, Qt::Key_PageDown};
    const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> shortcuts{
        {Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_Y, Qt::ControlModifier},
        {Qt::Key_X, Qt::ControlModifier}, {Qt::Key_C, Qt::ControlModifier}, {Qt::Key_V, Qt::ControlModifier},
        {Qt::Key_Left, Qt::ShiftModifier}, {Qt::Key_Home, Qt::ShiftModifier}, {Qt::Key_Tab, Qt::NoModifier},
        {Qt::Key_Backtab, Qt::ShiftModifier}};

    BoxCloser closer;
    int calculations = 0, prints = 0, longPastes = 0;
    constexpr int kEvents = 10000;
    for (int event = 0; event < kEvents; ++event) {
        const int roll = pick(1000);
        if (roll < 120) {
            QTest::mouseClick(fields[pick(static_cast<int>(fields.size()))], Qt::LeftButton);
        } else if (roll < 600) {
            Type(typable[pick(static_cast<int>(typable.size()))]);
        } else if (roll < 680) {
            Type(cyrillic[pick(static_cast<int>(cyrillic.size()))]);
        } else if (roll < 800) {
            Key(editKeys[pick(static_cast<int>(editKeys.size()))]);
        } else if (roll < 860) {
            const auto& [key, modifiers] = shortcuts[pick(static_cast<int>(shortcuts.size()))];
            Key(key, QString(), modifiers);
        } else if (roll < 890) {
            // A paste: mostly short, sometimes a whole paragraph or a very long text.
            QString text;
            if (chance(35)) {
                ++longPastes;
                text = QString(QStringLiteral("9Ж ")).repeated(5000 + pick(15000));
            } else {
                const int length = 1 + pick(40);
                for (int i = 0; i < length; ++i) {
                    text += chance(300) ? cyrillic[pick(static_cast<int>(cyrillic.size()))]
                                        : typable[pick(static_cast<int>(typable.size()))];
                }
                if (chance(100)) text += QChar(0);
                if (chance(100)) text += QStringLiteral("\n\t\u202e\U0001F600");
            }
            QApplication::clipboard()->setText(text);
            Key(Qt::Key_V, QString(), Qt::ControlModifier);
        } else if (roll < 990) {
            ++calculations;
            QTest::mouseClick(Form1->Button1, Qt::LeftButton);
            CheckCalculation(Unit10::Reckoning);
            if (QTest::currentTestFailed()) {
                qWarning("after event %d", event);
                return;
            }
        } else {
            ++prints;
            const qsizetype boxes = closer.seen.size();
            QTest::mouseClick(Form1->Button2, Qt::LeftButton);
            QCOMPARE(closer.seen.size(), boxes + 1);
            QCOMPARE(closer.seen.last().text, kNoPrinter);
        }
        // A long text left in a field slows every later key there; clear it now
        // and then, as a user would.
        if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()); edit && edit->text().size() > 1000 && chance(500)) {
            Key(Qt::Key_A, QString(), Qt::ControlModifier);
            Key(Qt::Key_Delete);
        }
        QVERIFY2(!QApplication::activeModalWidget(), "an error box stayed open");
    }

    // Every box: plain text, the application's title, one of the two messages.
    for (const BoxCloser::Seen& s : closer.seen) {
        QCOMPARE(s.labelFormat, Qt::PlainText);
        QCOMPARE(s.title, Application->Title());
        QVERIFY2(s.text == kNoPrinter || s.text.endsWith(QStringLiteral("' is not a valid integer value.")),
                 qPrintable(s.text.left(200)));
    }
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Vurizazo duvo"));
    qInfo("%d events: %d calculations, %d prints, %d long pastes, %lld error boxes", kEvents, calculations, prints,
          longPastes, static_cast<long long>(closer.seen.size()));
    QVERIFY(calculations > 500 && prints > 20 && longPastes > 3);
}

void TestGuiStress::untrustedTextStaysText_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("bold") << QStringLiteral("<b>12</b>");
    QTest::newRow("image") << QStringLiteral("<img src=\"file:///etc/hostname\">");
    QTest::newRow("link") << QStringLiteral("<a href=\"https://example.org\">1</a>");
    QTest::newRow("entity") << QStringLiteral("&lt;1&gt;&amp;");
    QTest::newRow("html document") << QStringLiteral("<html><body><h1>7</h1></body></html>");
    QTest::newRow("right-to-left override") << QStringLiteral("\u202e12");
    // The whole text reaches the box, also past a NUL character.
    QTest::newRow("NUL inside") << QStringLiteral("1") + QChar(0) + QStringLiteral("<i>2</i>");
}

// A typed text shows as typed: in the error box of a date field, in the name
// field, in a panel it is pasted into (also when the clipboard offers it as HTML);
// the window title stays the program's own.
void TestGuiStress::untrustedTextStaysText() {
    QFETCH(QString, text);
    BoxCloser closer;

    Form1->Edit2->clear();
    QTest::mouseClick(Form1->Edit2, Qt::LeftButton);
    auto* data = new QMimeData;
    data->setText(text);
    data->setHtml(text);
    QApplication::clipboard()->setMimeData(data);
    Key(Qt::Key_V, QString(), Qt::ControlModifier);
    QCOMPARE(Form1->Edit2->text(), text);
    // Two key releases, V and Control, each with its box.
    QCOMPARE(closer.seen.size(), 2);
    for (const BoxCloser::Seen& s : closer.seen) {
        QCOMPARE(s.text, QStringLiteral("'%1' is not a valid integer value.").arg(text));
        QCOMPARE(s.labelFormat, Qt::PlainText);
        QCOMPARE(s.title, Application->Title());
    }

    Form1->Edit1->clear();
    QTest::mouseClick(Form1->Edit1, Qt::LeftButton);
    Key(Qt::Key_V, QString(), Qt::ControlModifier);
    QCOMPARE(Form1->Edit1->text(), text);
    QCOMPARE(Unit10::NameText, text);

    Form1->Memo3->Lines.Clear();
    QTest::mouseClick(Form1->Memo3, Qt::LeftButton);
    Key(Qt::Key_V, QString(), Qt::ControlModifier);
    QCOMPARE(Form1->Memo3->toPlainText(), text);
    // No formatting came with it: one block of plain fragments in the panel's font.
    const QTextBlock block = Form1->Memo3->document()->firstBlock();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        QVERIFY(!format.isAnchor());
        QVERIFY(!format.isImageFormat());
        QVERIFY(format.fontWeight() <= QFont::Normal);
    }
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Vurizazo duvo"));
}

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    Application->Initialize();
    Unit10::ResetState();
    Application->CreateForm(Form1);
    Form1->show();
    Form1->activateWindow();
    TestGuiStress test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_stress.moc"
