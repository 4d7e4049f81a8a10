/*
 * Reads three small text forms: a list of change commands, a single skill and a whole plan. One
 * cursor moves over the text and throws at the first thing it does not accept; the functions at
 * the end catch that and report the position and what was expected there. The same reading code
 * serves parsing and scanning: given a null target, it checks the text and stores nothing.
 * Commands must be joined by exactly ", ", whereas between a plan's skills anything that is not a
 * name character is skipped.
 */
#include "hostkit/ChangeText.h"

#include <climits>
#include <string_view>

namespace {

// Thrown inside the parser only; the entry points turn it into a result.
struct CParseFailure {
    CParseError m_error;
};

// Views the text without owning it, so the text must outlive the cursor. The position never passes
// the end, where Peek gives a NUL; being neither digit nor name character, it stops the loops that
// test for those.
class CTextCursor {
public:
    explicit CTextCursor(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_pos == m_text.size(); }
    void SkipSeparators() {
        while (!AtEnd() && !IsNameChar(Peek())) ++m_pos;
    }
    char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }

    bool TakeIf(const char* literal) {
        const std::string::size_type length = std::char_traits<char>::length(literal);
        // Near the end compare sees a shorter piece, which differs from the literal, so no length
        // check is needed. The position moves only on a match.
        if (m_text.compare(m_pos, length, literal) != 0) return false;
        m_pos += length;
        return true;
    }

    void Expect(const char* literal, const char* what) {
        if (!TakeIf(literal)) Fail(what);
    }

    [[noreturn]] void Fail(const std::string& expected) const { throw CParseFailure{{m_pos, expected}}; }

    // A signed decimal as the writer prints it: no plus, no leading zeros.
    int TakeIndex() {
        const std::size_t start = m_pos;
        const bool negative = TakeIf("-");
        if (!IsDigit(Peek())) Fail("an index");
        // "0" and "-5" pass; "-0" and "007" fail, so each number has one spelling.
        if (Peek() == '0' && (negative || IsDigit(Next()))) Fail("an index without leading zeros");
        long long value = 0;
        while (IsDigit(Peek())) {
            value = value * 10 + (m_text[m_pos++] - '0');
            // One more than INT_MAX gets through here because -2147483648 is valid; the same
            // digits without a sign fail after the loop. Testing at each digit keeps value from
            // overflowing, and going back to start makes the error point at the whole number.
            if (value > static_cast<long long>(INT_MAX) + 1) {
                m_pos = start;
                Fail("an index within 32 bits");
            }
        }
        if (negative) value = -value;
        if (value > INT_MAX) {
            m_pos = start;
            Fail("an index within 32 bits");
        }
        return static_cast<int>(value);
    }

    CHostSkill TakeSkill() {
        CHostSkill skill;
        ReadSkill(&skill);
        return skill;
    }

    // One skill text; into the skill when there is one, else only read, so
    // that a scan allocates nothing.
    void ReadSkill(CHostSkill* skill) {
        const std::size_t start = m_pos;
        while (IsNameChar(Peek())) ++m_pos;
        if (m_pos == start) Fail("a skill name");
        if (skill != nullptr) skill->m_name.assign(m_text.data() + start, m_pos - start);
        Expect("(", "'(' after the skill name");
        if (TakeIf(")")) return;
        do {
            if (skill != nullptr) skill->m_values.emplace_back();
            ReadValue(skill != nullptr ? &skill->m_values.back() : nullptr);
        } while (TakeIf(", "));
        Expect(")", "', ' or ')' after a value");
    }

    std::size_t Position() const { return m_pos; }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsNameChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_';
    }
    char Next() const { return m_pos + 1 < m_text.size() ? m_text[m_pos + 1] : '\0'; }

    void ReadValue(std::string* value) {
        Expect("\"", "'\"' opening a value");
        for (;;) {
            if (AtEnd()) Fail("'\"' closing the value");
            const char c = m_text[m_pos++];
            // A doubled quote stands for one: "a""b" reads as a"b, since TakeIf eats the second
            // quote and c, still a quote, is appended. A lone quote ends the value; a backslash or
            // comma is an ordinary character.
            if (c == '"' && !TakeIf("\"")) return;
            if (value != nullptr) *value += c;
        }
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

// One command; into command when there is one, else only read.
void ReadCommand(CTextCursor& cursor, CChangeCommand* command) {
    CChangeCommand scratch;
    CChangeCommand& into = command != nullptr ? *command : scratch;
    // The word is matched without a following space, so "clearx" is taken as clear and then fails
    // in ReadCommands at the x.
    if (cursor.TakeIf("clear")) {
        into.m_kind = EChangeKind::kClear;
        return;
    }
    if (cursor.TakeIf("delete ")) {
        into.m_kind = EChangeKind::kDelete;
        into.m_index = cursor.TakeIndex();
        return;
    }
    if (cursor.TakeIf("set ")) {
        into.m_kind = EChangeKind::kSet;
    } else if (cursor.TakeIf("insert ")) {
        into.m_kind = EChangeKind::kInsert;
    } else {
        cursor.Fail("a command (\"set \", \"delete \", \"clear\" or \"insert \")");
    }
    into.m_index = cursor.TakeIndex();
    cursor.Expect(" ", "' ' after the index");
    cursor.ReadSkill(command != nullptr ? &command->m_skill : nullptr);
}

// Commands joined by ", ", each read into commands when there are any.
void ReadCommands(CTextCursor& cursor, std::vector<CChangeCommand>* commands) {
    // An empty text is a valid list of no commands, but a ", " at the end fails, as another
    // command must follow it.
    if (cursor.AtEnd()) return;
    do {
        if (commands != nullptr) commands->emplace_back();
        ReadCommand(cursor, commands != nullptr ? &commands->back() : nullptr);
    } while (cursor.TakeIf(", "));
    if (!cursor.AtEnd()) cursor.Fail("', ' or the end of the text after a command");
}

}  // namespace

CChangeParse ParseChangeText(const std::string& text) {
    CChangeParse result;
    CTextCursor cursor(text);
    try {
        ReadCommands(cursor, &result.m_commands);
    } catch (const CParseFailure& failure) {
        // The command being read was appended before the failure, so the list is emptied rather
        // than left half read.
        result.m_commands.clear();
        result.m_ok = false;
        result.m_error = failure.m_error;
    }
    return result;
}

bool ScanChangeText(std::string_view text, CParseError& error) {
    CTextCursor cursor(text);
    try {
        ReadCommands(cursor, nullptr);
    } catch (const CParseFailure& failure) {
        error = failure.m_error;
        return false;
    }
    return true;
}

CSkillParse ParseSkillText(const std::string& text) {
    CSkillParse result;
    CTextCursor cursor(text);
    try {
        result.m_skill = cursor.TakeSkill();
        // When this check fails, m_skill already holds the skill before the extra text, so only
        // m_ok tells failure.
        if (!cursor.AtEnd()) cursor.Fail("the end of the text after the skill");
    } catch (const CParseFailure& failure) {
        result.m_ok = false;
        result.m_error = failure.m_error;
    }
    return result;
}

bool ScanPlanText(std::string_view text, std::vector<CTextSpan>& spans, CParseError& error) {
    spans.clear();
    CTextCursor cursor(text);
    try {
        for (cursor.SkipSeparators(); !cursor.AtEnd(); cursor.SkipSeparators()) {
            const std::size_t start = cursor.Position();
            cursor.ReadSkill(nullptr);
            // For a(), b("x") the spans are start 0, length 3 and start 5, length 6.
            spans.push_back(CTextSpan{start, cursor.Position() - start});
        }
    } catch (const CParseFailure& failure) {
        spans.clear();
        error = failure.m_error;
        return false;
    }
    return true;
}

CPlanParse ParsePlanText(const std::string& text) {
    CPlanParse result;
    CTextCursor cursor(text);
    try {
        // Separators may also lead, trail or be absent: a()b() gives two skills, and separators
        // alone give an empty plan.
        for (cursor.SkipSeparators(); !cursor.AtEnd(); cursor.SkipSeparators()) {
            result.m_skills.push_back(cursor.TakeSkill());
        }
    } catch (const CParseFailure& failure) {
        result.m_skills.clear();
        result.m_ok = false;
        result.m_error = failure.m_error;
    }
    return result;
}
