#pragma once
// Year catalogue of the 144-year circle: one reading for each year of the circle,
// shown in the first reading panel. An entry is displayed as " N. Title - prose".

#include <span>
#include <string>
#include <string_view>

#include "catalogues/reading_panel.h"
#include "reckoning/reckoning.h"

struct YearEntry {
    int number;               // 1..144, compared with CircleYear
    std::string_view title;
    std::string_view prose;
};

std::span<const YearEntry> YearCatalogue();
std::string DisplayedText(const YearEntry& entry);

// Appends the entry whose number equals CircleYear; nothing outside 1..144.
void ShowYearTraits(ReadingPanel& panel, const TReckoning& r);
