// The host kit's decoder and conversation rules, a row per breach, each
// driven through a real conversation with the rogue plug-in in one of its
// modes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "hostkit/CHostSession.h"
#include "loader/CPluginLibrary.h"
#include "planhost/CScenario.h"
#include "planhost/CScenarioAnswers.h"
#include "planhost/PlayScenario.h"

namespace {

// Keeps a copy of each reported breach in the order of arrival, so a test can look at them after
// the conversation has ended.
class CBreachList : public CScenarioObserver {
public:
    void OnBreach(const CBreach& breach) override { m_breaches.push_back(breach); }
    std::vector<CBreach> m_breaches;
};

// Passes the mode through the environment of the process, as the plug-in is driven only through
// its entry point. The value stays set until the next call, so every conversation has to set its
// own.
void SetMode(const char* mode) {
#if defined(_WIN32)
    _putenv_s("ROGUE_MODE", mode);
#else
    setenv("ROGUE_MODE", mode, 1);
#endif
}

// The js delimiter is needed because the plan text contains )" itself, which would end a plain raw
// string. The cases below rely on these values: id 42 is in neither player list, and set 5 lies
// outside a plan of one skill.
const char kScenario[] = R"js({
  "plan": ["Kick(\"f\")"],
  "cycles": [{"state": 3, "players1": [{"id": 7}], "players2": [{"id": 8}], "flags": [{"id": 1}]}]
})js";

// Plays the one-cycle scenario against the rogue plug-in in the given mode and returns the
// breaches the observer saw. The library is declared first, so it is destroyed after everything
// that takes part in the conversation.
std::vector<CBreach> PlayRogue(const char* mode) {
    std::string error;
    const std::unique_ptr<CPluginLibrary> library = CPluginLibrary::Open(ROGUE_PLUGIN_PATH, error);
    EXPECT_NE(library, nullptr) << error;
    // EXPECT_NE does not stop the function, and library is dereferenced below. The empty result
    // cannot pass for a clean run, as the test has already failed.
    if (!library) return {};
    CScenario scenario;
    EXPECT_TRUE(ParseScenario(kScenario, scenario, error)) << error;
    // Set after the library is opened and before play starts: a plug-in that read the mode while
    // loading would see the one from the previous call.
    SetMode(mode);
    CScenarioAnswers answers(scenario.m_plan);
    CBreachList breaches;
    const long long count = PlayScenario(library->Entry(), scenario, 1, answers, &breaches, nullptr);
    // The returned count and the observer must agree, or a breach was counted without being
    // reported, or the reverse.
    EXPECT_EQ(count, static_cast<long long>(breaches.m_breaches.size()));
    return breaches.m_breaches;
}

TEST(HostKitRules, AWellBehavedConversationBreaksNoRule) {
    EXPECT_TRUE(PlayRogue("clean").empty());
}

// m_request has to match in full, while m_what need only occur somewhere in the text.
struct CRuleCase {
    const char* m_mode;
    const char* m_request;
    const char* m_what;  // a part of the breach's text
};

TEST(HostKitRules, EachBreachIsReportedWithItsRequest) {
    // A breach that lies in something left undone is filed under the message, not a request:
    // text_kept names IPC_PLAN_ACTION, counts_only names IPC_UPDATE_WORLD. A code outside the
    // table has no name to show, so unknown_code expects the plain word "request".
    const CRuleCase cases[] = {
        // Requests outside the message that may make them.
        {"state_in_world", "IPC_GET_STATE", "made during IPC_UPDATE_WORLD; only IPC_PLAN_ACTION may make it"},
        {"ids_in_plan", "IPC_GET_PLAYER_IDS", "made during IPC_PLAN_ACTION; only IPC_UPDATE_WORLD may make it"},
        {"log_in_set_callback", "IPC_LOG", "made during IPC_SET_CALLBACK, which may make no request"},
        {"state_in_destroy", "IPC_GET_STATE", "made during IPC_DESTROY, which may make no request"},
        {"thread", "IPC_GET_STATE", "made from another thread than the one that sent IPC_PLAN_ACTION"},
        // Records and members.
        {"null_state", "IPC_GET_STATE", "no StateArgs"},
        {"unknown_code", "request", "request code 2457 is outside the table"},
        {"acquire_2", "IPC_GET_ACTION_PLAN", "the acquire flag is 2, neither 0 nor 1"},
        {"list_flag_3", "IPC_GET_PLAYER", "the list flag is 3, neither 0 nor 1"},
        {"long_log", "IPC_LOG", "the log text is longer than 1023 characters"},
        {"null_flag_vector", "IPC_GET_FLAGS", "vector pointer 0 is null"},
        // The plan-text exchange and the planning step's order.
        {"text_kept", "IPC_PLAN_ACTION", "the plan text was never given back (no call with the flag 0)"},
        {"release_other_records", "IPC_GET_ACTION_PLAN", "the flag 0 call carries other records"},
        {"release_unheld", "IPC_GET_ACTION_PLAN", "gave back a plan text it was not handed"},
        {"state_holding_text", "IPC_GET_STATE", "asked for the state while holding the plan text"},
        {"state_twice", "IPC_GET_STATE", "asked for the state a second time in one step"},
        {"after_submit", "IPC_GET_STATE", "made after IPC_SUBMIT_PLAN"},
        // Change texts.
        {"bad_change_text", "IPC_SUBMIT_PLAN", "the change text does not parse at byte 15 (counted from 0): expected '\"'"},
        {"set_outside", "IPC_SUBMIT_PLAN", "command 1: set 5 outside a plan of 1 skills"},
        // The id and flag exchanges.
        {"ids_without_counts", "IPC_GET_PLAYER_IDS", "asked for the ids without a counts call before"},
        {"counts_only", "IPC_UPDATE_WORLD", "the player id exchange was left after its counts call"},
        {"player_before_ids", "IPC_GET_PLAYER", "asked for a player before the ids were given"},
        {"stranger", "IPC_GET_PLAYER", "id 42 is not in the first list the host gave"},
        {"first_after_second", "IPC_GET_PLAYER", "asked for a first-list player after a second-list one"},
        {"flags_unfinished", "IPC_UPDATE_WORLD", "the flag exchange was left after a count of 1"},
        // The messages themselves.
        {"reply_4", "IPC_CREATE", "the reply is 4, not 3"},
#if !defined(_WIN32)
        {"throw", "IPC_PLAN_ACTION", "an exception left IPCProcessMsg: rogue failure"},
#endif
    };
    for (const CRuleCase& c : cases) {
        const std::vector<CBreach> breaches = PlayRogue(c.m_mode);
        // Exactly one breach is required, so a single mistake must not set off follow-up reports.
        // ASSERT also guards the breaches[0] below; when it fails, the test ends and the remaining
        // modes are not played.
        ASSERT_EQ(breaches.size(), 1u) << c.m_mode << (breaches.empty() ? "" : ": " + breaches[0].m_what);
        EXPECT_EQ(breaches[0].m_request, c.m_request) << c.m_mode;
        EXPECT_NE(breaches[0].m_what.find(c.m_what), std::string::npos)
            << c.m_mode << "\n  gave: " << breaches[0].m_what;
    }
}

#if defined(_WIN32)
// Stands in for the "throw" row, which is left out of the table on this platform, so that the gap
// shows up as a skipped test.
TEST(HostKitRules, AnExceptionOutOfIPCProcessMsgIsCaught) {
    GTEST_SKIP() << "a DLL built with its own runtime aborts instead of passing the exception to the host; "
                    "planhost.rogue_throw_is_a_breach checks that planhost reports the abort as a breach";
}
#endif

// Counts the requests that get as far as being answered and adds nothing to the answers.
class CNoAnswers : public CHostAnswers {
public:
    void Answer(const CDecodedRequest&, std::vector<std::string>&) override { ++m_served; }
    int m_served = 0;
};

// A request after IPCProcessMsg returned (a plug-in thread left running) is
// reported and not served.
TEST(HostKitRules, ARequestOutsideAnyMessageIsNotServed) {
    CNoAnswers answers;
    CBreachList breaches;
    // The entry point does nothing and so makes no request of its own; the single breach expected
    // below can only come from the direct call to Callback.
    CHostSession session([](std::int32_t, void*, void*) {}, answers, &breaches);
    std::int32_t state = 0;
    // The record is complete, so the request cannot be reported for missing StateArgs, as in the
    // null_state case, instead of for its timing.
    StateArgs args{&state};
    // Callback is static and is given no session, so the session above has to be alive for the
    // breach to reach its observer.
    CHostSession::Callback(IPC_GET_STATE, nullptr, &args);
    ASSERT_EQ(breaches.m_breaches.size(), 1u);
    EXPECT_EQ(breaches.m_breaches[0].m_what, "made outside IPCProcessMsg");
    EXPECT_EQ(answers.m_served, 0);
}

}  // namespace
