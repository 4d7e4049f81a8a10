// The values of a recording line, appended as JSON text and read back: whole
// numbers, doubles bit for bit, and texts byte for byte.
#ifndef SKILLPLANNER_PLUGINS_LAYER_RECORDVALUES_H
#define SKILLPLANNER_PLUGINS_LAYER_RECORDVALUES_H

#include <cstdint>
#include <string>

void AppendInt(std::string& out, long long value);

// A double as a JSON string of its 16 hexadecimal digits: every bit pattern,
// signalling NaNs and negative zero included, reads back as it was.
void AppendDouble(std::string& out, double value);
bool ReadDouble(const std::string& digits, double& value);

// A text as a JSON string in the lossless form: each byte above 0x7f and
// each control character is written as \u00XX, so that every byte survives.
void AppendText(std::string& out, const char* text);
// The bytes back from the decoded JSON string (UTF-8 of code points up to
// U+00FF); false for a string that holds a code point above U+00FF.
bool ReadText(const std::string& decoded, std::string& bytes);

#endif  // SKILLPLANNER_PLUGINS_LAYER_RECORDVALUES_H
