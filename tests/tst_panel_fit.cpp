// Every reading shows whole in its panel, from its first line. Each entry of the
// five catalogues goes through the calculate command (Form1->Button1Click) on a
// date that selects it; the laid-out text, lines and the document's margins
// together, must fit the panel's visible area, and the panel must show it from
// its first line. CTest runs this on the offscreen and xcb platforms, at scale
// factors 1 and 2; the figures of each run are printed at its end.
//
// The dates are found by running the catalogue routines themselves over every
// real date of the 144-year circle, so the test follows whatever the catalogues
// say and however long their entries grow.

#include <QtTest>

#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "catalogues/hall_catalogue.h"
#include "catalogues/hall_pair_catalogue.h"
#include "catalogues/quarter_catalogue.h"
#include "catalogues/quarter_day_catalogue.h"
#include "catalogues/year_catalogue.h"
#include "reckoning/reckoning.h"
#include "ui/unit10.h"

namespace {

constexpr int kPanels = 5;
const std::array<const char*, kPanels> kCatalogueNames{"year", "hall pair", "month quarter", "hall", "quarter day"};

TMemo* Panel(int n) {
    const std::array<TMemo*, kPanels> panels{Form1->Memo1, Form1->Memo2, Form1->Memo3, Form1->Memo4, Form1->Memo5};
    return panels[std::size_t(n - 1)];
}

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A panel that only collects what a routine appends.
class CollectingPanel : public ReadingPanel {
public:
    void SetSelText(std::string_view text) override { text_.append(text); }
    QString Text() const { return FromUtf8(text_); }

private:
    std::string text_;
};

struct Date {
    int day = 0;
    int month = 0;
    int year = 0;
};

// For each panel, the first real date on which the calculation puts each text
// there. The routines run in the calculate command's order on one record, since
// the hall reading uses the hall that the hall-pair routine finds.
std::array<std::map<QString, Date>, kPanels> DatesOfEveryReading() {
    std::array<std::map<QString, Date>, kPanels> found;
    for (int year = 1868; year <= 2012; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= QDate(year, month, 1).daysInMonth(); ++day) {
                TReckoning r;
                r.BirthDay = day;
                r.BirthMonth = month;
                r.BirthYear = year;
                ComputeReckoning(r);
                std::array<CollectingPanel, kPanels> panels;
                ShowYearTraits(panels[0], r);
                ShowHallPairTraits(panels[1], r);
                ShowQuarterTraits(panels[2], r);
                ShowHallTraits(panels[3], r);
                ShowQuarterDayTraits(panels[4], r);
                for (std::size_t p = 0; p < panels.size(); ++p) {
                    const QString text = panels[p].Text();
                    if (!text.isEmpty()) found[p].try_emplace(text, Date{day, month, year});
                }
            }
        }
    }
    return found;
}

// Every entry of a catalogue as the panel shows it.
template <class Table>
QStringList Displayed(Table table) {
    QStringList texts;
    for (const auto& entry : table) texts << FromUtf8(DisplayedText(entry));
    return texts;
}

std::array<QStringList, kPanels> EveryEntry() {
    return {Displayed(YearCatalogue()), Displayed(HallPairCatalogue()), Displayed(QuarterCatalogue()),
            Displayed(HallCatalogue()), Displayed(QuarterDayCatalogue())};
}

// How one panel fared over its catalogue.
struct Figures {
    int entries = 0;
    int overflowing = 0;
    double worst = 0;   // px the worst entry needs beyond the visible height; <= 0 when all fit
    int worstEntry = 0;
};

}  // namespace

class TestPanelFit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyEntryShowsWhole_data();
    void everyEntryShowsWhole();
    void aTextThatDoesNotFitStartsAtTheTop_data();
    void aTextThatDoesNotFitStartsAtTheTop();
    void captionsFitTheirLabels_data();
    void captionsFitTheirLabels();

private:
    std::array<Figures, kPanels> figures_;
};

void TestPanelFit::initTestCase() {
    QVERIFY(Form1);
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    qInfo("platform %s, scale %g", qPrintable(QGuiApplication::platformName()), Form1->devicePixelRatioF());
}

void TestPanelFit::cleanupTestCase() {
    for (int n = 1; n <= kPanels; ++n) {
        const Figures& f = figures_[std::size_t(n - 1)];
        if (f.entries == 0) continue;
        qInfo("Memo%d (%s, %d entries, %d px visible): %d overflow; %s %.1f px (entry %d)", n,
              kCatalogueNames[std::size_t(n - 1)], f.entries, Panel(n)->viewport()->height(), f.overflowing,
              f.worst > 0 ? "worst overflow" : "least room to spare", std::abs(f.worst), f.worstEntry);
    }
}

void TestPanelFit::everyEntryShowsWhole_data() {
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");

    const auto dates = DatesOfEveryReading();
    const auto entries = EveryEntry();
    for (int p = 0; p < kPanels; ++p) {
        for (qsizetype i = 0; i < entries[std::size_t(p)].size(); ++i) {
            const QString& text = entries[std::size_t(p)][i];
            const auto date = dates[std::size_t(p)].find(text);
            // An entry no real date selects still gets its row, which fails.
            const Date d = date == dates[std::size_t(p)].end() ? Date{} : date->second;
            QTest::addRow("Memo%d %s entry %lld", p + 1, kCatalogueNames[std::size_t(p)], static_cast<long long>(i + 1))
                << p + 1 << int(i + 1) << text << d.day << d.month << d.year;
        }
    }
}

// The panel's whole document, margins included, fits the visible area, so the
// panel has nothing to scroll and shows the entry from its first line; the caret
// stays behind the text, where a further insertion would go.
void TestPanelFit::everyEntryShowsWhole() {
    QFETCH(int, panel);
    QFETCH(int, entry);
    QFETCH(QString, text);
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, year);
    QVERIFY2(day != 0, "no real date selects this entry");

    Unit10::ResetState();
    Unit10::Reckoning.BirthDay = day;
    Unit10::Reckoning.BirthMonth = month;
    Unit10::Reckoning.BirthYear = year;
    Form1->Button1Click(Form1->Button1);
    QCoreApplication::processEvents();

    TMemo* memo = Panel(panel);
    QCOMPARE(memo->Text(), text);

    const QTextDocument* document = memo->document();
    const double needed = document->size().height();
    const int visible = memo->viewport()->height();
    Figures& f = figures_[std::size_t(panel - 1)];
    ++f.entries;
    if (needed > visible) ++f.overflowing;
    if (f.entries == 1 || needed - visible > f.worst) {
        f.worst = needed - visible;
        f.worstEntry = entry;
    }
    QVERIFY2(needed <= visible, qPrintable(QStringLiteral("%1 px needed (%2 lines), %3 px visible")
                                               .arg(needed)
                                               .arg(document->firstBlock().layout()->lineCount())
                                               .arg(visible)));

    QCOMPARE(memo->verticalScrollBar()->value(), 0);
    QVERIFY(memo->cursorRect(QTextCursor(memo->document())).top() >= 0);
    QCOMPARE(memo->textCursor().position(), text.size());
}

void TestPanelFit::aTextThatDoesNotFitStartsAtTheTop_data() {
    QTest::addColumn<bool>("typedFirst");
    QTest::addRow("a long text inserted into an empty panel") << false;
    QTest::addRow("a calculation after the user's typing scrolled the panel") << true;
}

// Memo5 shows two lines. A text of many more lines, whether a user typed it or
// an insertion put it there, must not leave the panel showing its end: after the
// calculate command and after any insertion at the caret the panel shows the
// first line, while the caret stays behind the inserted text, so a second
// insertion still appends.
void TestPanelFit::aTextThatDoesNotFitStartsAtTheTop() {
    QFETCH(bool, typedFirst);
    TMemo* memo = Form1->Memo5;
    // Typed too, so Latin letters, which Qt Test's key events carry; a line
    // break now and then, typed as Enter or inserted.
    QString words;
    for (int i = 1; i <= 60; ++i) words += i % 20 == 0 ? QStringLiteral("\n") : QStringLiteral(" word");

    if (typedFirst) {
        memo->Lines.Clear();
        memo->setFocus();
        const QStringList lines = words.split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClicks(memo, lines[i]);
        }
        QVERIFY2(memo->verticalScrollBar()->value() > 0, "typing did not scroll the panel to its caret");

        // 15 June 1980 gives a reading of the quarter's fourth day.
        Unit10::ResetState();
        Unit10::Reckoning.BirthDay = 15;
        Unit10::Reckoning.BirthMonth = 6;
        Unit10::Reckoning.BirthYear = 1980;
        Form1->Button1Click(Form1->Button1);
        QVERIFY(memo->Text().startsWith(QStringLiteral(" 4 день - ")));
        memo->SetSelText(words);   // more than the panel holds, after the reading
    } else {
        memo->Lines.Clear();
        memo->SetSelText(words);
    }
    QCoreApplication::processEvents();
    const QString first = memo->Text();
    QVERIFY(memo->document()->blockCount() > 2);
    for (QTextBlock block = memo->document()->firstBlock(); block.isValid(); block = block.next()) {
        QCOMPARE(block.blockFormat().lineHeight(), double(TMemo::kLineHeight));
        QCOMPARE(block.blockFormat().lineHeightType(), int(QTextBlockFormat::FixedHeight));
    }
    QVERIFY(memo->document()->size().height() > memo->viewport()->height());
    QCOMPARE(memo->verticalScrollBar()->value(), 0);
    QCOMPARE(memo->textCursor().position(), first.size());

    memo->SetSelText(QStringLiteral(" end"));
    QCoreApplication::processEvents();
    QCOMPARE(memo->Text(), first + QStringLiteral(" end"));
    QCOMPARE(memo->verticalScrollBar()->value(), 0);
    QCOMPARE(memo->textCursor().position(), memo->Text().size());
    memo->Lines.Clear();
}

void TestPanelFit::captionsFitTheirLabels_data() {
    QTest::addColumn<QString>("name");
    // The widest caption in the window font and the widest heading.
    QTest::addRow("caption Label2") << QStringLiteral("Label2");
    QTest::addRow("heading Label14") << QStringLiteral("Label14");
}

// The caption is drawn whole inside its label, and the label runs into no other
// control of the window.
void TestPanelFit::captionsFitTheirLabels() {
    QFETCH(QString, name);
    auto* label = Form1->findChild<QLabel*>(name);
    QVERIFY(label);
    const double advance = QFontMetricsF(label->font()).horizontalAdvance(label->text());
    QVERIFY2(advance <= label->contentsRect().width(),
             qPrintable(QStringLiteral("%1 px of caption, %2 px of label").arg(advance).arg(label->width())));
    QVERIFY(Form1->rect().contains(label->geometry()));
    for (QWidget* other : Form1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other == label) continue;
        QVERIFY2(!label->geometry().intersects(other->geometry()), qPrintable(other->objectName()));
    }
}

int main(int argc, char* argv[]) {
    // As at start-up: empty state, the application object, the one window.
    Unit10::ResetState();
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    TestPanelFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_panel_fit.moc"
