// The batch's line reader: the three line ends, wherever the reads happen to
// split the input; lines at and over the limit; and a failed read, which must
// never pass for the end of the input.

#include <QTest>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "cli/line_reader.h"

namespace {

// One read's answer: bytes, or a failure with this errno.
struct Chunk {
    QByteArray bytes;
    int error = 0;
};

// Reads the chunks in turn, then the end; each read gives at most one chunk.
class Script {
public:
    explicit Script(std::vector<Chunk> chunks) : chunks_(std::move(chunks)) {}

    ssize_t operator()(char* buffer, std::size_t size) {
        if (next_ == chunks_.size()) return 0;
        Chunk& chunk = chunks_[next_];
        if (chunk.error != 0) {
            ++next_;
            errno = chunk.error;
            return -1;
        }
        const std::size_t n = std::min(size, std::size_t(chunk.bytes.size()));
        std::memcpy(buffer, chunk.bytes.constData(), n);
        chunk.bytes.remove(0, qsizetype(n));
        if (chunk.bytes.isEmpty()) ++next_;
        return ssize_t(n);
    }

private:
    std::vector<Chunk> chunks_;
    std::size_t next_ = 0;
};

// What the reader gives until the end or a failure, one word a result:
// the line's text, "<too long>", "<failed: errno>", "<end>".
QStringList ReadAll(std::vector<Chunk> chunks, std::size_t limit) {
    Script script(std::move(chunks));
    cli::LineReader reader([&script](char* buffer, std::size_t size) { return script(buffer, size); }, limit);
    QStringList results;
    for (int guard = 0; guard < 1000; ++guard) {
        const cli::LineReader::Result r = reader.Next();
        switch (r.status) {
        case cli::LineReader::Status::Line:
            results << QString::fromLatin1(r.text.data(), qsizetype(r.text.size()));
            continue;
        case cli::LineReader::Status::TooLong:
            results << QStringLiteral("<too long>");
            continue;
        case cli::LineReader::Status::Failed:
            results << QStringLiteral("<failed: %1>").arg(r.error);
            break;
        case cli::LineReader::Status::End:
            results << QStringLiteral("<end>");
            break;
        }
        // Once over, the reader stays over.
        const cli::LineReader::Result again = reader.Next();
        if (again.status != r.status) results << QStringLiteral("<went on>");
        return results;
    }
    return results << QStringLiteral("<no end>");
}

std::vector<Chunk> Reads(const QByteArrayList& pieces) {
    std::vector<Chunk> chunks;
    for (const QByteArray& piece : pieces) chunks.push_back(Chunk{piece, 0});
    return chunks;
}

}  // namespace

class TestLineReader : public QObject {
    Q_OBJECT
private slots:
    void lineEnds_data();
    void lineEnds();
    void lengthLimit_data();
    void lengthLimit();
    void failedRead_data();
    void failedRead();
    void longInputInFixedMemory();
};

void TestLineReader::lineEnds_data() {
    QTest::addColumn<QByteArrayList>("reads");
    QTest::addColumn<QStringList>("lines");
    const QStringList abc{"a", "b", "c", "<end>"};
    QTest::newRow("LF") << QByteArrayList{"a\nb\nc\n"} << abc;
    QTest::newRow("CRLF") << QByteArrayList{"a\r\nb\r\nc\r\n"} << abc;
    QTest::newRow("CR alone") << QByteArrayList{"a\rb\rc\r"} << abc;
    QTest::newRow("mixed") << QByteArrayList{"a\r\nb\rc\n"} << abc;
    QTest::newRow("no line end after the last line") << QByteArrayList{"a\nb\nc"} << abc;
    QTest::newRow("CR at the end of one read, LF at the start of the next")
        << QByteArrayList{"a\r", "\nb\r", "\nc"} << abc;
    QTest::newRow("one byte a read") << QByteArrayList{"a", "\r", "\n", "b", "\r", "c", "\n"} << abc;
    QTest::newRow("CR at the very end") << QByteArrayList{"a\nb\nc\r"} << abc;
    QTest::newRow("empty lines count, with each kind of line end")
        << QByteArrayList{"\n\r\n\r", "\r\n"} << QStringList{"", "", "", "", "<end>"};
    QTest::newRow("LF then CR is two line ends") << QByteArrayList{"a\n\rb"} << QStringList{"a", "", "b", "<end>"};
    QTest::newRow("nothing") << QByteArrayList{} << QStringList{"<end>"};
}

void TestLineReader::lineEnds() {
    QFETCH(QByteArrayList, reads);
    QFETCH(QStringList, lines);
    QCOMPARE(ReadAll(Reads(reads), 64), lines);
}

void TestLineReader::lengthLimit_data() {
    QTest::addColumn<QByteArrayList>("reads");
    QTest::addColumn<QStringList>("lines");
    // The limit is 8 bytes here.
    QTest::newRow("exactly the limit") << QByteArrayList{"12345678\nx\n"} << QStringList{"12345678", "x", "<end>"};
    QTest::newRow("one byte over, whole in one read")
        << QByteArrayList{"123456789\nx\n"} << QStringList{"<too long>", "x", "<end>"};
    QTest::newRow("over, coming a byte a read")
        << QByteArrayList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "\n", "x\n"}
        << QStringList{"<too long>", "x", "<end>"};
    QTest::newRow("far over, across many reads, then a CRLF split between reads")
        << QByteArrayList{QByteArray(100, 'z'), QByteArray(100, 'z') + "\r", "\nx\n"}
        << QStringList{"<too long>", "x", "<end>"};
    QTest::newRow("a line end inside the rest of a long line ends it")
        << QByteArrayList{QByteArray(20, 'z') + "\ry\n"} << QStringList{"<too long>", "y", "<end>"};
    QTest::newRow("over at the end of the input") << QByteArrayList{"x\n", QByteArray(9, 'z')}
                                                  << QStringList{"x", "<too long>", "<end>"};
}

void TestLineReader::lengthLimit() {
    QFETCH(QByteArrayList, reads);
    QFETCH(QStringList, lines);
    QCOMPARE(ReadAll(Reads(reads), 8), lines);
}

void TestLineReader::failedRead_data() {
    QTest::addColumn<int>("failAfter");   // reads before the failure
    QTest::addColumn<int>("error");
    QTest::addColumn<QStringList>("lines");
    // The reads are "a\nb", "b\n", "c\n", with the failure before read `failAfter`.
    QTest::newRow("at the first read") << 0 << EIO << QStringList{QStringLiteral("<failed: %1>").arg(EIO)};
    // The half line "b" that was read is not given out as a line.
    QTest::newRow("inside a line") << 1 << ENOMEM << QStringList{"a", QStringLiteral("<failed: %1>").arg(ENOMEM)};
    QTest::newRow("between lines") << 2 << EIO << QStringList{"a", "bb", QStringLiteral("<failed: %1>").arg(EIO)};
    QTest::newRow("an interrupted read is tried again") << 2 << EINTR << QStringList{"a", "bb", "c", "<end>"};
}

void TestLineReader::failedRead() {
    QFETCH(int, failAfter);
    QFETCH(int, error);
    QFETCH(QStringList, lines);
    std::vector<Chunk> chunks = Reads({"a\nb", "b\n", "c\n"});
    chunks.insert(chunks.begin() + failAfter, Chunk{{}, error});
    QCOMPARE(ReadAll(std::move(chunks), 64), lines);
}

// 64 MiB without a line end, then two lines, at the real limit: one long line
// reported once, the next line read, and the reader never asks for more room.
void TestLineReader::longInputInFixedMemory() {
    constexpr std::size_t kLong = std::size_t(64) << 20;
    std::size_t given = 0;
    std::size_t largestRead = 0;
    const std::string tail = "\r\n15.03.1988\n";
    std::size_t tailGiven = 0;
    cli::LineReader reader([&](char* buffer, std::size_t size) -> ssize_t {
        largestRead = std::max(largestRead, size);
        if (given < kLong) {
            const std::size_t n = std::min(size, kLong - given);
            std::memset(buffer, 0, n);
            given += n;
            return ssize_t(n);
        }
        const std::size_t n = std::min(size, tail.size() - tailGiven);
        std::memcpy(buffer, tail.data() + tailGiven, n);
        tailGiven += n;
        return ssize_t(n);
    });
    QCOMPARE(reader.Next().status, cli::LineReader::Status::TooLong);
    const cli::LineReader::Result line = reader.Next();
    QCOMPARE(line.status, cli::LineReader::Status::Line);
    QCOMPARE(std::string(line.text), std::string("15.03.1988"));
    QCOMPARE(reader.Next().status, cli::LineReader::Status::End);
    QCOMPARE(given, kLong);
    QVERIFY2(largestRead <= 2 * cli::kMaxBatchLine, QByteArray::number(qulonglong(largestRead)));
}

QTEST_APPLESS_MAIN(TestLineReader)
#include "tst_cli_line_reader.moc"
