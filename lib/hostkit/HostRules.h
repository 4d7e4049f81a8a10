// The host's side of the protocol as rules a checker can judge: what a host
// must do when it answers a plug-in, each rule with one stable name, a class
// (FAIL: the host breaks the protocol; WARN: allowed, but probably a
// mistake) and a one-line statement of the rule.
//
// Two kinds of judge live here:
//  - functions that judge one exchange from what it left in the records
//    (JudgeCountsAgree, JudgeVectorWritten, JudgeChange, ...), and
//  - CMessageRules, which follows the host's messages and the plug-in's
//    callback calls over a whole run (callback before work, no message from
//    inside a callback, one thread, a reply address on create).
//
// Every judge returns or appends a CRuleVerdict: the rule, whether the host
// kept it this time, and, when it did not, what the host did. A caller turns
// verdicts into its own report; nothing here prints, keeps pointers or
// allocates beyond the verdicts' texts.
//
// Judging from the traffic alone (a layer between a host and a plug-in): the
// message rules, counts-agree, negative-counts, duplicate-ids,
// plan-text-terminated, plan-text-unchanged, plan-text-readable and
// change-applied need nothing but the records as they pass. The "written"
// rules (counts-written, ids-written, players-written, flags-written,
// vectors-written, state-answered) need the records filled with the markers
// below before the request goes to the host; only a side that fills them
// (the probe) can judge those.
#ifndef SKILLPLANNER_LIB_HOSTKIT_HOSTRULES_H
#define SKILLPLANNER_LIB_HOSTKIT_HOSTRULES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "hostkit/CHostPlan.h"
#include "hostkit/ChangeText.h"
#include "skillplanner/ipc.h"

enum class EHostRule {
    kCallbackBeforeWork,
    kNoNestedMessage,
    kStateAnswered,
    kPlanTextTerminated,
    kPlanTextUnchanged,
    kPlanTextReadable,
    kChangeApplied,
    kCountsWritten,
    kCountsAgree,
    kIdsWritten,
    kPlayersWritten,
    kFlagsWritten,
    kVectorsWritten,
    kNegativeCounts,
    kDuplicateIds,
    kCreateReply,
    kOneThread,
};

enum class ERuleClass { kFail, kWarn };

struct CHostRuleInfo {
    EHostRule m_rule;
    const char* m_name;  // "counts-agree": lower case, words joined by '-'
    ERuleClass m_class;
    const char* m_statement;  // the rule, as a reader fixing the host needs it
};

// Every rule, in the order of EHostRule.
const std::vector<CHostRuleInfo>& HostRules();
const CHostRuleInfo& HostRuleInfo(EHostRule rule);

struct CRuleVerdict {
    EHostRule m_rule = EHostRule::kChangeApplied;
    bool m_kept = true;
    std::string m_what;  // what the host did, when !m_kept
};

// ---- Markers -------------------------------------------------------------
// A record member the host must write is handed over holding a marker; a
// marker still there afterwards is a member the host left unwritten. A host
// that writes the marker's own value is taken for one that wrote nothing.
constexpr std::int32_t kMarkerInt = 0x5EEDF00D;
// A quiet NaN with a payload no arithmetic produces, compared bit for bit.
constexpr std::uint64_t kMarkerDoubleBits = 0x7FF85EEDF00D5EEDull;
double MarkerDouble();
bool IsMarker(double value);
// x, y, z and tag; the reserved bytes and the padding stay as they are.
void FillMarker(IPCVector3D& vector);

// ---- Exchanges -----------------------------------------------------------
// The state code of IPC_GET_STATE, handed over as kMarkerInt.
CRuleVerdict JudgeStateAnswered(std::int32_t state);

// The text at the address the host gave on the flag-1 call: a NUL within
// limit bytes. Reading stops at limit, so an unterminated text is found
// only when readable memory follows it. length receives the text's length
// when it is terminated.
CRuleVerdict JudgePlanTextTerminated(const char* text, std::size_t limit, std::size_t& length);
// The text as the flag-0 call arrives against the copy taken after the
// flag-1 call; text is the address in the slot then. Judged before the
// flag-0 call is made, since the host may release the text in it.
CRuleVerdict JudgePlanTextUnchanged(const std::string& given, const char* text, const char* givenAddress);
// The text read by ParsePlanText; plan receives its skills when readable.
CRuleVerdict JudgePlanTextReadable(const std::string& text, CHostPlan& plan);

// The plan the host handed over after applying the change text to before,
// against the kit's plan rules applied to before. change is the change text
// as submitted; a text that does not parse or does not apply is the
// submitter's fault and is judged kept. A difference names the first skill
// that differs, and the counts when they differ.
//
// This is change-applied for a host that holds its plan. A host may also
// move its plan on its own between two steps: drop any number of skills from
// the front and add skills anywhere; since that can make any plan of any
// other, a checker judges change-applied only for a host it saw hold its
// plan through the steps in which no change was submitted (the probe, the
// layer).
CRuleVerdict JudgeChange(const CHostPlan& before, const std::string& change, const CHostPlan& after);

// The counts of a two-call exchange (IPC_GET_PLAYER_IDS: two counts,
// IPC_GET_FLAGS: one), handed over as kMarkerInt before the first call.
CRuleVerdict JudgeCountsWritten(const std::int32_t* counts, std::size_t n);
// As written in the first call, and as they stand after the second.
CRuleVerdict JudgeCountsAgree(const std::int32_t* first, const std::int32_t* second, std::size_t n);
CRuleVerdict JudgeNegativeCounts(const std::int32_t* counts, std::size_t n);

// An id array of the second call, handed over as kMarkerInt; which names
// the list in the verdict ("the first list").
CRuleVerdict JudgeIdsWritten(const std::int32_t* ids, std::size_t n, const char* which);
// An id given twice in one list, or in both player lists.
CRuleVerdict JudgeDuplicateIds(const std::int32_t* ids1, std::size_t n1, const std::int32_t* ids2, std::size_t n2);

// A record the host skipped, wholly or in part, is the record's rule's; a
// vector written in part (x, y and z but not the tag) is vectors-written's.
// So one mistake breaks one rule.
//
// A player's answer: the scalar, handed over as MarkerDouble(), and the two
// vectors, filled by FillMarker; neither left wholly unwritten. who names
// the player ("player 7 of the first list").
CRuleVerdict JudgePlayerWritten(const PlayerDataArgs& data, const std::string& who);
// The second IPC_GET_FLAGS call: every flag id written, no flag's vector
// left wholly unwritten.
CRuleVerdict JudgeFlagsWritten(const FlagListArgs& flags, std::size_t n);
// A vector filled by FillMarker: none or all of x, y, z and tag written;
// who names it ("player 7's first vector").
CRuleVerdict JudgeVectorWritten(const IPCVector3D& vector, const std::string& who);
// Not one of x, y, z and tag written.
bool IsWhollyUnwritten(const IPCVector3D& vector);

// ---- A whole run -----------------------------------------------------------
// Follows one plug-in instance's messages and callback calls, in the order
// they happen, on whatever thread they happen.
class CMessageRules {
public:
    // A message reached IPCProcessMsg. Judges no-nested-message and
    // one-thread for every message, create-reply for IPC_CREATE and
    // callback-before-work for the two work messages.
    void OnMessage(std::int32_t msg, const void* wparam, const void* lparam, std::vector<CRuleVerdict>& out);
    // The plug-in calls the host's callback, and it returned.
    void EnterCallback() { ++m_depth; }
    void LeaveCallback() {
        if (m_depth > 0) --m_depth;
    }
    bool InCallback() const { return m_depth > 0; }
    bool HasCallback() const { return m_hasCallback; }

private:
    int m_depth = 0;
    bool m_hasCallback = false;
    bool m_threadKnown = false;
    std::thread::id m_thread;
};

// "FAIL name: what; the rule: statement", "WARN name: what", "PASS name",
// cut to the protocol's 1023 characters of a log text.
std::string FormatVerdict(const std::string& name, ERuleClass ruleClass, const CRuleVerdict& verdict,
                          const char* statement);

// A skill text cut for a message: long values would crowd out the rest.
std::string ShortSkillText(const CHostSkill& skill);

#endif  // SKILLPLANNER_LIB_HOSTKIT_HOSTRULES_H
