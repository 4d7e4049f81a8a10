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

class CHighSkill;

// Writes exactly skill.ToString().
std::ostream& operator<<(std::ostream& out, const CHighSkill& skill);

// value up to its end or its first NUL, with every double quote doubled.
std::string EscapeQuotes(const std::string& value);

// White space, which the readers drop: space, tab, line feed, vertical tab,
// form feed, carriage return, whatever the stream's locale.
constexpr bool IsTextSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The readers read as the stream's own reads would, a skipping read as
// `in >> c` and a raw one as `in.get(c)`, but take the characters straight
// from the stream's buffer: the stream's skipws flag, its end, a failed
// stream and a buffer that throws act on them as on its own extraction. The plan reader reads
// through them.

// The next skill's name, or "" when the text holds no further one (the end of
// the text, or a NUL, before any letter, digit or underscore). Leaves in just
// behind the "(" that ends the name; a text that ends before that "(" gives
// the name collected so far.
std::string ReadSkillName(std::istream& in);

// Reads one value whose opening quote has been consumed and stores in next
// the first non-white character after its closing quote, consuming it. A
// text that ends inside the value, or right after its closing quote, gives
// what was read and ")" in next, as though the list had been closed there.
std::string ReadQuotedValue(std::istream& in, char& next);

#endif  // SKILLPLANNER_SKILLS_SKILLTEXT_H
