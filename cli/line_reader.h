#pragma once
// The lines of a batch, read from a source that behaves like read(2), in a
// buffer of fixed size: whatever the input, memory stays the same.
//
// A line ends at LF, CRLF or a lone CR (as old Macintosh CSV files have them),
// or at the end of the input. A line longer than the limit is reported as soon
// as the limit is passed, and the rest of it is read past without being kept.
// Only a source that reports the end of its input ends the lines; a failed read
// is reported with its errno, never taken for the end.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace cli {

// The longest batch line, without its line end: a date and a name take far less.
inline constexpr std::size_t kMaxBatchLine = std::size_t(64) * 1024;

class LineReader {
public:
    // Fills up to `size` bytes of `buffer` as read(2) does: the number of bytes,
    // 0 at the end of the input, or -1 with errno set.
    using Source = std::function<ssize_t(char* buffer, std::size_t size)>;

    enum class Status {
        Line,      // `text` holds the line, without its line end
        TooLong,   // a line longer than the limit; its rest is skipped
        End,       // the end of the input
        Failed,    // a read failed; `error` holds its errno
    };
    struct Result {
        Status status = Status::End;
        std::string_view text;   // valid until the next call
        int error = 0;
    };

    explicit LineReader(Source source, std::size_t limit = kMaxBatchLine);

    Result Next();

private:
    // Reads more after what the buffer holds, or marks the end or the failure.
    void Fill();

    Source source_;
    std::size_t limit_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;     // the first byte not yet handed out
    std::size_t scanned_ = 0;   // bytes from begin_ already known to hold no line end
    std::size_t end_ = 0;       // the end of what was read
    bool skipping_ = false;     // inside a line that was too long
    bool afterCr_ = false;      // a CR ended the last line: an LF right after it belongs to it
    bool atEnd_ = false;
    int error_ = 0;
};

}  // namespace cli
