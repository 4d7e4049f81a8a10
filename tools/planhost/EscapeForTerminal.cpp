/*
 * Walks the text byte by byte, spelling out control bytes and handing each whole run of non-ASCII
 * bytes to AppendPrintableText, since a multi-byte character can only be judged with its bytes
 * together.
 */
#include "planhost/EscapeForTerminal.h"

#include "hostkit/LosslessText.h"

std::string EscapeForTerminal(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte < 0x20 || byte == 0x7f) {
            AppendPrintableText(out, text.substr(at, 1));
        } else if (byte < 0x80) {
            out += static_cast<char>(byte);
        } else {
            // A run of non-ASCII bytes: shown as it is where it is UTF-8.
            std::size_t end = at;
            while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) ++end;
            AppendPrintableText(out, text.substr(at, end - at));
            // The loop's ++at then lands on end, the first byte after the run.
            at = end - 1;
        }
    }
    return out;
}
