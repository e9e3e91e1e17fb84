// Tests of the five reading catalogues and their routines, with no window: the
// panel is a plain string. What every entry shows (its heading, its characters,
// its length counted in characters, its spelling) and which entry each routine
// picks for which values of the record.

#include <QtTest>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <array>
#include <climits>
#include <map>
#include <set>
#include <vector>

#include "catalogues/hall_catalogue.h"
#include "catalogues/hall_pair_catalogue.h"
#include "catalogues/quarter_catalogue.h"
#include "catalogues/quarter_day_catalogue.h"
#include "catalogues/year_catalogue.h"
#include "reckoning/reckoning.h"

namespace {

// A reading panel that is a plain string with its caret at the end. Nothing else
// moves the caret, so successive insertions run on from one another, as they do
// in the window's panel after it has been cleared.
class StringPanel : public ReadingPanel {
public:
    explicit StringPanel(std::string initial = {}) : text(std::move(initial)) {}
    void SetSelText(std::string_view inserted) override { text.append(inserted); }
    std::string text;
};

QString Utf8(std::string_view bytes) { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// Lengths count characters (code points), never bytes.
qsizetype Chars(const QString& s) { return s.toUcs4().size(); }

QString CodePoints(const QString& s) {
    QStringList out;
    for (char32_t c : s.toUcs4()) out << QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QChar('0')).toUpper();
    return out.join(' ');
}

// Empty when equal; otherwise where the texts first differ, with the code points around
// that place, so that a Latin letter standing in for a Cyrillic one shows.
QString Difference(const QString& actual, const QString& expected) {
    if (actual == expected) return {};
    const std::u32string a = actual.toStdU32String();
    const std::u32string e = expected.toStdU32String();
    std::size_t at = 0;
    while (at < a.size() && at < e.size() && a[at] == e[at]) ++at;
    auto around = [at](const std::u32string& s) {
        const std::size_t from = at < 8 ? 0 : at - 8;
        const QString part = QString::fromStdU32String(s.substr(from, 24));
        return QStringLiteral("\"%1\" [%2]").arg(part, CodePoints(part));
    };
    return QStringLiteral("texts differ at character %1 (lengths %2 and %3)\n   actual:   %4\n   expected: %5")
        .arg(at)
        .arg(a.size())
        .arg(e.size())
        .arg(around(a), around(e));
}

#define COMPARE_TEXT(actual, expected)                               \
    do {                                                             \
        const QString difference_ = Difference((actual), (expected)); \
        QVERIFY2(difference_.isEmpty(), qPrintable(difference_));    \
    } while (false)

bool IsRussianLetter(char32_t c) { return (c >= U'А' && c <= U'я') || c == U'Ё' || c == U'ё'; }
bool IsRussianCapital(char32_t c) { return (c >= U'А' && c <= U'Я') || c == U'Ё'; }
bool IsRussianSmall(char32_t c) { return (c >= U'а' && c <= U'я') || c == U'ё'; }

// ---------------------------------------------------------------------------
// The lists every heading is built from, typed in here independently of the
// program's tables.

constexpr std::array<const char*, 144> kYearTitles{
    "Земной Путь", "Черный Жрец", "Звездная Дева", "Звездный Мир",
    "Огненный Свиток", "Огненный Феникс", "Желтый Лис", "Желтый Дракон",
    "Зеленый Змей", "Лесной Орел", "Небесный Дельфин", "Небесный Конь",
    "Морской Пес", "Морской Тур", "Лунный Дом", "Лунный Храм",
    "Странник Божий (Белый Путь)", "Белый Жрец", "Черная Жрица", "Земной Мир",
    "Красный Свиток", "Звездный Феникс", "Огненный Лис", "Огненный Дракон",
    "Золотой Змей", "Золотой Орел", "Зеленый Дельфин", "Лесной Конь",
    "Песец (Небесный Пес)", "Небесный Тур", "Морской Дом", "Храм Бога Морей (Храм Ния)",
    "Лунный Странник", "Лунный Жрец", "Белая Дева", "Явь Божия (Белый Мир)",
    "Черный Свиток", "Черный Феникс", "Звездный Лис", "Красный Дракон",
    "Огненный Змей", "Огненный Орел", "Золотой Дельфин", "Златый Конь",
    "Лесной Пес (Год Волка)", "Лесной Тур", "Небесный Дом", "Небесный Храм",
    "Водный Путь", "Жрец Моря", "Жрица Луны", "Лунный Мир",
    "Белый Свиток (Харатья)", "Белый Феникс", "Земной Лис (Черная Навь)", "Черный Дракон",
    "Звездный Змей", "Звездный Орел", "Огненный Дельфин", "Огненный Конь",
    "Желтый Пес", "Золотой Тур", "Лесной Дом", "Год Спирали (Храм в Лесу)",
    "Сварожий Путь (Свага)", "Жрец Неба", "Морской Жрицы", "Морской Мир",
    "Лунный Свиток", "Лунный Феникс", "Белый Лис", "Белый Дракон",
    "Черный Змей", "Черный Орел", "Звездный Дельфин", "Звездный Конь",
    "Огненный Пес", "Огненный Тур", "Солнечный Дом", "Храм Солнца",
    "Лесной Странник (Путь через лес)", "Год Друида (Жреца Леса)", "Небесная Дева", "Небесная Явь",
    "Синий Свиток", "Морской Феникс", "Лунная Навь (Лунный Лис)", "Лунный Дракон",
    "Белый Змей", "Белый Орел", "Черный Дельфин", "Черный Конь",
    "Звездный Пес", "Звездный Тур (Зимун)", "Огненный Дом", "Храм Инглии (Храм Первичного Огня)",
    "Солнечный Странник", "Жрец Солнца", "Друидесса (Жрица Леса)", "Лесной Мир",
    "Небесный Свиток", "Феникс Небесный", "Морской Лис", "Морской Дракон",
    "Лунный Змей", "Лунный Орел", "Белый Дельфин", "Белый Конь",
    "Черный Пес", "Черный Тур", "Звездный Дом", "Звездный Храм",
    "Огненный Странник (Путь Огня)", "Огненный Жрец", "Солнечная Жрица (Дева)", "Солнечный Мир",
    "Зеленый Свиток", "Феникс Леса", "Небесная Навь", "Небесный Дракон",
    "Морской Змей", "Морской Орел", "Лунный Дельфин", "Лунный Конь",
    "Белый Пес", "Белый Тур", "Земной Дом", "Земной Храм",
    "Звездный Путь", "Звездный Жрец", "Жрица Огня", "Огненный Мир",
    "Золотой Свиток", "Солнечный Феникс", "Лесной Лис", "Лесной Дракон",
    "Небесный Змей", "Небесный Орел", "Морской Дельфин", "Морской Конь",
    "Лунный Пес", "Лунный Тур", "Божий Дом (Хоромы Богов)", "Священный Храм Бога",
};

constexpr std::array<const char*, 16> kHalls{
    "Девы", "Вепря", "Щуки", "Лебедя", "Змия", "Ворона", "Медведя", "Бусла",
    "Волка", "Лисы", "Тура", "Лося", "Финиста", "Коня", "Орла", "Раса",
};

constexpr std::array<const char*, 16> kPatrons{
    "ДЖИВА", "РАМХАТ", "РОЖАНА", "МАКОШЬ", "СЕМАРГЛ", "ВАРУНА", "СВАРОГ", "РОД",
    "ВЕЛЕС", "МАРЕНА", "КРЫШЕНЬ", "ЛАДА", "ВЫШЕНЬ", "КУПАЛА", "ПЕРУН", "ТАРХ ДАЖДЬБОГ",
};

constexpr std::array<const char*, 9> kMonths{
    "Рамхатъ", "Айлетъ", "Бейлетъ", "Гэйлетъ", "Дайлетъ", "Элетъ", "Вэйлетъ", "Хейлетъ", "Тайлетъ",
};

// The Roman numerals are the Latin capitals I and V.
constexpr std::array<const char*, 5> kQuarterLabels{
    "I четверть (1-10)", "II четверть (11-20)", "III четверть (21-30)", "IV четверть (31-40)", "41 день",
};

enum Catalogue { Year, HallPair, Quarter, Hall, QuarterDay };

constexpr std::array<const char*, 5> kCatalogueNames{"year", "hall pair", "month-quarter", "hall", "quarter day"};

int CatalogueSize(int catalogue) {
    static constexpr std::array<int, 5> sizes{144, 8, 45, 16, 10};
    return sizes[catalogue];
}

// The heading entry n (1-based, in table order) must open with, leading space and
// the space after the heading's punctuation included.
QString ExpectedHeading(int catalogue, int n) {
    switch (catalogue) {
    case Year: return QStringLiteral(" %1. %2 - ").arg(n).arg(Utf8(kYearTitles[n - 1]));
    case HallPair:
        // The first pair's title is the subject of its sentence: no full stop.
        return QStringLiteral(" Чертоги %1 и %2%3")
            .arg(Utf8(kHalls[2 * n - 2]), Utf8(kHalls[2 * n - 1]), n == 1 ? QStringLiteral(" ") : QStringLiteral(". "));
    case Quarter:
        return QStringLiteral(" %1, %2: ").arg(Utf8(kMonths[(n - 1) / 5]), Utf8(kQuarterLabels[(n - 1) % 5]));
    case Hall:
        return QStringLiteral(" Чертог %1 (Бог - Покровитель %2): ").arg(Utf8(kHalls[n - 1]), Utf8(kPatrons[n - 1]));
    case QuarterDay: return QStringLiteral(" %1 день - ").arg(n);
    }
    return {};
}

// The displayed text of entry n (1-based, in table order) as the program's table
// builds it.
std::string EntryBytes(int catalogue, int n) {
    const auto i = static_cast<std::size_t>(n - 1);
    switch (catalogue) {
    case Year: return DisplayedText(YearCatalogue()[i]);
    case HallPair: return DisplayedText(HallPairCatalogue()[i]);
    case Quarter: return DisplayedText(QuarterCatalogue()[i]);
    case Hall: return DisplayedText(HallCatalogue()[i]);
    case QuarterDay: return DisplayedText(QuarterDayCatalogue()[i]);
    }
    return {};
}

QString EntryText(int catalogue, int n) { return Utf8(EntryBytes(catalogue, n)); }

QString Prose(int catalogue, int n) { return EntryText(catalogue, n).mid(ExpectedHeading(catalogue, n).size()); }

// Runs one routine on the panel, as the calculate command would.
void Run(int catalogue, ReadingPanel& panel, TReckoning& r) {
    switch (catalogue) {
    case Year: ShowYearTraits(panel, r); break;
    case HallPair: ShowHallPairTraits(panel, r); break;
    case Quarter: ShowQuarterTraits(panel, r); break;
    case Hall: ShowHallTraits(panel, r); break;
    case QuarterDay: ShowQuarterDayTraits(panel, r); break;
    }
}

QString Shown(int catalogue, TReckoning r) {
    StringPanel panel;
    Run(catalogue, panel, r);
    return Utf8(panel.text);
}

// ---------------------------------------------------------------------------
// Records written as "Field=value Field=value"; min and max stand for the int32
// extremes.

const std::map<QString, std::int32_t TReckoning::*>& Fields() {
    static const std::map<QString, std::int32_t TReckoning::*> fields{
        {"BirthDay", &TReckoning::BirthDay},   {"BirthMonth", &TReckoning::BirthMonth},
        {"BirthYear", &TReckoning::BirthYear}, {"SmzhYear", &TReckoning::SmzhYear},
        {"CircleYear", &TReckoning::CircleYear}, {"CycleYear", &TReckoning::CycleYear},
        {"DayKey", &TReckoning::DayKey},       {"SlavMonth", &TReckoning::SlavMonth},
        {"SlavDay", &TReckoning::SlavDay},     {"Quarter", &TReckoning::Quarter},
        {"QuarterDay", &TReckoning::QuarterDay}, {"Hall", &TReckoning::Hall},
    };
    return fields;
}

TReckoning Record(const QString& fields) {
    TReckoning r;
    for (const QString& pair : fields.split(' ', Qt::SkipEmptyParts)) {
        const QStringList kv = pair.split('=');
        const auto it = Fields().find(kv.value(0));
        if (kv.size() != 2 || it == Fields().end()) qFatal("bad field in test row: %s", qPrintable(pair));
        const QString& v = kv[1];
        r.*(it->second) = v == "min" ? INT32_MIN : v == "max" ? INT32_MAX : v.toInt();
    }
    return r;
}

bool SameRecord(const TReckoning& a, const TReckoning& b) {
    for (const auto& [name, field] : Fields()) {
        if (a.*field != b.*field) return false;
    }
    return a.BeforeNewYear == b.BeforeNewYear;
}

}  // namespace

class TestCatalogues : public QObject {
    Q_OBJECT

private slots:
    void tablesHoldTheirEntriesInOrder();
    void entryStructure_data();
    void entryStructure();
    void statedLengths_data();
    void statedLengths();
    void lengthRanges_data();
    void lengthRanges();
    void proseSpelling();

    void selection_data();
    void selection();
    void everyKeyShowsItsEntry();
    void neighbouringHalls();
    void twiceWithoutClearing_data();
    void twiceWithoutClearing();
    void readsOnlyItsOwnFields();
    void everyRealDateOfTheCircle();
};

void TestCatalogues::tablesHoldTheirEntriesInOrder() {
    QCOMPARE(YearCatalogue().size(), std::size_t(144));
    QCOMPARE(HallPairCatalogue().size(), std::size_t(8));
    QCOMPARE(QuarterCatalogue().size(), std::size_t(45));
    QCOMPARE(HallCatalogue().size(), std::size_t(16));
    QCOMPARE(QuarterDayCatalogue().size(), std::size_t(10));
    for (int n = 1; n <= 144; ++n) {
        const YearEntry& e = YearCatalogue()[std::size_t(n - 1)];
        QCOMPARE(e.number, n);
        COMPARE_TEXT(Utf8(e.title), Utf8(kYearTitles[std::size_t(n - 1)]));
    }
    for (int n = 1; n <= 8; ++n) QCOMPARE(HallPairCatalogue()[std::size_t(n - 1)].number, n);
    for (int n = 1; n <= 45; ++n) {
        const QuarterEntry& e = QuarterCatalogue()[std::size_t(n - 1)];
        QCOMPARE(e.slavMonth, (n - 1) / 5 + 1);
        QCOMPARE(static_cast<int>(e.selector), (n - 1) % 5);
    }
    for (int n = 1; n <= 16; ++n) {
        const HallEntry& e = HallCatalogue()[std::size_t(n - 1)];
        QCOMPARE(e.number, n);
        COMPARE_TEXT(Utf8(e.patron), Utf8(kPatrons[std::size_t(n - 1)]));
    }
    for (int n = 1; n <= 10; ++n) QCOMPARE(QuarterDayCatalogue()[std::size_t(n - 1)].number, n);

    // The lists above as the catalogues name them: titles of 9 to 34 characters,
    // 18 of them with a second name; nothing but Russian letters, spaces and
    // parentheses, and Latin I and V in the quarter labels.
    int withSecondName = 0;
    for (const char* title : kYearTitles) {
        const QString t = Utf8(title);
        QVERIFY2(Chars(t) >= 9 && Chars(t) <= 34, title);
        withSecondName += t.contains('(');
        for (char32_t c : t.toUcs4()) QVERIFY2(IsRussianLetter(c) || c == ' ' || c == '(' || c == ')', title);
    }
    QCOMPARE(withSecondName, 18);
    for (const char* label : kQuarterLabels) {
        const QString numeral = Utf8(label).section(' ', 0, 0);
        for (QChar c : numeral) QVERIFY(c.isDigit() || c.unicode() == 'I' || c.unicode() == 'V');
    }
}

void TestCatalogues::entryStructure_data() {
    QTest::addColumn<int>("catalogue");
    QTest::addColumn<int>("number");
    for (int c = Year; c <= QuarterDay; ++c) {
        for (int n = 1; n <= CatalogueSize(c); ++n) QTest::addRow("%s %d", kCatalogueNames[c], n) << c << n;
    }
}

// What every entry shows: exactly its heading, then one paragraph of prose made
// only of the characters its catalogue allows, closing with a full stop.
void TestCatalogues::entryStructure() {
    QFETCH(int, catalogue);
    QFETCH(int, number);
    const std::string bytes = EntryBytes(catalogue, number);
    const QString text = Utf8(bytes);
    QVERIFY2(text.toStdString() == bytes, "not valid UTF-8");
    const QString heading = ExpectedHeading(catalogue, number);
    COMPARE_TEXT(text.left(heading.size()), heading);

    const QString prose = text.mid(heading.size());
    const std::u32string p = prose.toStdU32String();
    QVERIFY2(p.size() > 20, "no prose");

    // Marks each catalogue allows besides Russian letters and the space.
    static const std::array<QString, 5> marks{
        QStringLiteral(",.:;-()\"0123456789"), QStringLiteral(",.:-()\""), QStringLiteral(",.:;-()%\"0123456789"),
        QStringLiteral(",.:-()\"0123456789"), QStringLiteral(",.-"),
    };
    QStringList bad;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        if (IsRussianLetter(c) || c == U' ' || (c < 0x80 && marks[catalogue].contains(QChar(char16_t(c))))) continue;
        bad << QStringLiteral("prose character %1 is U+%2").arg(i).arg(QString::number(uint(c), 16).toUpper().rightJustified(4, '0'));
    }
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));   // no line break, tab, control or foreign character

    // A sentence starts with a capital, except the first pair's, which began in
    // the title.
    if (catalogue == HallPair && number == 1) {
        QVERIFY2(IsRussianSmall(p[0]), "the first pair's prose runs on from its title");
    } else {
        QVERIFY2(IsRussianCapital(p[0]), "prose starts with a capital letter");
    }

    // Closing full stop; only the last quarter day keeps one space after it.
    const bool trailingSpace = catalogue == QuarterDay && number == 10;
    const QString ending = trailingSpace ? QStringLiteral(". ") : QStringLiteral(".");
    QVERIFY2(prose.endsWith(ending) && !prose.chopped(ending.size()).endsWith(' '),
             qPrintable("ends with \"" + prose.right(3) + "\""));

    // Typing slips: no double space, no space before a mark or inside parentheses,
    // a space after every comma, semicolon, colon and full stop (a stop that
    // shortens a word may have a comma after it, a closing quote may follow one).
    static const QRegularExpression slip(QStringLiteral("  | [,.:;)]|\\( |[,;:][^ ]|\\.[^ ,\"]"));
    const QRegularExpressionMatch m = slip.match(prose);
    QVERIFY2(!m.hasMatch(), qPrintable("\"" + prose.mid(std::max<qsizetype>(0, m.capturedStart() - 10), 25) + "\""));
    QCOMPARE(prose.count('('), prose.count(')'));

    // Straight double quotes come in pairs: an opening one before a word, a closing
    // one after it.
    const qsizetype quotes = prose.count('"');
    QVERIFY2(quotes % 2 == 0, "an unpaired quote");
    for (qsizetype at = prose.indexOf('"'), k = 0; at >= 0; at = prose.indexOf('"', at + 1), ++k) {
        const QChar before = at > 0 ? prose[at - 1] : QChar(' ');
        const QChar after = at + 1 < prose.size() ? prose[at + 1] : QChar(' ');
        if (k % 2 == 0) {
            QVERIFY2((before == ' ' || before == '(') && after.isLetter(), qPrintable(prose.mid(at - 10, 20)));
        } else {
            QVERIFY2(before.isLetter() && QStringLiteral(" ,.;:)").contains(after), qPrintable(prose.mid(at - 10, 20)));
        }
    }
    qsizetype numbers = 0;   // runs of digits
    for (qsizetype i = 0; i < prose.size(); ++i) numbers += prose[i].isDigit() && (i == 0 || !prose[i - 1].isDigit());
    const qsizetype stops = prose.count('.');

    switch (catalogue) {
    case HallPair:
        if (number == 8) {
            // Two sayings, both in the last sentence.
            QCOMPARE(quotes, 4);
            QVERIFY2(prose.indexOf('.', prose.indexOf('"')) == prose.size() - 1, "the sayings are in the last sentence");
        } else {
            QCOMPARE(quotes, 0);
        }
        QCOMPARE(numbers, 0);
        break;
    case Hall:
        // Entry 6 holds the digits of one number, entry 9 one quoted phrase.
        QCOMPARE(numbers, number == 6 ? 1 : 0);
        if (number == 6) QVERIFY(!prose.contains(QRegularExpression(QStringLiteral("(?<!\\d)0\\d"))));
        QCOMPARE(quotes, number == 9 ? 2 : 0);
        if (number == 9) {
            const qsizetype open = prose.indexOf('"');
            const QString phrase = prose.mid(open + 1, prose.indexOf('"', open + 1) - open - 1);
            QVERIFY2(!phrase.isEmpty() && !phrase.contains('.'), qPrintable(phrase));
        }
        break;
    case QuarterDay:
        // One sentence; entry 5 shortens one word with a full stop inside it.
        if (number == 5) {
            QCOMPARE(stops, 2);
            const qsizetype abbreviation = prose.indexOf('.');
            qsizetype next = abbreviation;
            while (next < prose.size() && !prose[next].isLetter()) ++next;
            QVERIFY2(next < prose.size() && prose[next].isLower(), "the sentence goes on after the shortened word");
        } else {
            QCOMPARE(stops, 1);
        }
        break;
    default: break;
    }
}

void TestCatalogues::statedLengths_data() {
    QTest::addColumn<int>("catalogue");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("characters");
    auto rows = [](int catalogue, std::initializer_list<int> lengths) {
        int n = 0;
        for (int length : lengths) {
            ++n;
            QTest::addRow("%s %d", kCatalogueNames[catalogue], n) << catalogue << n << length;
        }
    };
    rows(HallPair, {258, 232, 260, 254, 290, 282, 407, 534});
    rows(Hall, {111, 149, 128, 140, 179, 190, 178, 185, 177, 192, 226, 155, 225, 217, 101, 168});
    rows(QuarterDay, {106, 71, 67, 55, 91, 58, 56, 65, 66, 111});
    QTest::newRow("year 134, the shortest") << int(Year) << 134 << 219;
    QTest::newRow("year 98, the longest") << int(Year) << 98 << 954;
    QTest::newRow("month-quarter 5, the shortest") << int(Quarter) << 5 << 253;
    QTest::newRow("month-quarter 31, the longest") << int(Quarter) << 31 << 853;
}

// Lengths of whole displayed entries, leading space included, in characters.
void TestCatalogues::statedLengths() {
    QFETCH(int, catalogue);
    QFETCH(int, number);
    QFETCH(int, characters);
    const std::string bytes = EntryBytes(catalogue, number);
    QCOMPARE(Chars(Utf8(bytes)), qsizetype(characters));
    QVERIFY(bytes.size() > std::size_t(characters));   // Cyrillic takes two bytes in UTF-8
}

void TestCatalogues::lengthRanges_data() {
    QTest::addColumn<int>("catalogue");
    QTest::addColumn<int>("shortest");
    QTest::addColumn<int>("shortestEntry");
    QTest::addColumn<int>("longest");
    QTest::addColumn<int>("longestEntry");
    QTest::addColumn<int>("total");   // 0: none stated
    QTest::newRow("year") << int(Year) << 219 << 134 << 954 << 98 << 73855;
    QTest::newRow("month-quarter") << int(Quarter) << 253 << 5 << 853 << 31 << 0;
    QTest::newRow("hall pair") << int(HallPair) << 232 << 2 << 534 << 8 << 0;
    QTest::newRow("hall") << int(Hall) << 101 << 15 << 226 << 11 << 0;
    QTest::newRow("quarter day") << int(QuarterDay) << 55 << 4 << 111 << 10 << 0;
}

// Every entry within the range; the extremes reached by one entry each.
void TestCatalogues::lengthRanges() {
    QFETCH(int, catalogue);
    QFETCH(int, shortest);
    QFETCH(int, shortestEntry);
    QFETCH(int, longest);
    QFETCH(int, longestEntry);
    QFETCH(int, total);
    QStringList problems;
    qsizetype sum = 0;
    for (int n = 1; n <= CatalogueSize(catalogue); ++n) {
        const qsizetype length = Chars(EntryText(catalogue, n));
        sum += length;
        if (length < shortest || length > longest) problems << QStringLiteral("entry %1: %2 characters").arg(n).arg(length);
        if (length == shortest && n != shortestEntry) problems << QStringLiteral("entry %1 is as short as the shortest").arg(n);
        if (length == longest && n != longestEntry) problems << QStringLiteral("entry %1 is as long as the longest").arg(n);
    }
    if (Chars(EntryText(catalogue, shortestEntry)) != shortest) problems << "the shortest entry is not the stated length";
    if (Chars(EntryText(catalogue, longestEntry)) != longest) problems << "the longest entry is not the stated length";
    if (total && sum != total) problems << QStringLiteral("all entries together: %1 characters, not %2").arg(sum).arg(total);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

// Every word of every entry's prose is known to the Russian dictionary, or on the
// short reviewed list in tests/spelling-allowed.txt. The headings, which carry
// the names of years, months, halls and patrons, are checked against their lists
// above instead.
void TestCatalogues::proseSpelling() {
    QFile listFile(QStringLiteral(VURIZAZO_SOURCE_DIR "/tests/spelling-allowed.txt"));
    QVERIFY2(listFile.open(QIODevice::ReadOnly | QIODevice::Text), "tests/spelling-allowed.txt is missing");
    std::set<QString> allowed;
    for (const QString& line : QString::fromUtf8(listFile.readAll()).split('\n')) {
        const QString word = line.section('#', 0, 0).trimmed();
        if (!word.isEmpty()) allowed.insert(word);
    }

    const QString hunspell = QStandardPaths::findExecutable(QStringLiteral("hunspell"));
    QVERIFY2(!hunspell.isEmpty(), "hunspell is not installed (packages hunspell and hunspell-ru)");

    // A word that is in no dictionary goes first: it proves the checker ran with a
    // dictionary and did not just pass everything.
    const QString canary = QStringLiteral("Вурризазоовщ");
    QStringList lines{canary};
    std::vector<std::pair<QString, QString>> proseByEntry;
    for (int c = Year; c <= QuarterDay; ++c) {
        for (int n = 1; n <= CatalogueSize(c); ++n) {
            proseByEntry.emplace_back(QStringLiteral("%1 %2").arg(kCatalogueNames[c]).arg(n), Prose(c, n));
            lines << proseByEntry.back().second;
        }
    }

    QProcess process;
    process.start(hunspell, {"-d", "ru_RU", "-i", "UTF-8", "-l"});
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
    process.write((lines.join('\n') + '\n').toUtf8());
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(120000));
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             qPrintable(QString::fromUtf8(process.readAllStandardError())));

    std::set<QString> unknown;
    for (const QString& word : QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        unknown.insert(word.trimmed());
    }
    QVERIFY2(unknown.erase(canary) == 1, "hunspell did not flag a made-up word: is hunspell-ru installed?");

    QStringList problems;
    for (const QString& word : unknown) {
        if (allowed.count(word)) continue;
        const QRegularExpression whole(QStringLiteral("(?<!\\w)%1(?!\\w)").arg(QRegularExpression::escape(word)),
                                       QRegularExpression::UseUnicodePropertiesOption);
        QStringList where;
        for (const auto& [entry, prose] : proseByEntry) {
            if (prose.contains(whole)) where << entry;
        }
        problems << QStringLiteral("unknown word \"%1\" in %2").arg(word, where.join(", "));
    }
    for (const QString& word : allowed) {
        if (!unknown.count(word)) problems << QStringLiteral("\"%1\" is on the allowed list but no longer needed").arg(word);
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void TestCatalogues::selection_data() {
    QTest::addColumn<int>("catalogue");
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("entry");          // 0: nothing shown
    QTest::addColumn<QString>("opening");    // what the shown text opens with, when given
    QTest::addColumn<QString>("after");      // the record after the routine; empty: unchanged

    auto row = [](const char* name, int catalogue, const char* record, int entry, const char* opening = "",
                  const char* after = "") {
        QTest::newRow(name) << catalogue << QString(record) << entry << QString(opening) << QString(after);
    };
    // Year: exact equality with the year of the circle, no reduction, no clamping.
    row("year 1", Year, "CircleYear=1", 1, " 1. Земной Путь - ");
    row("year 144", Year, "CircleYear=144", 144, " 144. Священный Храм Бога - ");
    row("year 98", Year, "CircleYear=98", 98, " 98. Жрец Солнца - ");
    row("year 0", Year, "CircleYear=0", 0);
    row("year 145", Year, "CircleYear=145", 0);
    row("year -1", Year, "CircleYear=-1", 0);
    row("year 145 + 144 is not reduced", Year, "CircleYear=289", 0);
    row("year -143 is not reduced", Year, "CircleYear=-143", 0);
    row("year min", Year, "CircleYear=min", 0);
    row("year max", Year, "CircleYear=max", 0);

    // Hall pair: finds the hall first, then shows the pair of halls 2k-1 and 2k.
    row("month 9 day 17 is hall 16", HallPair, "SlavMonth=9 SlavDay=17", 8, " Чертоги Орла и Раса. ", "SlavMonth=9 SlavDay=17 Hall=16");
    row("month 9 day 18 is hall 1", HallPair, "SlavMonth=9 SlavDay=18", 1, " Чертоги Девы и Вепря ", "SlavMonth=9 SlavDay=18 Hall=1");
    row("month 1 day 21 is hall 2", HallPair, "SlavMonth=1 SlavDay=21", 1, " Чертоги Девы и Вепря н", "SlavMonth=1 SlavDay=21 Hall=2");
    row("month 1 day 22 is hall 3", HallPair, "SlavMonth=1 SlavDay=22", 2, " Чертоги Щуки и Лебедя. ", "SlavMonth=1 SlavDay=22 Hall=3");
    row("a hall left from before is found anew", HallPair, "SlavMonth=9 SlavDay=17 Hall=1", 8, "", "SlavMonth=9 SlavDay=17 Hall=16");
    row("no month yet: hall 0 shows nothing", HallPair, "Hall=0", 0);
    row("no month yet: the hall kept shows its pair", HallPair, "Hall=11", 6, " Чертоги Тура и Лося. ", "Hall=11");
    row("month 10 keeps the hall", HallPair, "SlavMonth=10 SlavDay=5 Hall=7", 4, "", "SlavMonth=10 SlavDay=5 Hall=7");
    row("hall 17", HallPair, "Hall=17", 0, "", "Hall=17");
    row("hall -1", HallPair, "Hall=-1", 0, "", "Hall=-1");
    row("hall min", HallPair, "Hall=min", 0, "", "Hall=min");

    // Month and quarter; the fourth quarter also by the day.
    row("month 1 quarter 1", Quarter, "SlavMonth=1 Quarter=1 SlavDay=1", 1, " Рамхатъ, I четверть (1-10): ");
    row("month 9 day 41", Quarter, "SlavMonth=9 Quarter=4 SlavDay=41", 45, " Тайлетъ, 41 день: ");
    row("month 5 day 40", Quarter, "SlavMonth=5 Quarter=4 SlavDay=40", 24, " Дайлетъ, IV четверть (31-40): ");
    row("month 5 day 41", Quarter, "SlavMonth=5 Quarter=4 SlavDay=41", 25, " Дайлетъ, 41 день: ");
    row("month 5 day 42", Quarter, "SlavMonth=5 Quarter=4 SlavDay=42", 0);
    row("month 2 day 41", Quarter, "SlavMonth=2 Quarter=4 SlavDay=41", 10, " Айлетъ, 41 день: ");
    row("month 9 day 42", Quarter, "SlavMonth=9 Quarter=4 SlavDay=42", 0);
    row("month 5 quarter 4 day max", Quarter, "SlavMonth=5 Quarter=4 SlavDay=max", 0);
    row("fourth quarter has no lower bound on the day", Quarter, "SlavMonth=5 Quarter=4 SlavDay=min", 24);
    row("first quarter whatever the day", Quarter, "SlavMonth=5 Quarter=1 SlavDay=41", 21, " Дайлетъ, I четверть (1-10): ");
    row("third quarter whatever the day", Quarter, "SlavMonth=7 Quarter=3 SlavDay=max", 33, " Вэйлетъ, III четверть (21-30): ");
    row("month 0", Quarter, "SlavMonth=0 Quarter=1 SlavDay=5", 0);
    row("month 10", Quarter, "SlavMonth=10 Quarter=1 SlavDay=5", 0);
    row("month 0 day 41", Quarter, "SlavMonth=0 Quarter=4 SlavDay=41", 0);
    row("month 10 day 41", Quarter, "SlavMonth=10 Quarter=4 SlavDay=41", 0);
    row("month -1", Quarter, "SlavMonth=-1 Quarter=2 SlavDay=15", 0);
    row("quarter 0", Quarter, "SlavMonth=5 Quarter=0 SlavDay=5", 0);
    row("quarter 5", Quarter, "SlavMonth=5 Quarter=5 SlavDay=41", 0);

    // Hall: reads the hall found before, finds none itself.
    row("hall 1", Hall, "Hall=1", 1, " Чертог Девы (Бог - Покровитель ДЖИВА): ");
    row("hall 16", Hall, "Hall=16", 16, " Чертог Раса (Бог - Покровитель ТАРХ ДАЖДЬБОГ): ");
    row("hall 0", Hall, "Hall=0", 0);
    row("hall 17", Hall, "Hall=17", 0);
    row("hall -1", Hall, "Hall=-1", 0);
    row("hall 9 while month and day point elsewhere", Hall, "Hall=9 SlavMonth=1 SlavDay=1", 9, " Чертог Волка (");
    row("hall 0 while month and day point to hall 2", Hall, "Hall=0 SlavMonth=1 SlavDay=1", 0);

    // Quarter day.
    row("quarter day 1", QuarterDay, "QuarterDay=1", 1, " 1 день - ");
    row("quarter day 10", QuarterDay, "QuarterDay=10", 10, " 10 день - ");
    row("quarter day 0", QuarterDay, "QuarterDay=0", 0);
    row("quarter day 11, the 41st day", QuarterDay, "QuarterDay=11 SlavDay=41", 0);
    row("quarter day 12, day 42", QuarterDay, "QuarterDay=12 SlavDay=42", 0);
    row("quarter day -1", QuarterDay, "QuarterDay=-1", 0);
    row("quarter day by itself, not by the day", QuarterDay, "QuarterDay=3 SlavDay=41", 3, " 3 день - ");
}

// Which entry a routine shows, on an empty panel and on one that already holds
// text: the routine adds to the panel and never clears it.
void TestCatalogues::selection() {
    QFETCH(int, catalogue);
    QFETCH(QString, record);
    QFETCH(int, entry);
    QFETCH(QString, opening);
    QFETCH(QString, after);

    const QString expected = entry ? EntryText(catalogue, entry) : QString();
    TReckoning r = Record(record);
    StringPanel empty;
    Run(catalogue, empty, r);
    COMPARE_TEXT(Utf8(empty.text), expected);
    if (!opening.isEmpty()) QVERIFY2(expected.startsWith(opening), qPrintable(expected.left(60)));
    QVERIFY(SameRecord(r, Record(after.isEmpty() ? record : after)));

    const std::string earlier = "Прежний текст.";
    TReckoning again = Record(record);
    StringPanel filled(earlier);
    Run(catalogue, filled, again);
    COMPARE_TEXT(Utf8(filled.text), Utf8(earlier) + expected);
}

// Every key each routine knows shows its own entry.
void TestCatalogues::everyKeyShowsItsEntry() {
    for (int n = 1; n <= 144; ++n) COMPARE_TEXT(Shown(Year, Record(QStringLiteral("CircleYear=%1").arg(n))), EntryText(Year, n));
    for (int hall = 1; hall <= 16; ++hall) {
        COMPARE_TEXT(Shown(HallPair, Record(QStringLiteral("Hall=%1").arg(hall))), EntryText(HallPair, (hall + 1) / 2));
        COMPARE_TEXT(Shown(Hall, Record(QStringLiteral("Hall=%1").arg(hall))), EntryText(Hall, hall));
    }
    for (int month = 1; month <= 9; ++month) {
        const int first = (month - 1) * 5 + 1;
        for (int quarter = 1; quarter <= 3; ++quarter) {
            for (int day : {quarter * 10 - 9, quarter * 10}) {
                COMPARE_TEXT(Shown(Quarter, Record(QStringLiteral("SlavMonth=%1 Quarter=%2 SlavDay=%3").arg(month).arg(quarter).arg(day))),
                             EntryText(Quarter, first + quarter - 1));
            }
        }
        for (int day : {31, 40}) {
            COMPARE_TEXT(Shown(Quarter, Record(QStringLiteral("SlavMonth=%1 Quarter=4 SlavDay=%2").arg(month).arg(day))),
                         EntryText(Quarter, first + 3));
        }
        COMPARE_TEXT(Shown(Quarter, Record(QStringLiteral("SlavMonth=%1 Quarter=4 SlavDay=41").arg(month))), EntryText(Quarter, first + 4));
        QVERIFY(Shown(Quarter, Record(QStringLiteral("SlavMonth=%1 Quarter=4 SlavDay=42").arg(month))).isEmpty());
    }
    for (int n = 1; n <= 10; ++n) COMPARE_TEXT(Shown(QuarterDay, Record(QStringLiteral("QuarterDay=%1").arg(n))), EntryText(QuarterDay, n));
}

// Halls 2k-1 and 2k share their pair's reading but each has its own; halls 2k and
// 2k+1 belong to different pairs.
void TestCatalogues::neighbouringHalls() {
    auto shown = [](int catalogue, int hall) { return Shown(catalogue, Record(QStringLiteral("Hall=%1").arg(hall))); };
    for (int k = 1; k <= 8; ++k) {
        QVERIFY(!shown(HallPair, 2 * k).isEmpty());
        QCOMPARE(shown(HallPair, 2 * k - 1), shown(HallPair, 2 * k));
        QVERIFY(shown(Hall, 2 * k - 1) != shown(Hall, 2 * k));
        if (k < 8) QVERIFY(shown(HallPair, 2 * k) != shown(HallPair, 2 * k + 1));
    }
    // The same through the month and day: day 9 of month 5 is hall 9, day 22 hall 10.
    QCOMPARE(Shown(HallPair, Record("SlavMonth=5 SlavDay=9")), Shown(HallPair, Record("SlavMonth=5 SlavDay=22")));
}

void TestCatalogues::twiceWithoutClearing_data() {
    QTest::addColumn<int>("catalogue");
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("entry");
    QTest::newRow("year 98") << int(Year) << "CircleYear=98" << 98;
    QTest::newRow("hall pair, found twice") << int(HallPair) << "SlavMonth=8 SlavDay=40" << 8;
    QTest::newRow("month-quarter 31") << int(Quarter) << "SlavMonth=7 Quarter=1 SlavDay=5" << 31;
    QTest::newRow("hall 11") << int(Hall) << "Hall=11" << 11;
    QTest::newRow("quarter day 10") << int(QuarterDay) << "QuarterDay=10" << 10;
    QTest::newRow("quarter day 4") << int(QuarterDay) << "QuarterDay=4" << 4;
}

// The second copy runs straight on from the first; after the last quarter day's
// trailing space that leaves two spaces between the copies.
void TestCatalogues::twiceWithoutClearing() {
    QFETCH(int, catalogue);
    QFETCH(QString, record);
    QFETCH(int, entry);
    TReckoning r = Record(record);
    StringPanel panel;
    Run(catalogue, panel, r);
    const TReckoning afterFirst = r;
    Run(catalogue, panel, r);
    QVERIFY(SameRecord(r, afterFirst));
    const QString one = EntryText(catalogue, entry);
    COMPARE_TEXT(Utf8(panel.text), one + one);
    if (catalogue == QuarterDay && entry == 10) {
        QVERIFY(Utf8(panel.text).contains(QStringLiteral(".  10 день - ")));
        QCOMPARE(Utf8(panel.text).count(QStringLiteral("  ")), 1);
    }
}

// A routine's result depends on its own fields of the record and on nothing else,
// and it writes no field (the hall-pair routine only the hall it finds).
void TestCatalogues::readsOnlyItsOwnFields() {
    struct Case {
        int catalogue;
        const char* own;
        int entry;
    };
    const Case cases[] = {
        {Year, "CircleYear=17", 17},
        {HallPair, "SlavMonth=4 SlavDay=20", 4},
        {Quarter, "SlavMonth=6 Quarter=4 SlavDay=41", 30},
        {Hall, "Hall=5", 5},
        {QuarterDay, "QuarterDay=7", 7},
    };
    for (const Case& c : cases) {
        const TReckoning own = Record(c.own);
        for (std::int32_t other : {0, 1, -1, 41, INT32_MIN, INT32_MAX}) {
            TReckoning r = own;
            for (const auto& [name, field] : Fields()) {
                if (!QString(c.own).contains(name + '=')) r.*field = other;
            }
            r.BeforeNewYear = other != 0;
            TReckoning expectedAfter = r;
            if (c.catalogue == HallPair) expectedAfter.Hall = 8;   // month 4 day 20
            StringPanel panel;
            Run(c.catalogue, panel, r);
            const QByteArray where = QByteArray(kCatalogueNames[c.catalogue]) + ", other fields " + QByteArray::number(other);
            QVERIFY2(Utf8(panel.text) == EntryText(c.catalogue, c.entry), where);
            QVERIFY2(SameRecord(r, expectedAfter), where);
        }
    }
}

// Every birth date of the 144-year circle, and a few days either side, through the
// reckoning and the five routines in the calculate command's order, on one record
// that lives across the dates as the window's does: the year reading exactly for
// the dates of the circle, the two hall readings always and of one hall, the
// month-quarter reading except on day 42, the quarter-day reading for days 1 to 40
// only (days 1, 11, 21 and 31 the same entry, 10, 20, 30 and 40 the same).
void TestCatalogues::everyRealDateOfTheCircle() {
    TReckoning r;
    int days = 0;
    int withoutQuarterDay = 0;
    for (QDate date(1868, 9, 15); date <= QDate(2012, 9, 29); date = date.addDays(1), ++days) {
        r.BirthDay = date.day();
        r.BirthMonth = date.month();
        r.BirthYear = date.year();
        ComputeReckoning(r);
        std::array<StringPanel, 5> panels;
        for (int c = Year; c <= QuarterDay; ++c) Run(c, panels[std::size_t(c)], r);
        auto shown = [&panels](int c) { return Utf8(panels[std::size_t(c)].text); };
        const QByteArray where = date.toString(Qt::ISODate).toLatin1();

        const int circleYear = date.year() - 1867 - (date < QDate(date.year(), 9, 22) ? 1 : 0);
        if (date >= QDate(1868, 9, 22) && date <= QDate(2012, 9, 21)) {
            QVERIFY2(circleYear >= 1 && circleYear <= 144 && shown(Year) == EntryText(Year, circleYear), where);
        } else {
            QVERIFY2(shown(Year).isEmpty(), where);
        }
        QVERIFY2(r.Hall >= 1 && r.Hall <= 16, where);
        QVERIFY2(shown(HallPair) == EntryText(HallPair, (r.Hall + 1) / 2), where);
        QVERIFY2(shown(Hall) == EntryText(Hall, r.Hall), where);
        // The hall of the hall reading is one of the two in the pair's title.
        const QString hall = shown(Hall).section(' ', 2, 2);
        QVERIFY2(shown(HallPair).section(' ', 2, 2) == hall || shown(HallPair).section(' ', 4, 4).remove('.') == hall, where);

        QVERIFY2(r.SlavDay >= 1 && r.SlavDay <= 42, where);
        QVERIFY2(shown(Quarter).isEmpty() == (r.SlavDay == 42), where);
        if (r.SlavDay <= 40) {
            QVERIFY2(shown(QuarterDay) == EntryText(QuarterDay, (r.SlavDay - 1) % 10 + 1), where);
        } else {
            QVERIFY2(shown(QuarterDay).isEmpty(), where);
            ++withoutQuarterDay;
        }
    }
    QVERIFY(days > 52000);
    QVERIFY(withoutQuarterDay > 0);
}

QTEST_GUILESS_MAIN(TestCatalogues)
#include "tst_catalogues.moc"
