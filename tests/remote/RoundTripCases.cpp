// The cases of the round trip: every kind of request, and the null, odd and
// repeated shapes the host's decoder and rules know, each made by a plug-in
// as a script of requests over its records.
#include <string>

#include "tests/remote/RoundTrip.h"

namespace {

// Builds the table of scripts that the round trip plays, each one the moves of a plug-in during a
// host message. The small helpers at the top set a few fields of the plug-in's records and send
// one request, and Step and Refresh chain them into the ordinary exchanges of a planning message
// and a world update. The records are shared by all the helpers and keep their changes, so a
// script bends a pointer or value between two calls to make an odd request. Where a helper would
// undo such a change, the script calls Request itself. The host builders choose how the host
// answers, and the table pairs these with messages and scripts.
void PlanText(CPluginSide& p, std::uint8_t flag, PlanTextArgs* text = nullptr) {
    p.m_acquire = flag;
    Request(IPC_GET_ACTION_PLAN, &p.m_flag, text != nullptr ? text : &p.m_text);
    // Looks at the slot that was really used, which is the other record's when one is passed. The
    // host's text is read only for a flag of exactly 1: after a give-back (0) the pointer may no
    // longer be good to read, and a flag of 2 is treated the same way.
    p.SeeSlot(text != nullptr ? *text->ppText : p.m_slot, flag == 1);
}
void Acquire(CPluginSide& p) { PlanText(p, 1); }
void GiveBack(CPluginSide& p) { PlanText(p, 0); }
void State(CPluginSide& p) { Request(IPC_GET_STATE, nullptr, &p.m_stateArgs); }
void Log(CPluginSide& p) { Request(IPC_LOG, &p.m_log, nullptr); }
void Submit(CPluginSide& p) { Request(IPC_SUBMIT_PLAN, &p.m_submit, nullptr); }

// The give-back must follow the acquisition directly here, since both work on the one slot. The
// state, log and submission then run with no text held.
void Step(CPluginSide& p) {
    Acquire(p);
    GiveBack(p);
    State(p);
    Log(p);
    Submit(p);
}

// With both arrays null the request asks for the counts alone. The null pointers stay in the
// record afterwards, so a script that wants the ids has to set the arrays again, as Ids does.
void Counts(CPluginSide& p) {
    p.m_idArgs.pIds1 = p.m_idArgs.pIds2 = nullptr;
    Request(IPC_GET_PLAYER_IDS, nullptr, &p.m_idArgs);
}
// Points both arrays back at the plug-in's own storage and leaves the count pointers alone, so a
// script may redirect pCount1 or pCount2 beforehand and the change still reaches the host.
void Ids(CPluginSide& p) {
    p.m_idArgs.pIds1 = p.m_ids[0];
    p.m_idArgs.pIds2 = p.m_ids[1];
    Request(IPC_GET_PLAYER_IDS, nullptr, &p.m_idArgs);
}
void Player(CPluginSide& p, std::uint8_t first, std::int32_t id) {
    p.m_first = first;
    p.m_id = id;
    Request(IPC_GET_PLAYER, &p.m_key, &p.m_data);
}
void Players(CPluginSide& p) {
    for (int list = 0; list < 2; ++list) {
        // Reads the count through the record and not from m_counts, so redirected or shared counts
        // are followed. For lists {7, 8} and {9} the requests are (1, 7), (1, 8), (0, 9).
        const std::int32_t count = *(list == 0 ? p.m_idArgs.pCount1 : p.m_idArgs.pCount2);
        // The kRoom bound keeps the loop inside m_ids whatever count the host left, and a negative
        // count such as -3 gives no turn at all.
        for (int i = 0; i < count && i < kRoom; ++i) Player(p, list == 0 ? 1 : 0, p.m_ids[list][i]);
    }
}
void FlagCount(CPluginSide& p) {
    p.m_flags.pIds = nullptr;
    p.m_flags.ppVec1 = p.m_flags.ppVec2 = nullptr;
    Request(IPC_GET_FLAGS, nullptr, &p.m_flags);
}
// Resets the two pointer arrays but not their entries, so entries a script shares or nulls in
// m_flagPtrs stay that way for this request.
void FlagList(CPluginSide& p) {
    p.m_flags.pIds = p.m_flagIds;
    p.m_flags.ppVec1 = p.m_flagPtrs[0];
    p.m_flags.ppVec2 = p.m_flagPtrs[1];
    Request(IPC_GET_FLAGS, nullptr, &p.m_flags);
}
// The order matters: the counts come before the ids, and the ids before the players, who are asked
// for by the ids just received. The flag list is requested only when the count is above zero.
void Refresh(CPluginSide& p) {
    Counts(p);
    Ids(p);
    Players(p);
    FlagCount(p);
    if (*p.m_flags.pCount > 0) FlagList(p);
}

CHostSettings Host(EPlanAnswer plan) {
    CHostSettings host;
    host.m_plan = plan;
    return host;
}

// A switch separate from the values is needed because 0 is itself a count worth writing in the
// second call.
CHostSettings ChangedCounts(std::int32_t first, std::int32_t second, std::int32_t flags) {
    CHostSettings host;
    host.m_countChange = true;
    host.m_changedPlayers[0] = first;
    host.m_changedPlayers[1] = second;
    host.m_changedFlags = flags;
    return host;
}

// The nested message goes out once, after the first answer to the given code, so the script's
// order of requests decides which one it interrupts.
CHostSettings Nesting(std::int32_t after, std::int32_t message) {
    CHostSettings host;
    host.m_nestAfter = after;
    host.m_nestedMessage = message;
    return host;
}

const std::int32_t kPlan = IPC_PLAN_ACTION;
const std::int32_t kWorld = IPC_UPDATE_WORLD;

}  // namespace

// The tests lean on this table: the first case must leave the records changed, more than 25 cases
// must report breaches when played directly, and every case must send at least one request. Names
// must stay distinct once each character that is not a letter or digit becomes an underscore.
const std::vector<CCase>& RoundTripCases() {
    static const std::vector<CCase> kCases = {
        {"a planning step", {}, {kPlan}, [](CPluginSide& p, std::int32_t) { Step(p); }},
        {"a null plan text",
         Host(EPlanAnswer::kNull),
         {kPlan},
         [](CPluginSide& p, std::int32_t) { Step(p); }},
        {"an unwritten slot",
         Host(EPlanAnswer::kUnwritten),
         {kPlan},
         [](CPluginSide& p, std::int32_t) { Step(p); }},
        {"an unwritten slot holding the plug-in's own text",
         Host(EPlanAnswer::kUnwritten),
         {kPlan},
         [](CPluginSide& p, std::int32_t) {
             // The host leaves the slot unwritten, so this pointer is still there at both the
             // acquisition and the give-back.
             p.m_slot = CPluginSide::kForeign;
             Step(p);
         }},
        {"another text of the plug-in's in the slot at the give-back",
         Host(EPlanAnswer::kUnwritten),
         {kPlan},
         [](CPluginSide& p, std::int32_t) {
             p.m_slot = CPluginSide::kForeign;
             Acquire(p);
             p.m_slot = CPluginSide::kOtherForeign;
             GiveBack(p);
         }},
        {"a text of the plug-in's over the host's at the give-back",
         {},
         {kPlan},
         [](CPluginSide& p, std::int32_t) {
             Acquire(p);
             p.m_slot = CPluginSide::kForeign;
             GiveBack(p);
         }},
        {"the slot cleared before the give-back",
         {},
         {kPlan},
         [](CPluginSide& p, std::int32_t) {
             Acquire(p);
             p.m_slot = nullptr;
             GiveBack(p);
         }},
        {"the host's text one byte on at the give-back",
         {},
         {kPlan},
         [](CPluginSide& p, std::int32_t) {
             Acquire(p);
             // Still points inside the host's text, but no longer at its start. The give-back does
             // not read the text, so only the pointer's value matters.
             ++p.m_slot;
             GiveBack(p);
         }},
        {"the give-back on another slot record holding the text",
         {},
         {kPlan},
         [](CPluginSide& p, std::int32_t) {
             Acquire(p);
             p.m_otherSlot = p.m_slot;
             // PlanText is given the second record, so what is seen afterwards is that record's
             // slot and not m_slot.
             PlanText(p, 0, &p.m_otherText);
         }},
        {"the give-back on another flag record",
         {},
         {kPlan},
         [](CPluginSide& p, std::int32_t) {
             Acquire(p);
             const std::uint8_t zero = 0;
             PlanTextFlagArgs other{&zero};
             // Sent directly because GiveBack would use the plug-in's usual flag record. Here
             // m_acquire keeps its 1 and only the local record says 0.
             Request(IPC_GET_ACTION_PLAN, &other, &p.m_text);
         }},
        {"an acquire flag of 2", {}, {kPlan}, [](CPluginSide& p, std::int32_t) { PlanText(p, 2); }},
        {"the plan text's records and members null",
         {},
         {kPlan},
         [](CPluginSide& p, std::int32_t) {
             // Five requests follow, with null in turn for the flag record, the slot record, the
             // flag pointer, the slot pointer, and both records at once.
             PlanTextFlagArgs noFlag{nullptr};
             PlanTextArgs noSlot{nullptr};
             Request(IPC_GET_ACTION_PLAN, nullptr, &p.m_text);
             Request(IPC_GET_ACTION_PLAN, &p.m_flag, nullptr);
             Request(IPC_GET_ACTION_PLAN, &noFlag, &p.m_text);
             Request(IPC_GET_ACTION_PLAN, &p.m_flag, &noSlot);
             Request(IPC_GET_ACTION_PLAN, nullptr, nullptr);
         }},
        {"the give-back first, then two acquisitions",
         {},
         {kPlan},
         [](CPluginSide& p, std::int32_t) {
             GiveBack(p);
             Acquire(p);
             // Without this the second acquisition would start from whatever the first left in the
             // slot.
             p.m_slot = nullptr;
             Acquire(p);
             GiveBack(p);
         }},
        {"two steps in one message",
         {},
         {kPlan},
         [](CPluginSide& p, std::int32_t) {
             Step(p);
             Step(p);
         }},
        {"the text held to the end of the message",
         {},
         {kPlan},
         [](CPluginSide& p, std::int32_t) { Acquire(p); }},
        {"a second message on the slot the first left set",
         {},
         {kPlan, kPlan},
         [](CPluginSide& p, std::int32_t) {
             Acquire(p);
             GiveBack(p);
         }},
        {"the state with a wparam, asked twice, its record and member null",
         {},
         {kPlan},
         [](CPluginSide& p, std::int32_t) {
             // A mark unlike the host's 3, so that a written state can be told from an untouched
             // one.
             p.m_state = 77;
             Request(IPC_GET_STATE, &p.m_otherSlot, &p.m_stateArgs);
             State(p);
             StateArgs noState{nullptr};
             Request(IPC_GET_STATE, nullptr, &noState);
             Request(IPC_GET_STATE, nullptr, nullptr);
         }},
        {"odd logs",
         {},
         {kPlan},
         [](CPluginSide& p, std::int32_t) {
             p.m_kind = 5;
             Log(p);
             // 1024 characters, or 1025 bytes with the closing null. The string has to outlive
             // both requests, since the record holds only a pointer into it.
             const std::string tooLong(1024, 'x');
             const std::int32_t two = 2;
             LogArgs longText{&two, tooLong.c_str()};
             Request(IPC_LOG, &longText, nullptr);
             // The same log again, now with an lparam, which Log leaves null.
             Request(IPC_LOG, &longText, &p.m_state);
             LogArgs noText{&two, nullptr};
             LogArgs noKind{nullptr, "x"};
             Request(IPC_LOG, &noText, nullptr);
             Request(IPC_LOG, &noKind, nullptr);
             Request(IPC_LOG, nullptr, nullptr);
         }},
        {"odd submissions",
         {},
         {kPlan},
         [](CPluginSide& p, std::int32_t) {
             std::string everyByte;
             // Starts at 1 because a zero byte would end the C string early; the text is 255 bytes
             // long.
             for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
             SubmitPlanArgs bytes{everyByte.c_str()};
             Request(IPC_SUBMIT_PLAN, &bytes, &p.m_state);
             SubmitPlanArgs empty{""};
             SubmitPlanArgs noText{nullptr};
             Request(IPC_SUBMIT_PLAN, &empty, nullptr);
             Request(IPC_SUBMIT_PLAN, &noText, nullptr);
             Request(IPC_SUBMIT_PLAN, nullptr, nullptr);
         }},
        {"a refresh", {}, {kWorld}, [](CPluginSide& p, std::int32_t) { Refresh(p); }},
        {"a refresh without flags",
         [] {
             CHostSettings host;
             host.m_flagIds.clear();
             // Only the first list is emptied, so the refresh still asks for player 9 of the
             // second, while the flag list is not requested.
             host.m_players[0].clear();
             return host;
         }(),
         {kWorld},
         [](CPluginSide& p, std::int32_t) { Refresh(p); }},
        {"one count for both lists",
         {},
         {kWorld},
         [](CPluginSide& p, std::int32_t) {
             p.m_idArgs.pCount2 = p.m_idArgs.pCount1;
             Refresh(p);
         }},
        {"one array for both lists",
         {},
         {kWorld},
         [](CPluginSide& p, std::int32_t) {
             Counts(p);
             // Ids would put the two separate arrays back, so the request is made by hand.
             p.m_idArgs.pIds1 = p.m_idArgs.pIds2 = p.m_ids[0];
             Request(IPC_GET_PLAYER_IDS, nullptr, &p.m_idArgs);
         }},
        {"the ids call on another record",
         {},
         {kWorld},
         [](CPluginSide& p, std::int32_t) {
             Counts(p);
             // Another record over the same counts and arrays, which is why Players can still read
             // the results through m_idArgs.
             PlayerIdsArgs other{p.m_idArgs.pCount1, p.m_idArgs.pCount2, p.m_ids[0], p.m_ids[1]};
             Request(IPC_GET_PLAYER_IDS, nullptr, &other);
             Players(p);
         }},
        {"the ids call on other counts",
         {},
         {kWorld},
         [](CPluginSide& p, std::int32_t) {
             Counts(p);
             // Copies the value so that only the address of the count differs, not the number
             // presented.
             p.m_otherCounts[0] = p.m_counts[0];
             p.m_otherCounts[1] = p.m_counts[1];
             p.m_idArgs.pCount1 = &p.m_otherCounts[0];
             Ids(p);
         }},
        {"lowered and negative counts presented",
         {},
         {kWorld},
         [](CPluginSide& p, std::int32_t) {
             Counts(p);
             // The host gave 2 and 1; the ids call now presents 1 and -2, and further down the
             // flag count of 3 is presented as 2.
             p.m_counts[0] = 1;
             p.m_counts[1] = -2;
             Ids(p);
             Players(p);
             FlagCount(p);
             p.m_flagCount = 2;
             FlagList(p);
         }},
        {"one id array null, then the ids call twice",
         {},
         {kWorld},
         [](CPluginSide& p, std::int32_t) {
             Counts(p);
             // Counts left both arrays null, so only the second is null in this request.
             p.m_idArgs.pIds1 = p.m_ids[0];
             Request(IPC_GET_PLAYER_IDS, nullptr, &p.m_idArgs);
             Ids(p);
             Ids(p);
             PlayerIdsArgs noCounts{nullptr, nullptr, nullptr, nullptr};
             Request(IPC_GET_PLAYER_IDS, &p.m_state, &noCounts);
             Request(IPC_GET_PLAYER_IDS, nullptr, nullptr);
         }},
        {"players out of order and not given",
         {},
         {kWorld},
         [](CPluginSide& p, std::int32_t) {
             // Asked before any ids were given. Later, 9 comes before the first list is done, 8
             // comes before 7, 42 is in neither list, and 3 is a list flag that Players never
             // sends.
             Player(p, 1, 7);
             Counts(p);
             Ids(p);
             Player(p, 0, 9);
             Player(p, 1, 8);
             Player(p, 1, 42);
             Player(p, 3, 7);
         }},
        {"a player's vectors the same, its members null",
         {},
         {kWorld},
         [](CPluginSide& p, std::int32_t) {
             Counts(p);
             Ids(p);
             // Both vectors now share one place. This stays in force for player 8 too, whose
             // scalar pointer is null as well.
             p.m_data.pVec2 = p.m_data.pVec1;
             Player(p, 1, 7);
             p.m_data.pScalar = nullptr;
             Player(p, 1, 8);
             PlayerKeyArgs noId{&p.m_first, nullptr};
             Request(IPC_GET_PLAYER, &noId, &p.m_data);
             Request(IPC_GET_PLAYER, nullptr, &p.m_data);
             Request(IPC_GET_PLAYER, &p.m_key, nullptr);
         }},
        {"the flags on another count",
         {},
         {kWorld},
         [](CPluginSide& p, std::int32_t) {
             Counts(p);
             Ids(p);
             FlagCount(p);
             p.m_otherFlagCount = p.m_flagCount;
             p.m_flags.pCount = &p.m_otherFlagCount;
             FlagList(p);
         }},
        {"flag vectors shared, null and in one array for both",
         {},
         {kWorld},
         [](CPluginSide& p, std::int32_t) {
             Counts(p);
             Ids(p);
             FlagCount(p);
             // The first vector of one flag and the second vector of another now land in the same
             // storage. The null entry below is for the last of the three flags, so it lies within
             // the count.
             p.m_flagPtrs[0][1] = p.m_flagPtrs[1][0];
             p.m_flagPtrs[1][2] = nullptr;
             FlagList(p);
             // From here the requests go out directly, since FlagList would restore ppVec2.
             p.m_flags.ppVec2 = p.m_flags.ppVec1;
             Request(IPC_GET_FLAGS, nullptr, &p.m_flags);
             p.m_flags.ppVec2 = nullptr;
             Request(IPC_GET_FLAGS, nullptr, &p.m_flags);
             Request(IPC_GET_FLAGS, &p.m_state, nullptr);
         }},
        {"flags before the ids, the count asked twice",
         {},
         {kWorld},
         [](CPluginSide& p, std::int32_t) {
             FlagCount(p);
             FlagCount(p);
             FlagList(p);
         }},
        {"counts the host raises in the second call",
         ChangedCounts(5, 4, 9),
         {kWorld},
         [](CPluginSide& p, std::int32_t) { Refresh(p); }},
        {"counts the host lowers in the second call",
         ChangedCounts(0, -3, 1),
         {kWorld},
         [](CPluginSide& p, std::int32_t) { Refresh(p); }},
        {"unknown requests",
         {},
         {kPlan},
         [](CPluginSide& p, std::int32_t) {
             Request(0x999, &p.m_state, &p.m_text);
             Request(0x999, nullptr, nullptr);
             Request(-1, &p.m_flag, nullptr);
         }},
        {"requests of the other message",
         {},
         {kWorld, kPlan, IPC_DESTROY},
         [](CPluginSide& p, std::int32_t message) {
             // Each message gets requests that belong to another: a planning step during the world
             // update, a refresh during planning, and a log during the destroy message.
             if (message == kWorld) Step(p);
             if (message == kPlan) Refresh(p);
             if (message == IPC_DESTROY) Log(p);
         }},
        {"a refresh sent from inside the state's answer",
         Nesting(IPC_GET_STATE, kWorld),
         {kPlan},
         [](CPluginSide& p, std::int32_t) { Step(p); },
         [](CPluginSide& p, std::int32_t) { Refresh(p); }},
        {"a step sent from inside an answer while the text is held",
         Nesting(IPC_GET_ACTION_PLAN, kPlan),
         {kPlan},
         [](CPluginSide& p, std::int32_t) { Step(p); },
         [](CPluginSide& p, std::int32_t) {
             // The same flag record, a slot record of its own.
             PlanText(p, 1, &p.m_otherText);
             // This sets the shared m_acquire to 0 while the outer acquisition has not yet
             // returned. The outer PlanText still judges the slot rightly, because it uses its own
             // flag argument.
             PlanText(p, 0, &p.m_otherText);
             State(p);
         }},
        {"a step sent from inside the give-back's answer",
         Nesting(IPC_GET_ACTION_PLAN, kPlan),
         {kPlan},
         [](CPluginSide& p, std::int32_t) {
             p.m_slot = CPluginSide::kForeign;
             // Must be the first plan text request, because the host nests only once; with Step
             // first, the message would arrive inside an acquisition instead.
             GiveBack(p);
             Step(p);
         },
         [](CPluginSide& p, std::int32_t) { Step(p); }},
        {"a refresh on the same records from inside the counts' answer",
         Nesting(IPC_GET_PLAYER_IDS, kWorld),
         {kWorld},
         [](CPluginSide& p, std::int32_t) { Refresh(p); },
         [](CPluginSide& p, std::int32_t) { Refresh(p); }},
    };
    return kCases;
}
