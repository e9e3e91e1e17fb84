// A library preloaded into vurizazo-cli (LD_PRELOAD) so that reading standard
// input fails partway, as a failing disk or a broken device would: the first
// FAILING_READ_AFTER bytes of stdin are read as usual, and every read after
// them fails with EIO. Other files are not touched.
//
// Built without the sanitizers: in a sanitized program the test also sets
// ASAN_OPTIONS=verify_asan_link_order=0, and the real read() this library
// reaches through dlsym(RTLD_NEXT) is then the sanitizer's, which calls libc's.

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

using ReadFunction = ssize_t (*)(int, void*, size_t);

ReadFunction RealRead() {
    static const auto real = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
    return real;
}

// Bytes of stdin still to be read before the failure.
long long& Left() {
    static long long left = [] {
        const char* after = std::getenv("FAILING_READ_AFTER");
        return after ? std::atoll(after) : -1;
    }();
    return left;
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
    long long& left = Left();
    if (fd != STDIN_FILENO || left < 0) return RealRead()(fd, buffer, size);
    if (left == 0) {
        errno = EIO;
        return -1;
    }
    if (static_cast<long long>(size) > left) size = static_cast<size_t>(left);
    const ssize_t got = RealRead()(fd, buffer, size);
    if (got > 0) left -= got;
    return got;
}
