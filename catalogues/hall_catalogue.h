#pragma once
// Hall features catalogue: one reading for each heavenly hall and its patron god,
// shown in the fourth reading panel.

#include <span>
#include <string>
#include <string_view>

#include "catalogues/reading_panel.h"
#include "reckoning/reckoning.h"

struct HallEntry {
    int number;               // 1..16, compared with Hall
    std::string_view patron;  // in capitals
    std::string_view prose;
};

std::span<const HallEntry> HallCatalogue();
std::string DisplayedText(const HallEntry& entry);

// Reads the Hall that ShowHallPairTraits found earlier in the same calculation.
void ShowHallTraits(ReadingPanel& panel, const TReckoning& r);
