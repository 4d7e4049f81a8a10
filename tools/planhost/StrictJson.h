// A JSON reader that refuses what nlohmann's default parse lets through or
// aborts on: a member given twice, a number beyond double, an integer beyond
// 64 bits, a NUL character in the file or in a text (a C text cannot carry
// it), nesting deeper than kMaxJsonDepth. Errors say where: line and column for what the lexer sees, the JSON
// path for the rest.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_STRICTJSON_H
#define SKILLPLANNER_TOOLS_PLANHOST_STRICTJSON_H

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// The deepest nesting of arrays and objects planhost reads: its own files
// nest 5 deep. A deeper input is refused as the input's fault, before
// anything that walks the value (a copy, a dump) could run out of stack.
constexpr std::size_t kMaxJsonDepth = 64;

// The error's text for an input nested deeper than kMaxJsonDepth.
std::string TooDeepText();

// One JSON value (a line of a trace or a recording) as an ordered_json,
// refusing nesting deeper than kMaxJsonDepth; false with why.
bool ParseJsonWithin(std::string_view text, nlohmann::ordered_json& value, std::string& why);

// The most items an array that is a member of the root object may hold,
// checked as it is read, before it takes memory.
struct CArrayCap {
    std::string m_member;  // "cycles"
    std::size_t m_most;
    std::string m_why;  // the error's text after the path
};

bool ParseStrictJson(const std::string& text, nlohmann::json& document, std::string& error,
                     const CArrayCap* cap = nullptr);

// "line L, column C" of a byte offset into text, both counted from 1.
std::string LineAndColumn(const std::string& text, std::size_t offset);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_STRICTJSON_H
