#pragma once
// Month-quarter catalogue: for each of the nine months of the old year, one
// reading for each of the first three quarters, one for days 31 to 40 and one for
// the forty-first day; shown in the third reading panel.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "catalogues/reading_panel.h"
#include "reckoning/reckoning.h"

enum class QuarterSelector { First, Second, Third, Fourth, FortyFirstDay };

struct QuarterEntry {
    int slavMonth;            // 1..9
    QuarterSelector selector;
    std::string_view prose;
};

namespace catalogues {
inline constexpr std::array<std::string_view, 9> kMonthNames{
    "Рамхатъ", "Айлетъ", "Бейлетъ", "Гэйлетъ", "Дайлетъ", "Элетъ", "Вэйлетъ", "Хейлетъ", "Тайлетъ",
};
}  // namespace catalogues

std::span<const QuarterEntry> QuarterCatalogue();
std::string DisplayedText(const QuarterEntry& entry);

void ShowQuarterTraits(ReadingPanel& panel, const TReckoning& r);
