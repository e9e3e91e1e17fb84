// StrToInt against the second reading of its conversion rule (fuzz/
// strtoint_checker.h), without libFuzzer: the seed corpus of the fuzz target,
// texts built at random from the rule's own parts (spaces, signs, prefixes,
// digits of both bases, stray characters, UTF-8 letters, NUL), and
// StrToInt(IntToStr(v)) == v over the int32 edges and random values. The fuzz
// target explores further where clang is at hand.

#include <QDir>
#include <QFile>
#include <QTest>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "fuzz/strtoint_checker.h"

namespace {

// A text made of the rule's parts in a random order and number, so that most
// texts sit near the border between converting and failing.
std::string RandomText(std::mt19937& random) {
    using namespace std::string_view_literals;
    static constexpr std::string_view kParts[] = {
        " "sv, "  "sv, "+"sv, "-"sv, "$"sv, "x"sv, "X"sv, "0x"sv, "0X"sv, "0"sv, "00"sv, "1"sv, "7"sv, "9"sv,
        "2147483647"sv, "2147483648"sv, "4294967295"sv, "FFFFFFFF"sv, "80000000"sv, "f"sv, "F"sv, "a"sv, "G"sv,
        "g"sv, "\t"sv, "\n"sv, "."sv, ","sv, "e5"sv, "\xD0\xB4"sv, "\xEF\xBC\x97"sv, "\0"sv, "'"sv};
    std::string text;
    const int parts = std::uniform_int_distribution<int>(0, 6)(random);
    for (int i = 0; i < parts; ++i) {
        text += kParts[std::uniform_int_distribution<std::size_t>(0, std::size(kParts) - 1)(random)];
    }
    return text;
}

}  // namespace

class TestStrToIntAgreement : public QObject {
    Q_OBJECT

private slots:
    void seedCorpus();
    void randomTexts();
    void roundTrip();
};

void TestStrToIntAgreement::seedCorpus() {
    const QDir corpus(QStringLiteral(VURIZAZO_SOURCE_DIR "/fuzz/corpus"));
    const QStringList names = corpus.entryList(QDir::Files);
    QVERIFY(names.size() >= 20);
    for (const QString& name : names) {
        QFile file(corpus.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const auto problem = StrToIntDisagreement(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        QVERIFY2(!problem, qPrintable(name + QStringLiteral(": ") + QString::fromStdString(problem.value_or(""))));
    }
}

void TestStrToIntAgreement::randomTexts() {
    std::mt19937 random(20240611u);
    for (int i = 0; i < 200000; ++i) {
        const std::string text = RandomText(random);
        const auto problem = StrToIntDisagreement(text);
        QVERIFY2(!problem, problem ? problem->c_str() : "");
    }
}

void TestStrToIntAgreement::roundTrip() {
    for (const std::int32_t v : {INT32_MIN, INT32_MIN + 1, -10, -1, 0, 1, 9, 10, INT32_MAX - 1, INT32_MAX}) {
        const auto problem = RoundTripDisagreement(v);
        QVERIFY2(!problem, problem ? problem->c_str() : "");
    }
    std::mt19937 random(7u);
    for (int i = 0; i < 100000; ++i) {
        const auto problem = RoundTripDisagreement(static_cast<std::int32_t>(random()));
        QVERIFY2(!problem, problem ? problem->c_str() : "");
    }
}

QTEST_APPLESS_MAIN(TestStrToIntAgreement)
#include "tst_strtoint_agreement.moc"
