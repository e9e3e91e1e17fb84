#pragma once
// iCalendar content lines (RFC 5545, section 3.1 and 3.3.11): a TEXT value
// escaped, and a line folded at 75 octets with CRLF ends. Used by the library's
// iCalendar writer; apart so that the tests can give it any text.

#include <string>
#include <string_view>

namespace vurizazo::ical {

// The longest line, CRLF not counted, that a writer may send.
inline constexpr std::size_t kLineOctets = 75;

// Appends `text` as a TEXT value: backslash, semicolon and comma escaped by a
// backslash, a line break (LF, CRLF or a lone CR) as \n, and every other control
// character left out, since TEXT may hold none.
void AppendText(std::string& out, std::string_view text);

// Appends one content line, "NAME:VALUE" or "NAME;PARAM=...:VALUE" as `line`
// holds it, followed by CRLF; a line over 75 octets is folded into lines of at
// most 75 octets, each continuation led by one space. A fold never falls inside
// a UTF-8 character; `line` must hold no CR or LF.
void AppendFolded(std::string& out, std::string_view line);

}  // namespace vurizazo::ical
