#pragma once
// Inside the library: the numbers, month and hall of a date without its five
// texts, for the calendar, which needs them for every day of a range.

#include <cstdint>

#include "vurizazo/reading.h"

namespace vurizazo::detail {

// ReadDate without the texts: every other field is what ReadDate gives.
Reading ReadNumbers(std::int32_t day, std::int32_t month, std::int32_t year);

}  // namespace vurizazo::detail
