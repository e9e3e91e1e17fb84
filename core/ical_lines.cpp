// Escaping and folding of iCalendar content lines.

#include "ical_lines.h"

namespace vurizazo::ical {
namespace {

// A byte that continues a UTF-8 character (10xxxxxx).
bool Continues(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

void AppendText(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case ';': out += "\\;"; break;
        case ',': out += "\\,"; break;
        case '\n': out += "\\n"; break;
        case '\r':
            out += "\\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
            break;
        }
    }
}

void AppendFolded(std::string& out, std::string_view line) {
    std::size_t room = kLineOctets;   // the first line has no leading space
    while (line.size() > room) {
        std::size_t cut = room;
        // Back to the first byte of the character the cut would split; a run of
        // continuation bytes longer than a character (broken UTF-8) is cut as it is.
        while (cut > room - 3 && Continues(static_cast<unsigned char>(line[cut]))) --cut;
        if (Continues(static_cast<unsigned char>(line[cut]))) cut = room;
        out.append(line.substr(0, cut)).append("\r\n ");
        line.remove_prefix(cut);
        room = kLineOctets - 1;
    }
    out.append(line).append("\r\n");
}

}  // namespace vurizazo::ical
