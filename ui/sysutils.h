#pragma once
// The toolkit's error classes and its integer conversions, with no window code:
// StrToInt reads a typed date field, IntToStr writes an output field.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Base of the errors that event handlers raise and the application object shows.
// Messages are UTF-8.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message), message_(message) {}

    // The whole message. what() ends at the first NUL character, which a pasted
    // text may hold; the error box shows Message().
    const std::string& Message() const { return message_; }

private:
    std::string message_;
};

// A text that is not a valid integer.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A text converts when it is: any number of leading spaces (the space character
// only); at most one sign, '+' or '-'; then either decimal digits within
// -2147483648..2147483647, or a hexadecimal number after "$", "x", "X", "0x" or
// "0X" of at most 32 bits, taken as a two's-complement pattern and negated by a
// '-'; and nothing after the last digit. Anything else raises EConvertError with
// the message "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

// Decimal digits, a leading '-' for negative values, no leading zeros or spaces.
std::string IntToStr(std::int32_t value);
