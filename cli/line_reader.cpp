// Batch lines from a read(2)-like source. The buffer holds the longest line
// allowed plus one read's worth; bytes are moved to its front before each read,
// and a line too long for it is skipped as it comes in.

#include "cli/line_reader.h"

#include <cerrno>
#include <cstring>

namespace cli {
namespace {

// Each read asks for at least this much.
constexpr std::size_t kReadSize = std::size_t(64) * 1024;

// The first CR or LF in [from, to), or `to`.
const char* FindLineEnd(const char* from, const char* to) {
    const auto* lf = static_cast<const char*>(std::memchr(from, '\n', std::size_t(to - from)));
    const char* before = lf ? lf : to;
    const auto* cr = static_cast<const char*>(std::memchr(from, '\r', std::size_t(before - from)));
    return cr ? cr : before;
}

}  // namespace

LineReader::LineReader(Source source, std::size_t limit)
    : source_(std::move(source)), limit_(limit), buffer_(limit + kReadSize) {}

LineReader::Result LineReader::Next() {
    while (true) {
        if (error_ != 0) return {Status::Failed, {}, error_};
        if (afterCr_) {
            if (begin_ < end_) {
                if (buffer_[begin_] == '\n') ++begin_;
                afterCr_ = false;
            } else if (atEnd_) {
                afterCr_ = false;
            } else {
                Fill();
                continue;
            }
        }

        char* const first = buffer_.data() + begin_;
        char* const last = buffer_.data() + end_;
        const char* lineEnd = FindLineEnd(first + scanned_, last);
        if (lineEnd != last) {
            const std::size_t length = std::size_t(lineEnd - first);
            afterCr_ = *lineEnd == '\r';
            begin_ += length + 1;
            scanned_ = 0;
            if (skipping_) {
                skipping_ = false;
                continue;
            }
            if (length > limit_) return {Status::TooLong, {}, 0};
            return {Status::Line, std::string_view(first, length), 0};
        }

        // No line end in what was read.
        scanned_ = end_ - begin_;
        if (skipping_ || scanned_ > limit_) {
            begin_ = end_;
            scanned_ = 0;
            if (!skipping_) {
                skipping_ = true;
                return {Status::TooLong, {}, 0};
            }
        }
        if (atEnd_) {
            if (begin_ == end_) return {Status::End, {}, 0};
            // The last line has no line end.
            const std::string_view text(first, end_ - begin_);
            begin_ = end_;
            scanned_ = 0;
            return {Status::Line, text, 0};
        }
        Fill();
    }
}

void LineReader::Fill() {
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    while (true) {
        const ssize_t got = source_(buffer_.data() + end_, buffer_.size() - end_);
        if (got > 0) {
            end_ += std::size_t(got);
            return;
        }
        if (got == 0) {
            atEnd_ = true;
            return;
        }
        if (errno == EINTR) continue;
        error_ = errno != 0 ? errno : EIO;
        return;
    }
}

}  // namespace cli
