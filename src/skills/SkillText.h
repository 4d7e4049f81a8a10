// The skill text format: Name("value", "value with ""quotes""").
//
// The writer is CHighSkill::ToString and the stream output below; the reader
// is ReadSkillName followed by the skill's CHighSkill::Read. They are not
// exact inverses: the reader drops white space everywhere, inside names and
// values too.
#ifndef SKILLPLANNER_SKILLS_SKILLTEXT_H
#define SKILLPLANNER_SKILLS_SKILLTEXT_H

#include <iosfwd>
#include <string>
#include <string_view>

class CHighSkill;

namespace skill_text {
class CTextScanner;
}

// Writes exactly skill.ToString().
std::ostream& operator<<(std::ostream& out, const CHighSkill& skill);

// value up to its end or its first NUL, with every double quote doubled.
std::string EscapeQuotes(const std::string& value);

// The readers take a stream, or a scanner over the text that the caller
// holds across several reads.

// The next skill's name, or "" when the text holds no further one (the end of
// the text, or a NUL, before any letter, digit or underscore). Leaves in just
// behind the "(" that ends the name; a text that ends before that "(" gives
// the name collected so far.
std::string ReadSkillName(std::istream& in);
std::string ReadSkillName(skill_text::CTextScanner& text);
// The same for a reader that only looks the name up: false for the empty
// name, otherwise the name is first followed by rest. rest points into the
// text when the name stands there in one piece, else into scratch; it is
// valid until the next read.
bool ReadSkillName(skill_text::CTextScanner& text, char& first, std::string_view& rest, std::string& scratch);

// Reads one value whose opening quote has been consumed and stores in next
// the first non-white character after its closing quote, consuming it. A
// text that ends inside the value, or right after its closing quote, gives
// what was read and ")" in next, as though the list had been closed there.
std::string ReadQuotedValue(std::istream& in, char& next);
std::string ReadQuotedValue(skill_text::CTextScanner& text, char& next);

#endif  // SKILLPLANNER_SKILLS_SKILLTEXT_H
