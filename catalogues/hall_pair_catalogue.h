#pragma once
// Hall-pair catalogue: one reading for each of the eight pairs of neighbouring
// halls (1 and 2, 3 and 4, ...), shown in the second reading panel.

#include <span>
#include <string>
#include <string_view>

#include "catalogues/reading_panel.h"
#include "reckoning/reckoning.h"

struct HallPairEntry {
    int number;               // k: selected by hall 2k-1 or 2k
    std::string_view prose;
};

std::span<const HallPairEntry> HallPairCatalogue();
std::string DisplayedText(const HallPairEntry& entry);

// Finds the hall first (this is where the calculation finds it), then appends the
// entry of its pair.
void ShowHallPairTraits(ReadingPanel& panel, TReckoning& r);
