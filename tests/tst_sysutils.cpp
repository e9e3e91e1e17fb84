// StrToInt and IntToStr: every clause of the conversion rule and every way a
// text can fail to convert.

#include <QTest>

#include <climits>

#include "ui/sysutils.h"

// The paired slots run as data-driven tests: each _data slot adds named rows, and its partner runs
// once per row, reading each column back with QFETCH under the same name and type.
class TestSysUtils : public QObject {
    Q_OBJECT

private slots:
    void strToIntConverts_data();
    void strToIntConverts();
    void strToIntFails_data();
    void strToIntFails();
    void intToStr_data();
    void intToStr();
};

void TestSysUtils::strToIntConverts_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint32>("expected");

    // Decimal, with leading spaces and one sign.
    QTest::newRow("digit") << QByteArray("7") << 7;
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("leading space") << QByteArray(" 7") << 7;
    QTest::newRow("many leading spaces") << QByteArray("     15") << 15;
    QTest::newRow("plus") << QByteArray("+7") << 7;
    QTest::newRow("minus") << QByteArray("-7") << -7;
    QTest::newRow("spaces then sign") << QByteArray("  -12") << -12;
    QTest::newRow("minus zero") << QByteArray("-0") << 0;
    // Twenty-five characters of text that hold only a two-digit value check that a long run of
    // leading zeros never counts as overflow.
    QTest::newRow("leading zeros") << QByteArray("0000000000000000000000045") << 45;
    QTest::newRow("largest") << QByteArray("2147483647") << INT_MAX;
    QTest::newRow("smallest") << QByteArray("-2147483648") << INT_MIN;

    // Hexadecimal after each of the five prefixes, either case of digit.
    QTest::newRow("$") << QByteArray("$1F") << 31;
    QTest::newRow("0x") << QByteArray("0x1F") << 31;
    QTest::newRow("0X") << QByteArray("0X1f") << 31;
    QTest::newRow("x") << QByteArray("x1f") << 31;
    QTest::newRow("X") << QByteArray("XaB") << 171;
    QTest::newRow("hex zero") << QByteArray("$0") << 0;
    QTest::newRow("hex with spaces and plus") << QByteArray("  +$10") << 16;
    // Twelve hex digits are accepted because the leading zeros add no bits; the value is 0xFF =
    // 255.
    QTest::newRow("hex leading zeros beyond 8 digits") << QByteArray("$0000000000FF") << 255;

    // 32-bit two's-complement patterns, and a '-' negating them.
    QTest::newRow("eight F") << QByteArray("$FFFFFFFF") << -1;
    QTest::newRow("top bit") << QByteArray("0x80000000") << INT_MIN;
    QTest::newRow("largest positive pattern") << QByteArray("$7FFFFFFF") << INT_MAX;
    QTest::newRow("minus hex") << QByteArray("-$1F") << -31;
    // The sign is applied after the pattern is read: -$FFFFFFFF is -(-1) = 1.
    QTest::newRow("minus eight F") << QByteArray("-$FFFFFFFF") << 1;
    // INT_MIN has no positive counterpart in 32 bits, so negating the pattern 0x80000000 wraps
    // back to INT_MIN.
    QTest::newRow("minus top bit") << QByteArray("-0x80000000") << INT_MIN;
}

void TestSysUtils::strToIntConverts() {
    QFETCH(QByteArray, text);
    QFETCH(qint32, expected);
    // An exception from a text that ought to convert is turned into a test failure that shows its
    // message, so one bad row does not end the run.
    try {
        QCOMPARE(StrToInt(text.toStdString()), expected);
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

void TestSysUtils::strToIntFails_data() {
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("empty") << QByteArray("");
    // Only the space character counts as leading blank, and blanks alone with no digits fail the
    // same way as an empty text.
    QTest::newRow("one space") << QByteArray(" ");
    QTest::newRow("spaces only") << QByteArray("   ");
    QTest::newRow("sign alone") << QByteArray("+");
    QTest::newRow("minus alone") << QByteArray("  -");
    QTest::newRow("$ alone") << QByteArray("$");
    QTest::newRow("0x alone") << QByteArray("0x");
    QTest::newRow("x alone") << QByteArray("x");
    QTest::newRow("sign and prefix alone") << QByteArray("-$");
    QTest::newRow("two signs") << QByteArray("+-7");
    QTest::newRow("double minus") << QByteArray("--7");
    QTest::newRow("space after sign") << QByteArray("- 7");
    QTest::newRow("space after prefix") << QByteArray("$ 1");
    QTest::newRow("trailing space") << QByteArray("7 ");
    QTest::newRow("letter after digits") << QByteArray("12a");
    QTest::newRow("space inside") << QByteArray("1 000");
    QTest::newRow("decimal point") << QByteArray("1.5");
    QTest::newRow("exponent") << QByteArray("1e3");
    // Tab, newline and the no-break space are not skipped like a space, so each of them fails
    // wherever it stands.
    QTest::newRow("leading tab") << QByteArray("\t7");
    QTest::newRow("leading newline") << QByteArray("\n7");
    QTest::newRow("trailing newline") << QByteArray("7\n");
    QTest::newRow("leading no-break space") << QByteArray("\xC2\xA0" "7");
    QTest::newRow("full-width digit") << QByteArray("\xEF\xBC\x97");
    QTest::newRow("Cyrillic letter") << QByteArray("12\xD1\x8F");
    QTest::newRow("sign after prefix") << QByteArray("$-1");
    QTest::newRow("two prefixes") << QByteArray("$0x1");
    QTest::newRow("hex digit beyond F") << QByteArray("$1G");
    QTest::newRow("hex digits without prefix") << QByteArray("1F");
    // Decimal, unlike hex, never wraps: 2147483648 is INT_MAX + 1 and -2147483649 is INT_MIN - 1,
    // and both fail.
    QTest::newRow("decimal just above range") << QByteArray("2147483648");
    QTest::newRow("decimal just below range") << QByteArray("-2147483649");
    QTest::newRow("plus beyond range") << QByteArray("+2147483648");
    QTest::newRow("very long decimal") << QByteArray("99999999999999999999999999999999");
    // Nine significant hex digits need 33 bits and fail, even though leading zeros beyond eight
    // digits are allowed.
    QTest::newRow("33 bits") << QByteArray("$100000000");
    QTest::newRow("33 bits negated") << QByteArray("-0x1FFFFFFFF");
}

void TestSysUtils::strToIntFails() {
    QFETCH(QByteArray, text);
    const std::string typed = text.toStdString();
    try {
        const qint32 value = StrToInt(typed);
        // Reaching this line means StrToInt returned a value, and that value is named in the
        // failure message.
        QFAIL(qPrintable(QStringLiteral("converted to %1").arg(value)));
    } catch (const EConvertError& e) {
        // The whole text stands in the message, spaces and all.
        QCOMPARE(QByteArray(e.what()), "'" + text + "' is not a valid integer value");
    }
}

void TestSysUtils::intToStr_data() {
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("zero") << 0 << QByteArray("0");
    QTest::newRow("one digit") << 7 << QByteArray("7");
    QTest::newRow("round number") << 1000 << QByteArray("1000");
    QTest::newRow("negative") << -7 << QByteArray("-7");
    QTest::newRow("largest") << INT_MAX << QByteArray("2147483647");
    // INT_MIN is written with its full magnitude, which does not fit in a positive int32.
    QTest::newRow("smallest") << INT_MIN << QByteArray("-2147483648");
}

void TestSysUtils::intToStr() {
    QFETCH(qint32, value);
    QFETCH(QByteArray, expected);
    QCOMPARE(QByteArray::fromStdString(IntToStr(value)), expected);
    // Reading back the written text checks that IntToStr and StrToInt agree at both ends of the
    // range.
    QCOMPARE(StrToInt(IntToStr(value)), value);   // what is written reads back
}

// The generated main creates no QApplication; these tests use no widgets or events.
QTEST_APPLESS_MAIN(TestSysUtils)
#include "tst_sysutils.moc"
