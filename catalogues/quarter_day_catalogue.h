#pragma once
// Quarter-day catalogue: one reading for each day 1..10 of a quarter, shown in the
// fifth reading panel.

#include <span>
#include <string>
#include <string_view>

#include "catalogues/reading_panel.h"
#include "reckoning/reckoning.h"

struct QuarterDayEntry {
    int number;               // 1..10, compared with QuarterDay
    std::string_view prose;
};

std::span<const QuarterDayEntry> QuarterDayCatalogue();
std::string DisplayedText(const QuarterDayEntry& entry);

void ShowQuarterDayTraits(ReadingPanel& panel, const TReckoning& r);
