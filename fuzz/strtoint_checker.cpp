/*
 * A second implementation of StrToInt's rule and IntToStr's format, checked against the real ones
 * from ui/sysutils.h. ReadIntegerByRule accepts leading spaces, then an optional sign, then an
 * optional hexadecimal prefix, then digits up to the end. DecimalByRule writes a value back out as
 * text. StrToIntDisagreement and RoundTripDisagreement run the real conversions and describe the
 * first difference they find, quoting the text through Quoted. No state is shared between calls.
 */
#include "fuzz/strtoint_checker.h"

#include <exception>
#include <typeinfo>

#include "ui/sysutils.h"

namespace {

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::uint32_t HexValue(char c) {
    if (IsDecimalDigit(c)) return static_cast<std::uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
    return static_cast<std::uint32_t>(c - 'A' + 10);
}

// An all-zero text such as "000" gives an empty view. Exceeds then treats it as smaller than any
// limit, and the digit loops produce 0.
std::string_view WithoutLeadingZeros(std::string_view digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

// Digit text a exceeds digit text b (both without leading zeros).
bool Exceeds(std::string_view a, std::string_view b) {
    // Without leading zeros, a longer digit text is the larger number. At equal length, comparing
    // character by character matches numeric order. Example: "2147483648" exceeds "2147483647".
    return a.size() != b.size() ? a.size() > b.size() : a > b;
}

// Control bytes, bytes of 0x7F and above, the quote and the backslash become \xHH, so a message
// shows exactly which bytes the input held.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
            out += c;
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out + "\"";
}

}  // namespace

std::optional<std::int32_t> ReadIntegerByRule(std::string_view text) {
    // Leading spaces: the space character only.
    std::string_view rest = text.substr(std::min(text.find_first_not_of(' '), text.size()));

    // Only one sign is taken, and it comes before the prefix. So "-0x10" reads as -16, while
    // "0x-10" is rejected.
    bool minus = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        minus = rest.front() == '-';
        rest.remove_prefix(1);
    }

    bool hexadecimal = false;
    // "0x" and "0X" remove two characters; "$", "x" and "X" remove one. In every case at least one
    // hex digit must follow.
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        hexadecimal = true;
        rest.remove_prefix(2);
    } else if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
        hexadecimal = true;
        rest.remove_prefix(1);
    }

    // What is left must be digits of the base, at least one, up to the end.
    if (rest.empty()) return std::nullopt;
    for (const char c : rest) {
        if (!(hexadecimal ? IsHexDigit(c) : IsDecimalDigit(c))) return std::nullopt;
    }

    const std::string_view significant = WithoutLeadingZeros(rest);
    if (hexadecimal) {
        // Leading zeros do not count towards the eight-digit limit, so "$000000001" is accepted.
        if (significant.size() > 8) return std::nullopt;   // more than 32 bits
        std::uint32_t pattern = 0;
        for (const char c : significant) pattern = pattern * 16 + HexValue(c);
        // A 32-bit two's-complement pattern; '-' negates it modulo 2^32.
        const std::int64_t value = pattern >= 0x80000000u ? static_cast<std::int64_t>(pattern) - 0x100000000LL
                                                          : static_cast<std::int64_t>(pattern);
        // Example: "$FFFFFFFF" gives the pattern 0xFFFFFFFF, which is the value -1, and
        // "-$FFFFFFFF" gives 1. "-$80000000" negates -2^31 to 2^31, which the next line wraps back
        // to -2^31.
        std::int64_t result = minus ? -value : value;
        if (result > 2147483647LL) result -= 0x100000000LL;   // only -(-2^31)
        return static_cast<std::int32_t>(result);
    }
    // The limit depends on the sign, so "-2147483648" is accepted but "2147483648" is refused. The
    // int64 magnitude holds 2^31 before it is negated.
    if (Exceeds(significant, minus ? "2147483648" : "2147483647")) return std::nullopt;
    std::int64_t magnitude = 0;
    for (const char c : significant) magnitude = magnitude * 10 + (c - '0');
    return static_cast<std::int32_t>(minus ? -magnitude : magnitude);
}

std::string DecimalByRule(std::int32_t value) {
    // Widening to int64 lets -2147483648 be negated without overflow.
    std::int64_t magnitude = value;
    const bool negative = magnitude < 0;
    if (negative) magnitude = -magnitude;
    std::string digits;
    // The do-while writes at least one digit, so 0 becomes "0".
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    return negative ? "-" + digits : digits;
}

std::optional<std::string> StrToIntDisagreement(std::string_view text) {
    const std::optional<std::int32_t> expected = ReadIntegerByRule(text);
    try {
        const std::int32_t got = StrToInt(text);
        if (!expected) return "StrToInt(" + Quoted(text) + ") gave " + DecimalByRule(got) + " where the rule rejects it";
        if (got != *expected) {
            return "StrToInt(" + Quoted(text) + ") gave " + DecimalByRule(got) + ", the rule " + DecimalByRule(*expected);
        }
    } catch (const EConvertError& error) {
        if (expected) return "StrToInt(" + Quoted(text) + ") failed where the rule gives " + DecimalByRule(*expected);
        // The whole message must match. The raw text is placed between single quotes as it stands,
        // with no escaping.
        const std::string message = "'" + std::string(text) + "' is not a valid integer value";
        if (error.Message() != message) {
            return "StrToInt(" + Quoted(text) + ") failed with the message " + Quoted(error.Message());
        }
    } catch (const std::exception& error) {
        // This handler is reached only by exceptions that the EConvertError handler above did not
        // take. It reports the exception's dynamic type name.
        return "StrToInt(" + Quoted(text) + ") raised " + typeid(error).name() + ": " + error.what();
    }
    return std::nullopt;
}

std::optional<std::string> RoundTripDisagreement(std::int32_t value) {
    const std::string text = IntToStr(value);
    // The format is checked first. Then any std::exception thrown by StrToInt on IntToStr's own
    // output counts as a failure.
    if (text != DecimalByRule(value)) return "IntToStr(" + DecimalByRule(value) + ") gave " + Quoted(text);
    try {
        if (StrToInt(text) != value) return "StrToInt(IntToStr(" + text + ")) gave another value";
    } catch (const std::exception&) {
        return "StrToInt(IntToStr(" + text + ")) failed";
    }
    return std::nullopt;
}
