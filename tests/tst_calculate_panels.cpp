// The calculate command on the real window: a date typed into the three date
// fields, then "РАСЧЁТ" (Form1->Button1Click). Afterwards each of the five reading
// panels holds exactly the one entry its catalogue gives for that date, or
// nothing, whatever it held before.

#include <QtTest>

#include <array>
#include <optional>

#include "catalogues/hall_catalogue.h"
#include "catalogues/hall_pair_catalogue.h"
#include "catalogues/quarter_catalogue.h"
#include "catalogues/quarter_day_catalogue.h"
#include "catalogues/year_catalogue.h"
#include "ui/unit10.h"

namespace {

// The one entry of a catalogue whose displayed text opens with the heading;
// nothing when no entry or more than one does.
template <class Table>
std::optional<QString> EntryOpeningWith(Table table, const QString& heading) {
    QStringList found;
    for (const auto& entry : table) {
        const std::string text = DisplayedText(entry);
        const QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        if (shown.startsWith(heading)) found << shown;
    }
    if (found.size() != 1) return std::nullopt;
    return found.front();
}

// What panel Memo1..Memo5 must hold: nothing for an empty heading, else the entry
// with that heading.
std::optional<QString> Expected(int panel, const QString& heading) {
    if (heading.isEmpty()) return QString();
    switch (panel) {
    case 1: return EntryOpeningWith(YearCatalogue(), heading);
    case 2: return EntryOpeningWith(HallPairCatalogue(), heading);
    case 3: return EntryOpeningWith(QuarterCatalogue(), heading);
    case 4: return EntryOpeningWith(HallCatalogue(), heading);
    case 5: return EntryOpeningWith(QuarterDayCatalogue(), heading);
    }
    return std::nullopt;
}

TMemo* Panel(int n) {
    TMemo* const panels[] = {Form1->Memo1, Form1->Memo2, Form1->Memo3, Form1->Memo4, Form1->Memo5};
    return panels[n - 1];
}

// Types into a date field the way a user does, key by key.
void Type(TEdit* field, int number) {
    field->clear();
    field->setFocus();
    QTest::keyClicks(field, QString::number(number));
}

}  // namespace

class TestCalculatePanels : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void nothingTypedLeavesEveryPanelEmpty();
    void fillsThePanels_data();
    void fillsThePanels();
};

void TestCalculatePanels::initTestCase() {
    QVERIFY(Form1);
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

// A fresh window shows one line of spaces in Memo2; with no date ever typed the
// reckoning finds no year of the circle, no month and no day, so the command
// leaves all five panels empty. The same after a real calculation filled them.
void TestCalculatePanels::nothingTypedLeavesEveryPanelEmpty() {
    Form1->Button1Click(Form1->Button1);
    for (int n = 1; n <= 5; ++n) QVERIFY2(Panel(n)->Text().isEmpty(), qPrintable(QStringLiteral("Memo%1").arg(n)));

    Type(Form1->Edit2, 15);
    Type(Form1->Edit3, 6);
    Type(Form1->Edit4, 1980);
    Form1->Button1Click(Form1->Button1);
    for (int n = 1; n <= 5; ++n) QVERIFY2(!Panel(n)->Text().isEmpty(), qPrintable(QStringLiteral("Memo%1").arg(n)));

    Unit10::ResetState();
    Form1->Edit2->clear();
    Form1->Edit3->clear();
    Form1->Edit4->clear();
    Form1->Button1Click(Form1->Button1);
    for (int n = 1; n <= 5; ++n) QVERIFY2(Panel(n)->Text().isEmpty(), qPrintable(QStringLiteral("Memo%1").arg(n)));
}

void TestCalculatePanels::fillsThePanels_data() {
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("memo1");
    QTest::addColumn<QString>("memo2");
    QTest::addColumn<QString>("memo3");
    QTest::addColumn<QString>("memo4");
    QTest::addColumn<QString>("memo5");

    // Year 112 of the circle, month 7 day 24 (third quarter, day 4), hall 13.
    QTest::newRow("15 Jun 1980") << 15 << 6 << 1980 << " 112. Звездный Храм - " << " Чертоги Финиста и Коня. "
                                 << " Вэйлетъ, III четверть (21-30): " << " Чертог Финиста (Бог - Покровитель ВЫШЕНЬ): "
                                 << " 4 день - ";
    // Day 41 of month 1: the month-quarter reading of the 41st day, no quarter-day reading.
    QTest::newRow("2 Nov 1965, day 41") << 2 << 11 << 1965 << " 98. Жрец Солнца - " << " Чертоги Щуки и Лебедя. "
                                        << " Рамхатъ, 41 день: " << " Чертог Щуки (Бог - Покровитель РОЖАНА): " << "";
    // Day 42 of month 9: neither the month-quarter nor the quarter-day reading.
    QTest::newRow("22 Sep 1999, day 42") << 22 << 9 << 1999 << " 132. Огненный Мир - " << " Чертоги Девы и Вепря "
                                         << "" << " Чертог Девы (Бог - Покровитель ДЖИВА): " << "";
    // The edges of the 144-year circle.
    QTest::newRow("22 Sep 1868, first year") << 22 << 9 << 1868 << " 1. Земной Путь - " << " Чертоги Девы и Вепря "
                                             << " Тайлетъ, 41 день: " << " Чертог Девы (Бог - Покровитель ДЖИВА): " << "";
    QTest::newRow("21 Sep 2012, last year") << 21 << 9 << 2012 << " 144. Священный Храм Бога - " << " Чертоги Девы и Вепря "
                                            << " Рамхатъ, I четверть (1-10): " << " Чертог Вепря (Бог - Покровитель РАМХАТ): "
                                            << " 2 день - ";
    QTest::newRow("21 Sep 1868, before the circle") << 21 << 9 << 1868 << "" << " Чертоги Девы и Вепря "
                                                    << " Тайлетъ, IV четверть (31-40): "
                                                    << " Чертог Девы (Бог - Покровитель ДЖИВА): " << " 10 день - ";
    QTest::newRow("22 Sep 2012, after the circle") << 22 << 9 << 2012 << "" << " Чертоги Девы и Вепря "
                                                   << " Тайлетъ, 41 день: " << " Чертог Девы (Бог - Покровитель ДЖИВА): " << "";
    // Back to a date that fills every panel, after dates that left some empty.
    QTest::newRow("3 Nov 1965, month 2 day 1") << 3 << 11 << 1965 << " 98. Жрец Солнца - " << " Чертоги Щуки и Лебедя. "
                                               << " Айлетъ, I четверть (1-10): " << " Чертог Щуки (Бог - Покровитель РОЖАНА): "
                                               << " 1 день - ";
}

// Rows run one after another on the same window, so every calculation starts
// from the panels the previous one filled.
void TestCalculatePanels::fillsThePanels() {
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(QString, memo1);
    QFETCH(QString, memo2);
    QFETCH(QString, memo3);
    QFETCH(QString, memo4);
    QFETCH(QString, memo5);
    const std::array<QString, 5> headings{memo1, memo2, memo3, memo4, memo5};

    Unit10::ResetState();
    Type(Form1->Edit2, day);
    Type(Form1->Edit3, month);
    Type(Form1->Edit4, year);
    QCOMPARE(Unit10::Reckoning.BirthDay, day);
    QCOMPARE(Unit10::Reckoning.BirthMonth, month);
    QCOMPARE(Unit10::Reckoning.BirthYear, year);

    Form1->Button1Click(Form1->Button1);
    for (int n = 1; n <= 5; ++n) {
        const std::optional<QString> expected = Expected(n, headings[std::size_t(n - 1)]);
        QVERIFY2(expected, qPrintable("no single entry opens with \"" + headings[std::size_t(n - 1)] + "\""));
        const QString shown = Panel(n)->Text();
        QVERIFY2(shown == *expected, qPrintable(QStringLiteral("Memo%1 holds \"%2\"").arg(n).arg(shown.left(70))));
    }
}

int main(int argc, char* argv[]) {
    // As at start-up: empty state, the application object, the one window.
    Unit10::ResetState();
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    TestCalculatePanels test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_calculate_panels.moc"
