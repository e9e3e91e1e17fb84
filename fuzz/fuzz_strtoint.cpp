// libFuzzer target: every input is a typed text for StrToInt, which must agree
// with the second reading of the conversion rule (the same value, or the
// conversion error with its exact message); the first four bytes, read as an
// int32, must survive IntToStr and StrToInt unchanged. A disagreement prints
// what differs and aborts, so libFuzzer keeps the input.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "fuzz/strtoint_checker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto problem = StrToIntDisagreement(text)) {
        std::fprintf(stderr, "mismatch: %s\n", problem->c_str());
        std::abort();
    }
    if (size >= 4) {
        std::int32_t value;
        std::memcpy(&value, data, sizeof value);
        if (const auto problem = RoundTripDisagreement(value)) {
            std::fprintf(stderr, "mismatch: %s\n", problem->c_str());
            std::abort();
        }
    }
    return 0;
}
