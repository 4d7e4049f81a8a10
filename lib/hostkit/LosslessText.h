// The lossless form of a protocol text. A protocol text is 8-bit bytes; JSON
// strings carry Unicode. A text that is valid UTF-8 is written as a JSON
// string (valid: no overlong forms, no surrogates, nothing past U+10FFFF);
// any other text as {"bytes":"..."}, where each character of the
// string, U+0000 to U+00FF, stands for the one byte of that value. Every byte
// survives the round trip, and a trace of plain texts reads as before.
//
// In the readable trace, a text is shown as its bytes with a backslash, a
// line feed, the control bytes and every byte that is not part of valid UTF-8
// escaped ("\\", "\n", "\x1b", "\xfe"), so that a line stays one line and
// two different texts never look alike.
#ifndef SKILLPLANNER_LIB_HOSTKIT_LOSSLESSTEXT_H
#define SKILLPLANNER_LIB_HOSTKIT_LOSSLESSTEXT_H

#include <string>
#include <string_view>

// The member name of the form for a text that is not UTF-8.
inline constexpr char kBytesMember[] = "bytes";

// Appends the text in its lossless JSON form: a string or {"bytes":"..."},
// ASCII only, escaped as the trace always escaped its texts: \" \\ \b \f \n
// \r \t, \u00XX for the other control characters and for U+007F and above
// (a surrogate pair past U+FFFF).
void AppendLosslessText(std::string& out, std::string_view bytes);
// The same in place: writes at most LosslessTextBound(bytes.size())
// characters from out on and returns the end.
char* WriteLosslessText(char* out, std::string_view bytes);
constexpr std::size_t LosslessTextBound(std::size_t length) { return 6 * length + 12; }

// The bytes of a {"bytes":"..."} string, already decoded from JSON to UTF-8:
// false when it holds a character past U+00FF.
bool BytesFromByteString(std::string_view utf8, std::string& bytes);

// Reads either form from a parsed JSON value (an nlohmann::json or
// ordered_json; the kit itself parses no JSON). False, with the reason in
// error, for any other value.
template <class Json>
bool ReadLosslessText(const Json& value, std::string& bytes, std::string& error) {
    if (value.is_string()) {
        bytes = value.template get_ref<const typename Json::string_t&>();
        return true;
    }
    const auto member = value.is_object() && value.size() == 1 ? value.find(kBytesMember) : value.end();
    if (member == value.end() || !member->is_string()) {
        error = "expected a text: a string, or an object whose only member \"bytes\" is a string";
        return false;
    }
    if (!BytesFromByteString(member->template get_ref<const typename Json::string_t&>(), bytes)) {
        error = "a \"bytes\" text holds a character past \\u00ff, which is no byte";
        return false;
    }
    return true;
}

// Appends the text as the readable trace shows it.
void AppendPrintableText(std::string& out, std::string_view bytes);

#endif  // SKILLPLANNER_LIB_HOSTKIT_LOSSLESSTEXT_H
