#pragma once
// What a catalogue routine needs of a reading panel: insert a text at the caret
// in place of the current selection, leaving the caret behind it. The window's
// panels implement it; tests use a plain string.

#include <string_view>

class ReadingPanel {
public:
    virtual ~ReadingPanel() = default;
    // Text is UTF-8.
    virtual void SetSelText(std::string_view text) = 0;
};
