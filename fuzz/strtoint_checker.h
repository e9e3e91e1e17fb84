#pragma once
// A second reading of StrToInt's conversion rule and of IntToStr's format,
// written apart from ui/sysutils.cpp and in a different way (the digits are
// stripped of leading zeros and compared with the limits as text, instead of
// being accumulated), so that the fuzz target and the agreement test can hold
// the two against each other.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The value a text stands for under the rule, or nothing when it does not convert.
std::optional<std::int32_t> ReadIntegerByRule(std::string_view text);

// The decimal text of a value: '-' for negatives, no leading zeros or spaces.
std::string DecimalByRule(std::int32_t value);

// Runs StrToInt on the text and compares it with the rule: the same value, or
// EConvertError whose whole message is "'<text>' is not a valid integer value" where the
// rule rejects the text. Returns a description of the first disagreement, or
// nothing when they agree.
std::optional<std::string> StrToIntDisagreement(std::string_view text);

// IntToStr against DecimalByRule, and StrToInt(IntToStr(v)) == v.
std::optional<std::string> RoundTripDisagreement(std::int32_t value);
