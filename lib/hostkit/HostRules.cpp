/*
 * Decides whether a host kept the rules of the protocol and words what it did when it broke one.
 * The record judges hold no state: each compares its arguments with marker values, with an earlier
 * copy, with fixed limits or with a plan worked out here, and returns a verdict. The judges of
 * unwritten members mean something only if the markers were in place before the host answered.
 * CMessageRules does remember: callback depth, registration and first thread carry over from
 * message to message. FormatVerdict turns a verdict, with its rule's name, class and statement,
 * into one line no longer than kMaxLogText.
 */
#include "hostkit/HostRules.h"

#include <cstring>
#include <unordered_set>

#include "hostkit/ApplyChanges.h"
#include "hostkit/BytePosition.h"
#include "hostkit/CDecodedRequest.h"

namespace {

CRuleVerdict Kept(EHostRule rule) { return CRuleVerdict{rule, true, std::string()}; }
CRuleVerdict Broken(EHostRule rule, std::string what) { return CRuleVerdict{rule, false, std::move(what)}; }

const char* const kListNames[] = {"the first list", "the second list"};

// The text of a value for a message: short values whole, long ones cut with
// their length told.
std::string ShortValue(const std::string& value) {
    constexpr std::size_t kShown = 40;
    if (value.size() <= kShown) return value;
    // Cuts by bytes, so a multi-byte character may be split. A 100-byte value shows its first 40
    // bytes and "...(100 bytes)".
    return value.substr(0, kShown) + "...(" + std::to_string(value.size()) + " bytes)";
}

// An index past the end is allowed: DescribeDifference asks for one when a plan is the other's
// beginning.
std::string SkillAt(const CHostPlan& plan, int i) {
    return i < plan.GetCount() ? ShortSkillText(plan.GetAt(i)) : std::string("nothing");
}

// Where the host's plan first differs from the expected one: a skill that
// differs when the counts agree, else the counts and the first difference.
std::string DescribeDifference(const CHostPlan& expected, const CHostPlan& after) {
    // Ends at the first difference or at the end of the shorter plan. For expected A, B, C against
    // A, B it is 2, and the message says that nothing stands there instead of C. Call this only
    // for plans that differ; equal ones would run to the end and report "nothing, not nothing".
    int at = 0;
    while (at < expected.GetCount() && at < after.GetCount() && expected.GetAt(at) == after.GetAt(at)) ++at;
    if (expected.GetCount() == after.GetCount()) {
        return "skill " + std::to_string(at) + " is " + SkillAt(after, at) + ", not " + SkillAt(expected, at);
    }
    return "the plan became " + std::to_string(after.GetCount()) + " skills, not " +
           std::to_string(expected.GetCount()) + "; at index " + std::to_string(at) + " stands " + SkillAt(after, at) +
           ", not " + SkillAt(expected, at);
}

// The exchange whose counts a judge of n counts looks at.
const char* ExchangeOf(std::size_t n) { return n == 2 ? "IPC_GET_PLAYER_IDS" : "IPC_GET_FLAGS"; }

// A vector record written from its first byte instead of x's: x, y and z
// land 8 bytes early, and the tag lands on z's first 4 bytes, leaving its
// last 4 and the tag as handed over.
bool LooksShiftedBy8(const IPCVector3D& vector) {
    unsigned char z[sizeof vector.z];
    std::memcpy(z, &vector.z, sizeof z);
    unsigned char marker[sizeof kMarkerDoubleBits];
    std::memcpy(marker, &kMarkerDoubleBits, sizeof marker);
    // Three signs together: the tag is untouched, z's first 4 bytes changed and its last 4 did
    // not. A host whose tag equals the marker's first 4 bytes is not recognised, and
    // JudgeVectorWritten then falls back to listing the members.
    return vector.tag == kMarkerInt && std::memcmp(z, marker, 4) != 0 && std::memcmp(z + 4, marker + 4, 4) == 0;
}

}  // namespace

const std::vector<CHostRuleInfo>& HostRules() {
    static const std::vector<CHostRuleInfo> kRules = {
        {EHostRule::kCallbackBeforeWork, "callback-before-work", ERuleClass::kFail,
         "IPC_SET_CALLBACK registers a callback after IPC_CREATE and before IPC_UPDATE_WORLD or IPC_PLAN_ACTION"},
        {EHostRule::kNoNestedMessage, "no-nested-message", ERuleClass::kFail,
         "a host sends its next message only after IPCProcessMsg returned, never from inside its callback"},
        {EHostRule::kStateAnswered, "state-answered", ERuleClass::kFail,
         "IPC_GET_STATE is answered by writing the state code through pState"},
        {EHostRule::kPlanTextTerminated, "plan-text-terminated", ERuleClass::kFail,
         "the plan text handed over on the flag-1 call ends in a NUL"},
        {EHostRule::kPlanTextUnchanged, "plan-text-unchanged", ERuleClass::kFail,
         "the plan text stays at its address, unchanged, until the flag-0 call"},
        {EHostRule::kPlanTextReadable, "plan-text-readable", ERuleClass::kFail,
         "the plan text is skill texts, Name(\"value\", ...), with quotes in values doubled"},
        {EHostRule::kChangeApplied, "change-applied", ERuleClass::kFail,
         "the host applies each submitted command to its plan, in order, by the plan's index rules"},
        {EHostRule::kCountsWritten, "counts-written", ERuleClass::kFail,
         "the first call of IPC_GET_PLAYER_IDS and IPC_GET_FLAGS writes every count"},
        {EHostRule::kCountsAgree, "counts-agree", ERuleClass::kFail,
         "the second call of an exchange keeps the counts the host gave in the first"},
        {EHostRule::kIdsWritten, "ids-written", ERuleClass::kFail,
         "the second IPC_GET_PLAYER_IDS call writes every id of both lists, as many as the counts"},
        {EHostRule::kPlayersWritten, "players-written", ERuleClass::kFail,
         "IPC_GET_PLAYER writes the player's record: its scalar and both its vectors"},
        {EHostRule::kFlagsWritten, "flags-written", ERuleClass::kFail,
         "the second IPC_GET_FLAGS call writes every flag, as many as the count: its id and both its vectors"},
        {EHostRule::kVectorsWritten, "vectors-written", ERuleClass::kFail,
         "a vector image the host writes gets all four of x, y, z and tag"},
        {EHostRule::kNegativeCounts, "negative-counts", ERuleClass::kWarn,
         "a negative count is read as 0; a host that means 0 should say 0"},
        {EHostRule::kDuplicateIds, "duplicate-ids", ERuleClass::kWarn,
         "duplicate ids, within a list or across the two player lists, give duplicate records"},
        {EHostRule::kCreateReply, "create-reply", ERuleClass::kWarn,
         "IPC_CREATE carries a reply address, so the host learns that the library speaks the protocol"},
        {EHostRule::kOneThread, "one-thread", ERuleClass::kWarn,
         "a host sends its messages, and so answers the requests, from one thread"},
    };
    return kRules;
}

// The enumerator's number is the index, so a new rule must take the same place in EHostRule and in
// kRules: kStateAnswered is 2 and finds "state-answered", the third entry. A mismatch would report
// a breach under another rule's name and class.
const CHostRuleInfo& HostRuleInfo(EHostRule rule) { return HostRules()[static_cast<std::size_t>(rule)]; }

double MarkerDouble() {
    double value = 0.0;
    std::memcpy(&value, &kMarkerDoubleBits, sizeof value);
    return value;
}

// Compares bits because a NaN is unequal to itself under ==; this way another NaN written by the
// host still counts as written.
bool IsMarker(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits == kMarkerDoubleBits;
}

void FillMarker(IPCVector3D& vector) {
    vector.x = MarkerDouble();
    vector.y = MarkerDouble();
    vector.z = MarkerDouble();
    vector.tag = kMarkerInt;
}

CRuleVerdict JudgeStateAnswered(std::int32_t state) {
    if (state != kMarkerInt) return Kept(EHostRule::kStateAnswered);
    return Broken(EHostRule::kStateAnswered, "the host left the state code unwritten");
}

CRuleVerdict JudgePlanTextTerminated(const char* text, std::size_t limit, std::size_t& length) {
    length = 0;
    // No text at all breaks nothing here and has length 0.
    if (text == nullptr) return Kept(EHostRule::kPlanTextTerminated);
    // Finds the first NUL, whose offset is the length. A 4-byte text has its NUL at offset 4, so
    // it needs a limit of at least 5 to pass.
    const void* nul = std::memchr(text, '\0', limit);
    if (nul != nullptr) {
        length = static_cast<std::size_t>(static_cast<const char*>(nul) - text);
        return Kept(EHostRule::kPlanTextTerminated);
    }
    return Broken(EHostRule::kPlanTextTerminated,
                  "the plan text has no NUL within its first " + std::to_string(limit) + " bytes");
}

CRuleVerdict JudgePlanTextUnchanged(const std::string& given, const char* text, const char* givenAddress) {
    // Tested before anything is read, since a different address says nothing about how much may be
    // read there.
    if (text != givenAddress) {
        return Broken(EHostRule::kPlanTextUnchanged,
                      "the slot's address changed between the flag-1 and the flag-0 call");
    }
    if (text == nullptr) return Kept(EHostRule::kPlanTextUnchanged);
    // Byte by byte up to the first difference: past a changed NUL nothing
    // says more of the text is readable.
    for (std::size_t at = 0; at <= given.size(); ++at) {
        // The last step compares the terminators too: if "ab" grew to "abc", byte offset 2 holds c
        // where the copy has its NUL.
        if (text[at] == given.c_str()[at]) continue;
        return Broken(EHostRule::kPlanTextUnchanged,
                      BytePosition(at) + " of the plan text changed before the flag-0 call");
    }
    return Kept(EHostRule::kPlanTextUnchanged);
}

CRuleVerdict JudgePlanTextReadable(const std::string& text, CHostPlan& plan) {
    // Emptied first, so a text that does not read leaves no skills of an earlier one behind.
    plan = CHostPlan();
    const CPlanParse parse = ParsePlanText(text);
    if (!parse.m_ok) {
        return Broken(EHostRule::kPlanTextReadable, "at " + BytePosition(parse.m_error.m_position) +
                                                        " of the plan text, expected " + parse.m_error.m_expected);
    }
    for (const CHostSkill& skill : parse.m_skills) plan.Insert(-1, skill);
    return Kept(EHostRule::kPlanTextReadable);
}

// Works out the plan the host should hold by parsing the change and applying it to a copy of
// before, then compares skill by skill. The error text of ApplyChanges is dropped, since a change
// that does not apply is no breach by the host.
CRuleVerdict JudgeChange(const CHostPlan& before, const std::string& change, const CHostPlan& after) {
    const CChangeParse parse = ParseChangeText(change);
    if (!parse.m_ok) return Kept(EHostRule::kChangeApplied);
    CHostPlan expected = before;
    std::string error;
    if (!ApplyChanges(expected, parse.m_commands, error)) return Kept(EHostRule::kChangeApplied);
    bool same = expected.GetCount() == after.GetCount();
    for (int i = 0; same && i < expected.GetCount(); ++i) same = expected.GetAt(i) == after.GetAt(i);
    if (same) return Kept(EHostRule::kChangeApplied);
    std::string shown = change;
    constexpr std::size_t kShown = 160;
    if (shown.size() > kShown) shown = shown.substr(0, kShown) + "...";
    return Broken(EHostRule::kChangeApplied, "after \"" + shown + "\" " + DescribeDifference(expected, after));
}

CRuleVerdict JudgeCountsWritten(const std::int32_t* counts, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (counts[i] != kMarkerInt) continue;
        return Broken(EHostRule::kCountsWritten, n == 1 ? std::string("the host left the count unwritten")
                                                         : "the host left the count of " +
                                                               std::string(kListNames[i % 2]) + " unwritten");
    }
    return Kept(EHostRule::kCountsWritten);
}

// first has to be a copy made before the second call: pointed at the same storage, the two could
// never differ. Counts 11 and 5 that come back as 12 and 5 give "changed the count of the first
// list from 11 to 12".
CRuleVerdict JudgeCountsAgree(const std::int32_t* first, const std::int32_t* second, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (first[i] == second[i]) continue;
        const std::string which = n == 1 ? std::string("the count") : "the count of " + std::string(kListNames[i % 2]);
        return Broken(EHostRule::kCountsAgree, "the second " + std::string(ExchangeOf(n)) + " call changed " + which +
                                                   " from " + std::to_string(first[i]) + " to " +
                                                   std::to_string(second[i]));
    }
    return Kept(EHostRule::kCountsAgree);
}

CRuleVerdict JudgeNegativeCounts(const std::int32_t* counts, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        // An unwritten count passes here, as kMarkerInt is positive, so that mistake is left to
        // JudgeCountsWritten.
        if (counts[i] >= 0) continue;
        const std::string which = n == 1 ? std::string("the count") : "the count of " + std::string(kListNames[i % 2]);
        return Broken(EHostRule::kNegativeCounts, "the host gave " + which + " of " + std::to_string(counts[i]) +
                                                      " in the first " + ExchangeOf(n) + " call");
    }
    return Kept(EHostRule::kNegativeCounts);
}

// n is unsigned, so a negative count has to become 0 before it gets here; -1 would convert to a
// huge size. With n at 0 the array is not touched and may be null.
CRuleVerdict JudgeIdsWritten(const std::int32_t* ids, std::size_t n, const char* which) {
    for (std::size_t i = 0; i < n; ++i) {
        if (ids[i] != kMarkerInt) continue;
        return Broken(EHostRule::kIdsWritten,
                      "id " + std::to_string(i) + " of " + which + " (of " + std::to_string(n) + ") was left unwritten");
    }
    return Kept(EHostRule::kIdsWritten);
}

CRuleVerdict JudgeDuplicateIds(const std::int32_t* ids1, std::size_t n1, const std::int32_t* ids2, std::size_t n2) {
    std::unordered_set<std::int32_t> seen[2];
    const std::int32_t* const lists[] = {ids1, ids2};
    const std::size_t counts[] = {n1, n2};
    for (int list = 0; list < 2; ++list) {
        for (std::size_t i = 0; i < counts[list]; ++i) {
            const std::int32_t id = lists[list][i];
            if (!seen[list].insert(id).second) {
                return Broken(EHostRule::kDuplicateIds,
                              "id " + std::to_string(id) + " stands twice in " + kListNames[list]);
            }
            // Works because the first list has been gathered whole before the second begins. Lists
            // 1, 2 and 3, 2 stop at the last id, found in both.
            if (list == 1 && seen[0].count(id) != 0) {
                return Broken(EHostRule::kDuplicateIds, "id " + std::to_string(id) + " stands in both lists");
            }
        }
    }
    return Kept(EHostRule::kDuplicateIds);
}

bool IsWhollyUnwritten(const IPCVector3D& vector) {
    return IsMarker(vector.x) && IsMarker(vector.y) && IsMarker(vector.z) && vector.tag == kMarkerInt;
}

CRuleVerdict JudgePlayerWritten(const PlayerDataArgs& data, const std::string& who) {
    // The members are read without null checks, so pScalar, pVec1 and pVec2 must be valid;
    // DecodePlayer refuses a request in which one is null.
    if (IsMarker(*data.pScalar)) {
        return Broken(EHostRule::kPlayersWritten, "the host left " + who + "'s scalar unwritten");
    }
    if (IsWhollyUnwritten(*data.pVec1) || IsWhollyUnwritten(*data.pVec2)) {
        return Broken(EHostRule::kPlayersWritten, "the host left " + who + "'s " +
                                                      (IsWhollyUnwritten(*data.pVec1) ? "first" : "second") +
                                                      " vector unwritten");
    }
    return Kept(EHostRule::kPlayersWritten);
}

CRuleVerdict JudgeFlagsWritten(const FlagListArgs& flags, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        // Each flag is tested in the order id, first vector, second vector, and the first gap ends
        // the judging. ppVec1 and ppVec2 are arrays of pointers, so each of their first n entries
        // must lead to a record.
        std::string left;
        if (flags.pIds[i] == kMarkerInt) {
            left = "id";
        } else if (IsWhollyUnwritten(*flags.ppVec1[i])) {
            left = "first vector";
        } else if (IsWhollyUnwritten(*flags.ppVec2[i])) {
            left = "second vector";
        } else {
            continue;
        }
        return Broken(EHostRule::kFlagsWritten, "the host left flag " + std::to_string(i) + "'s " + left +
                                                    " unwritten (of " + std::to_string(n) + " flags)");
    }
    return Kept(EHostRule::kFlagsWritten);
}

CRuleVerdict JudgeVectorWritten(const IPCVector3D& vector, const std::string& who) {
    std::string unwritten;
    // Collects the names of the members still holding markers: a host that wrote x alone gives "y,
    // z, tag".
    const auto note = [&unwritten](bool left, const char* member) {
        if (!left) return;
        if (!unwritten.empty()) unwritten += ", ";
        unwritten += member;
    };
    note(IsMarker(vector.x), "x");
    note(IsMarker(vector.y), "y");
    note(IsMarker(vector.z), "z");
    note(vector.tag == kMarkerInt, "tag");
    if (unwritten.empty() || IsWhollyUnwritten(vector)) return Kept(EHostRule::kVectorsWritten);
    // Asked before the general message, which would mislead: after such a write x holds y, y holds
    // z and z is partly overwritten, so the tag would be the one member listed as missing.
    if (LooksShiftedBy8(vector)) {
        return Broken(EHostRule::kVectorsWritten,
                      "the host wrote " + who + " 8 bytes early: x, y and z from the record's first byte, its tag over "
                      "z, the tag itself left unwritten; the record's first 8 bytes are the plug-in's (reserved), x "
                      "starts at byte 8, y at 16, z at 24, the tag at 32");
    }
    return Broken(EHostRule::kVectorsWritten, "the host left " + unwritten + " of " + who + " unwritten");
}

// Appends to out without clearing it: the thread verdict, then the nesting verdict, then one more
// for IPC_CREATE and the two work messages. Nested messages get these verdicts too, but they do
// not change m_hasCallback.
void CMessageRules::OnMessage(std::int32_t msg, const void* wparam, const void* lparam,
                              std::vector<CRuleVerdict>& out) {
    const std::thread::id self = std::this_thread::get_id();
    // The first message fixes the thread for good; after a move to another thread each message
    // from there is a new breach.
    if (!m_threadKnown) {
        m_threadKnown = true;
        m_thread = self;
    }
    out.push_back(self == m_thread ? Kept(EHostRule::kOneThread)
                                   : Broken(EHostRule::kOneThread, "a message came from another thread than the first"));
    const bool nested = InCallback();
    out.push_back(nested ? Broken(EHostRule::kNoNestedMessage,
                                  "message " + std::to_string(msg) + " came while the callback had not returned")
                         : Kept(EHostRule::kNoNestedMessage));
    switch (msg) {
        case IPC_CREATE: {
            const auto* args = static_cast<const CreateArgs*>(lparam);
            out.push_back(args != nullptr && args->pReply != nullptr
                              ? Kept(EHostRule::kCreateReply)
                              : Broken(EHostRule::kCreateReply, args == nullptr ? "IPC_CREATE came without CreateArgs"
                                                                                : "IPC_CREATE came with a null pReply"));
            // A new instance starts without a callback, so one registered before IPC_CREATE does
            // not count for the work messages that follow.
            if (!nested) m_hasCallback = false;
            break;
        }
        case IPC_SET_CALLBACK: {
            const auto* args = static_cast<const SetCallbackArgs*>(wparam);
            // Null args leave the earlier registration standing, while a null pfnCallback inside
            // them withdraws it.
            if (!nested && args != nullptr) m_hasCallback = args->pfnCallback != nullptr;
            break;
        }
        case IPC_DESTROY:
            if (!nested) m_hasCallback = false;
            break;
        case IPC_PLAN_ACTION:
        case IPC_UPDATE_WORLD:
            // m_hasCallback is the outcome of the messages so far: create, set callback, destroy,
            // plan gives a breach, as IPC_DESTROY cleared it.
            out.push_back(m_hasCallback ? Kept(EHostRule::kCallbackBeforeWork)
                                        : Broken(EHostRule::kCallbackBeforeWork,
                                                 std::string(msg == IPC_PLAN_ACTION ? "IPC_PLAN_ACTION" : "IPC_UPDATE_WORLD") +
                                                     " came with no callback registered"));
            break;
        default:
            break;
    }
}

std::string FormatVerdict(const std::string& name, ERuleClass ruleClass, const CRuleVerdict& verdict,
                          const char* statement) {
    std::string line;
    if (verdict.m_kept) {
        line = "PASS " + name;
    } else if (ruleClass == ERuleClass::kWarn) {
        line = "WARN " + name + ": " + verdict.m_what;
    } else {
        line = "FAIL " + name + ": " + verdict.m_what + "; the rule: " + statement;
    }
    // Cuts from the end, so an overlong FAIL line loses its statement first and keeps the name.
    if (line.size() > kMaxLogText) line.resize(kMaxLogText);
    return line;
}

std::string ShortSkillText(const CHostSkill& skill) {
    // Values are cut in a copy before FormatSkill joins them, so the skill's name and closing
    // characters remain whole; cutting the finished text would lose its tail.
    CHostSkill shown = skill;
    for (std::string& value : shown.m_values) value = ShortValue(value);
    return FormatSkill(shown);
}
