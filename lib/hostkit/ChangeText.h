// The host's reader of the texts the plug-in writes: change texts
// ("insert -1 Kick(\"f\"), delete 0") and single skill texts. It follows the
// writer's grammar exactly and accepts nothing looser, since its job is to
// check the plug-in, not to guess what it meant.
#ifndef SKILLPLANNER_LIB_HOSTKIT_CHANGETEXT_H
#define SKILLPLANNER_LIB_HOSTKIT_CHANGETEXT_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/CHostPlan.h"

enum class EChangeKind { kSet, kDelete, kClear, kInsert };

struct CChangeCommand {
    EChangeKind m_kind = EChangeKind::kClear;
    int m_index = 0;     // Set, Delete, Insert
    CHostSkill m_skill;  // Set, Insert
};

// Where a text stopped parsing and what the grammar wanted there.
struct CParseError {
    std::size_t m_position = 0;  // byte offset into the text
    std::string m_expected;
};

struct CChangeParse {
    std::vector<CChangeCommand> m_commands;
    bool m_ok = true;
    CParseError m_error;  // meaningful when !m_ok
};

struct CSkillParse {
    CHostSkill m_skill;
    bool m_ok = true;
    CParseError m_error;
};

// Commands joined by ", "; the empty text holds no command.
CChangeParse ParseChangeText(const std::string& text);
// Whether the text reads as ParseChangeText reads it, allocating nothing:
// the layer checks every change text a game's plug-in submits, at its
// 10 ms cycle. error says where it stopped.
bool ScanChangeText(std::string_view text, CParseError& error);

// Exactly one skill text, nothing before or after it.
CSkillParse ParseSkillText(const std::string& text);

struct CPlanParse {
    std::vector<CHostSkill> m_skills;
    bool m_ok = true;
    CParseError m_error;
};

// A host's plan text: skill texts in the exact grammar above, kept byte for
// byte (white space in values included), with any run of characters that
// are not letters, digits or underscores before, between and after them, as
// the plug-in passes over there.
CPlanParse ParsePlanText(const std::string& text);

// Where one skill text stands in a text: its first byte and its length.
struct CTextSpan {
    std::size_t m_begin = 0;
    std::size_t m_length = 0;
};

// The same reading as ParsePlanText, keeping only where each skill text
// stands: nothing is allocated once spans has room, so that a checker that
// reads a host's plan text at every planning step (the layer, at a game's
// 10 ms cycle) pays for no copy of it. Since the grammar is exact, two skill
// texts are the same skill exactly when their bytes are equal. On a text
// that does not read, spans is empty and error says where it stopped.
bool ScanPlanText(std::string_view text, std::vector<CTextSpan>& spans, CParseError& error);

#endif  // SKILLPLANNER_LIB_HOSTKIT_CHANGETEXT_H
