#pragma once
// Strings into RapidJSON's writers, shared by the reading's and the calendar's
// JSON: a text by its length (texts are UTF-8 and may hold any byte), and null
// for a text that is absent.

#include <rapidjson/rapidjson.h>

#include <optional>
#include <string_view>

namespace cli {

template <class Writer>
void String(Writer& w, std::string_view text) {
    w.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

template <class Writer, class Text>
void StringOrNull(Writer& w, const std::optional<Text>& text) {
    if (text) String(w, *text);
    else w.Null();
}

}  // namespace cli
