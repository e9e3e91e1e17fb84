// iCalendar content lines as the library writes them: TEXT values escaped, and
// long lines folded at 75 octets without splitting a UTF-8 character, for texts
// the calendar itself never holds (every escape, characters of every length).

#include <QTest>

#include <string>

#include "ical_lines.h"

namespace {

QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())); }

// Every line ends in CRLF, continuations start with one space, and joining
// them back (RFC 5545's unfolding) gives the line that went in.
QByteArray Unfold(const QByteArray& folded, int& lines, int& longest) {
    lines = 0;
    longest = 0;
    QByteArray joined;
    const QList<QByteArray> parts = folded.split('\n');
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        QByteArray line = parts[i];
        if (!line.endsWith('\r')) return "line without CR";
        line.chop(1);
        longest = qMax(longest, int(line.size()));
        if (i > 0) {
            if (!line.startsWith(' ')) return "continuation without a space";
            line.remove(0, 1);
        }
        joined += line;
        ++lines;
    }
    if (!parts.last().isEmpty()) return "text after the last CRLF";
    return joined;
}

}  // namespace

class TestIcalLines : public QObject {
    Q_OBJECT
private slots:
    void escapes_data();
    void escapes();
    void folds_data();
    void folds();
};

void TestIcalLines::escapes_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("escaped");
    QTest::newRow("plain Cyrillic") << QByteArray("Чертог Волка") << QByteArray("Чертог Волка");
    QTest::newRow("comma and semicolon") << QByteArray("a,b;c") << QByteArray("a\\,b\\;c");
    QTest::newRow("backslash, also before n") << QByteArray("a\\nb\\") << QByteArray("a\\\\nb\\\\");
    QTest::newRow("LF, CRLF and a lone CR") << QByteArray("a\nb\r\nc\rd") << QByteArray("a\\nb\\nc\\nd");
    QTest::newRow("colon and quotes stay") << QByteArray("a:\"b\"") << QByteArray("a:\"b\"");
    QTest::newRow("other controls left out") << QByteArray("a\tb\x01\x7f" "c", 7) << QByteArray("abc");
    QTest::newRow("NUL left out") << QByteArray("a\0b", 3) << QByteArray("ab");
}

void TestIcalLines::escapes() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, escaped);
    std::string out = "SUMMARY:";
    vurizazo::ical::AppendText(out, std::string_view(text.constData(), std::size_t(text.size())));
    QCOMPARE(Bytes(out), "SUMMARY:" + escaped);
}

void TestIcalLines::folds_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("lines");
    const QByteArray name = "SUMMARY:";   // 8 octets
    QTest::newRow("empty") << QByteArray() << 1;
    QTest::newRow("75 octets: one line") << QByteArray(75, 'a') << 1;
    QTest::newRow("76 octets: two") << QByteArray(76, 'a') << 2;
    QTest::newRow("75 + 74 octets: two") << QByteArray(149, 'a') << 2;
    QTest::newRow("75 + 74 + 1 octets: three") << QByteArray(150, 'a') << 3;
    // Two-octet letters from an odd or an even start, so that the 75th octet is
    // the first or the second half of a letter.
    QTest::newRow("Cyrillic after an odd start") << name + QString(60, QChar(0x0416)).toUtf8() << 2;
    QTest::newRow("Cyrillic after an even start") << "X" + name + QString(60, QChar(0x0416)).toUtf8() << 2;
    // Three- and four-octet characters at every offset against the fold.
    for (int shift = 0; shift < 4; ++shift) {
        QTest::addRow("three octets, shifted %d", shift)
            << QByteArray(shift, 'a') + QString(70, QChar(0x20AC)).toUtf8() << 3;
        QTest::addRow("four octets, shifted %d", shift)
            << QByteArray(shift, 'a') + QString::fromUcs4(U"\U0001F319").toUtf8().repeated(40) << 3;
    }
    // Not UTF-8: a run of continuation bytes is cut where the octets run out.
    QTest::newRow("continuation bytes only") << QByteArray(100, '\x80') << 2;
}

void TestIcalLines::folds() {
    QFETCH(QByteArray, line);
    QFETCH(int, lines);
    std::string out;
    vurizazo::ical::AppendFolded(out, std::string_view(line.constData(), std::size_t(line.size())));
    int count = 0;
    int longest = 0;
    QCOMPARE(Unfold(Bytes(out), count, longest), line);
    QCOMPARE(count, lines);
    QVERIFY2(longest <= 75, QByteArray::number(longest));
    // Each physical line of valid UTF-8 is valid UTF-8 on its own: no fold
    // falls inside a character.
    if (QUtf8StringView(line).isValidUtf8()) {
        for (const QByteArray& piece : Bytes(out).split('\n')) QVERIFY2(QUtf8StringView(piece).isValidUtf8(), piece.toHex());
    }
}

QTEST_APPLESS_MAIN(TestIcalLines)
#include "tst_ical_lines.moc"
