// Hosts with one mistake each, against the probe: each must fail (or, for a
// mistake the protocol allows, warn on) exactly the check named for it. And
// hosts that play a game, carrying out a skill a step and adding their own,
// against the probe and through the layer: no rule they kept is broken.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "hostkit/CHostPlan.h"
#include "hostkit/CHostSession.h"
#include "hostkit/CHostWorld.h"
#include "hostkit/ChangeText.h"
#include "loader/CPluginLibrary.h"
#include "probe/ProbeChecks.h"
#include "tests/probe/ProbeRun.h"

namespace {

enum class EMistake {
    kNone,
    kSetReplacesTheSkill,
    kNegativeInsertAtTheFront,
    kSplitsAtEveryCommaBlank,
    kDeletePastTheEndTakesTheLast,
    kDuplicatePlayerIds,
    kPlayerLeftUnwritten,
    kMessageFromInsideTheCallback,
    kVectorRecordWithoutReserved,
    kUnreadablePlanText,
};

// What a playing host does to its own plan between two planning steps.
enum class EGame {
    kHolds,
    kCarriesOutOneSkill,  // drops the skill at the front of its plan
    kAlsoAddsItsOwn,      // and appends one of its own every third step
};

// A host right in everything but its one mistake.
class CWrongHost : public CHostAnswers {
public:
    explicit CWrongHost(EMistake mistake, EGame game = EGame::kHolds) : m_mistake(mistake), m_game(game) {
        m_plan.Insert(-1, {"StandUp", {"1"}});
    }

    void Answer(const CDecodedRequest& request, std::vector<std::string>& /*defects*/) override {
        switch (request.m_kind) {
            case ERequest::kGetActionPlan:
                if (request.m_flag == 1) {
                    Play();
                    m_text = m_mistake == EMistake::kUnreadablePlanText ? "Kick(\"f\"" : m_plan.ToText();
                    *request.m_planText->ppText = m_text.c_str();
                }
                break;
            case ERequest::kGetState:
                // A plug-in that decides in some steps only, as in a game.
                *request.m_state->pState = m_states[m_step++ % m_states.size()];
                if (m_mistake == EMistake::kMessageFromInsideTheCallback && !m_nested) {
                    m_nested = true;
                    m_session->Send(IPC_UPDATE_WORLD);
                }
                break;
            case ERequest::kGetPlayerIds: AnswerIds(*request.m_playerIds, request.m_countsOnly); break;
            case ERequest::kGetPlayer: AnswerPlayer(*request.m_playerKey, *request.m_playerData); break;
            case ERequest::kGetFlags: AnswerFlags(*request.m_flagList, request.m_countsOnly); break;
            case ERequest::kLog: m_log.push_back(request.m_log->pszText); break;
            case ERequest::kSubmitPlan: Apply(request.m_submit->pszText); break;
        }
    }

    CHostSession* m_session = nullptr;
    std::vector<std::string> m_log;
    std::vector<std::int32_t> m_states = {3};
    // The first list's length; a host writes as many ids as it counted.
    std::int32_t m_players1 = 2;

private:
    void Play() {
        if (m_game == EGame::kHolds) return;
        ++m_moves;
        if (m_plan.GetCount() > 0) m_plan.Delete(0);
        if (m_game == EGame::kAlsoAddsItsOwn && m_moves % 3 == 0) m_plan.Insert(-1, {"TurnToBall", {"own"}});
    }

    void AnswerIds(PlayerIdsArgs& args, bool countsOnly) {
        if (countsOnly) {
            *args.pCount1 = m_players1;
            *args.pCount2 = 1;
            return;
        }
        for (std::int32_t i = 0; i < m_players1; ++i) args.pIds1[i] = i == 0 ? 7 : 9 + i - 1;
        args.pIds2[0] = m_mistake == EMistake::kDuplicatePlayerIds ? 7 : 3;
    }

    void AnswerPlayer(const PlayerKeyArgs& key, PlayerDataArgs& data) {
        if (m_mistake == EMistake::kPlayerLeftUnwritten && *key.pId == 9) return;
        *data.pScalar = 0.5 * *key.pId;
        if (m_mistake == EMistake::kVectorRecordWithoutReserved) {
            // x, y, z and tag from the record's first byte, as a host whose
            // own struct lacks the reserved bytes copies it.
            const struct {
                double x, y, z;
                std::int32_t tag;
            } shortVector{1.0, 2.0, 0.0, 1};
            std::memcpy(data.pVec1, &shortVector, 3 * sizeof(double) + sizeof(std::int32_t));
        } else {
            WriteVector(*data.pVec1, {1.0, 2.0, 0.0, 1});
        }
        WriteVector(*data.pVec2, {0.0, 0.0, 0.0, 0});
    }

    static void AnswerFlags(FlagListArgs& args, bool countsOnly) {
        if (countsOnly) {
            *args.pCount = 1;
            return;
        }
        args.pIds[0] = 100;
        WriteVector(*args.ppVec1[0], {-52.5, 34.0, 0.0, 0});
        WriteVector(*args.ppVec2[0], {0.0, 0.0, 0.0, 0});
    }

    // The whole text is parsed into commands before the first one is applied, so the plan changes
    // only after parsing is done.
    void Apply(const std::string& change) {
        std::vector<CChangeCommand> commands;
        if (m_mistake == EMistake::kSplitsAtEveryCommaBlank) {
            // Every ", " taken for a break between commands; a piece that is no
            // command is dropped.
            std::size_t start = 0;
            for (;;) {
                // A value such as "a, b" is cut in the middle here, which leaves two pieces that
                // are no whole commands. For the last piece end is npos, and the oversized length
                // makes substr take everything that is left.
                const std::size_t end = change.find(", ", start);
                const CChangeParse piece = ParseChangeText(change.substr(start, end - start));
                if (piece.m_ok) commands.insert(commands.end(), piece.m_commands.begin(), piece.m_commands.end());
                if (end == std::string::npos) break;
                // Skips the comma and the blank.
                start = end + 2;
            }
        } else {
            commands = ParseChangeText(change).m_commands;
        }
        for (const CChangeCommand& command : commands) ApplyOne(command);
    }

    void ApplyOne(const CChangeCommand& command) {
        // The count is taken before the command changes the plan, so past the end is judged by the
        // plan the command meets.
        const int count = m_plan.GetCount();
        switch (command.m_kind) {
            case EChangeKind::kSet:
                // A right Set keeps the skill's name and changes only its parameters. Deleting and
                // inserting at the same index puts the new name in as well. An index outside the
                // plan takes the ordinary path, so only the name check is affected.
                if (m_mistake == EMistake::kSetReplacesTheSkill && IsInPlan(command.m_index, count)) {
                    m_plan.Delete(command.m_index);
                    m_plan.Insert(command.m_index, command.m_skill);
                } else {
                    m_plan.Set(command.m_index, command.m_skill);
                }
                break;
            case EChangeKind::kDelete:
                // In a plan of two skills, delete 2 becomes delete -1 and removes the last skill,
                // where a right host removes nothing.
                m_plan.Delete(m_mistake == EMistake::kDeletePastTheEndTakesTheLast && command.m_index >= count
                                  ? -1
                                  : command.m_index);
                break;
            case EChangeKind::kClear: m_plan.Clear(); break;
            case EChangeKind::kInsert:
                // An insert at -1 should append; the mistake turns the index into 0 and puts the
                // skill in front.
                m_plan.Insert(m_mistake == EMistake::kNegativeInsertAtTheFront && command.m_index < 0 ? 0
                                                                                                   : command.m_index,
                              command.m_skill);
                break;
        }
    }

    EMistake m_mistake;
    EGame m_game;
    CHostPlan m_plan;
    std::string m_text;
    bool m_nested = false;
    std::size_t m_step = 0;
    int m_moves = 0;
};

// A whole run of the host against the library at path (the probe, or the
// layer in front of a plug-in); the host's log.
std::vector<std::string> PlayRun(const char* path, CWrongHost& host, int steps = ProbeSteps()) {
    std::string error;
    const std::unique_ptr<CPluginLibrary> library = CPluginLibrary::Open(path, error);
    EXPECT_NE(library, nullptr) << error;
    if (library == nullptr) return {};
    CHostSession session(library->Entry(), host);
    host.m_session = &session;
    PlayProbeRun(session, steps);
    return host.m_log;
}

// The log lines that are no PASS and no progress: what the probe found.
std::vector<std::string> Findings(EMistake mistake, std::string& summary, int steps = ProbeSteps()) {
    CWrongHost host(mistake);
    std::vector<std::string> findings;
    for (const std::string& line : PlayRun(kProbePath, host, steps)) {
        if (line.rfind("FAIL ", 0) == 0 || line.rfind("WARN ", 0) == 0) findings.push_back(line);
        if (line.rfind("probe: ", 0) == 0 && line.find(" passed, ") != std::string::npos) summary = line;
    }
    return findings;
}

// The checks a whole run reports on, from the probe's own list (asked at
// run time: the list is built by the probe's static initialization).
std::size_t Checks() { return ProbeChecks().size(); }

std::string SummaryOf(std::size_t passed, std::size_t failed, std::size_t warnings) {
    return "probe: " + std::to_string(passed) + " passed, " + std::to_string(failed) + " failed, " +
           std::to_string(warnings) + " warnings";
}

TEST(WrongHost, ARightHostPassesEveryCheck) {
    std::string summary;
    EXPECT_TRUE(Findings(EMistake::kNone, summary).empty());
    EXPECT_EQ(summary, SummaryOf(Checks(), 0, 0));
}

TEST(WrongHost, EachMistakeBreaksExactlyItsCheck) {
    struct CCase {
        EMistake m_mistake;
        const char* m_finding;  // the start of the one line: every other check passes
    };
    const CCase cases[] = {
        {EMistake::kSetReplacesTheSkill, "FAIL set-keeps-name: "},
        {EMistake::kNegativeInsertAtTheFront, "FAIL insert-negative: "},
        {EMistake::kSplitsAtEveryCommaBlank, "FAIL value-comma-blank: "},
        {EMistake::kDeletePastTheEndTakesTheLast, "FAIL delete-past-end: "},
        {EMistake::kDuplicatePlayerIds, "WARN duplicate-ids: id 7 stands in both lists"},
        {EMistake::kPlayerLeftUnwritten, "FAIL players-written: the host left player 9 of the first list's scalar"},
        {EMistake::kMessageFromInsideTheCallback, "FAIL no-nested-message: "},
        {EMistake::kVectorRecordWithoutReserved,
         "FAIL vectors-written: the host wrote player 7 of the first list's first vector 8 bytes early"},
    };
    for (const CCase& c : cases) {
        std::string summary;
        const std::vector<std::string> findings = Findings(c.m_mistake, summary);
        ASSERT_EQ(findings.size(), 1u) << c.m_finding << (findings.empty() ? "" : "\nfirst: " + findings[0]);
        EXPECT_EQ(findings[0].rfind(c.m_finding, 0), 0u) << findings[0];
        const bool warns = findings[0].rfind("WARN ", 0) == 0;
        EXPECT_EQ(summary, SummaryOf(Checks() - 1, warns ? 0 : 1, warns ? 1 : 0)) << c.m_finding;
        std::printf("%s\n", findings[0].c_str());
    }
}

// An empty value removes the variable on both platforms: _putenv_s does so by itself, while setenv
// would keep an empty one and so needs the unsetenv branch.
void SetEnvironment(const char* name, const std::string& value) {
#if defined(_WIN32)
    _putenv_s(name, value.c_str());
#else
    if (value.empty()) {
        unsetenv(name);
    } else {
        setenv(name, value.c_str(), 1);
    }
#endif
}
void SetReportFile(const std::string& path) { SetEnvironment("SKILLPLANNER_PROBE_REPORT", path); }

TEST(ProbeReport, OnlyTheSelectedChecksAreReported) {
    // Of the three names, duplicate-ids warns, clear passes and the unknown one counts for
    // nothing, which gives the total of two results.
    SetEnvironment("SKILLPLANNER_PROBE_ONLY", "duplicate-ids,clear,no-such-check");
    std::string summary;
    const std::vector<std::string> findings = Findings(EMistake::kDuplicatePlayerIds, summary);
    // Cleared before the first assertion, so a failure cannot leave later tests in this process
    // with a reduced set of checks.
    SetEnvironment("SKILLPLANNER_PROBE_ONLY", "");
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0], "WARN duplicate-ids: id 7 stands in both lists");
    EXPECT_EQ(summary, "probe: 1 passed, 0 failed, 1 warnings");
}

// The environment is read when the probe is loaded, which each run does anew.
TEST(ProbeReport, TheFileHoldsWhatWasFoundAndWhatWasNotReached) {
    const std::string path = testing::TempDir() + "probe-report.jsonl";
    std::remove(path.c_str());
    SetReportFile(path);
    std::string summary;
    const std::vector<std::string> findings = Findings(EMistake::kDuplicatePlayerIds, summary, 3);
    SetReportFile("");
    EXPECT_EQ(findings.size(), 1u);
    EXPECT_EQ(summary, "") << "a run cut short has no summary";

    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path;
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    const auto has = [&lines](const std::string& wanted) {
        for (const std::string& line : lines) {
            if (line == wanted) return true;
        }
        return false;
    };
    EXPECT_TRUE(has("{\"event\":\"check\",\"check\":\"duplicate-ids\",\"result\":\"WARN\","
                    "\"line\":\"WARN duplicate-ids: id 7 stands in both lists\"}"));
    EXPECT_TRUE(has("{\"event\":\"check\",\"check\":\"value-empty\",\"result\":\"PASS\",\"line\":\"PASS value-empty\"}"));
    EXPECT_TRUE(has("{\"event\":\"not_reached\",\"check\":\"clear\",\"line\":\"NOT REACHED clear: the host "
                    "destroyed the probe after 3 planning steps (a run needs " +
                    std::to_string(ProbeSteps()) + ") and 1 refresh (it needs 1)\"}"));
    for (const std::string& line : lines) EXPECT_EQ(line.find("summary"), std::string::npos) << line;
}

// The lines of log that start with prefix.
std::vector<std::string> LinesStarting(const std::vector<std::string>& log, const std::string& prefix) {
    std::vector<std::string> lines;
    for (const std::string& line : log) {
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    }
    return lines;
}

std::string Summary(const std::vector<std::string>& log) {
    const std::vector<std::string> lines = LinesStarting(log, "probe: ");
    for (const std::string& line : lines) {
        if (line.find(" passed, ") != std::string::npos) return line;
    }
    return "";
}

// A game carries out its skills and adds its own: every change check it
// cannot be judged on is a SKIP that says why, and nothing else fails.
TEST(PlayingHost, TheProbeSkipsTheChangeChecksOfAHostThatMovesItsPlan) {
    for (const EGame game : {EGame::kCarriesOutOneSkill, EGame::kAlsoAddsItsOwn}) {
        CWrongHost host(EMistake::kNone, game);
        const std::vector<std::string> log = PlayRun(kProbePath, host);
        EXPECT_TRUE(LinesStarting(log, "FAIL ").empty()) << LinesStarting(log, "FAIL ")[0];
        EXPECT_TRUE(LinesStarting(log, "WARN ").empty());
        const std::vector<std::string> skips = LinesStarting(log, "SKIP ");
        ASSERT_FALSE(skips.empty());
        for (const std::string& skip : skips) {
            EXPECT_NE(skip.find("the host moves its plan on its own (in planning step "),
                      std::string::npos)
                << skip;
            EXPECT_NE(skip.find("needs a host that holds its plan while probed"), std::string::npos) << skip;
        }
        EXPECT_EQ(Summary(log), SummaryOf(Checks() - skips.size(), 0, 0) + ", " + std::to_string(skips.size()) +
                                    " skipped");
    }
}

// The plan text never reads: the change steps end at once, each NOT REACHED
// with why, and the summary comes in the same step.
TEST(PlayingHost, AnUnreadablePlanTextStillEndsWithASummary) {
    CWrongHost host(EMistake::kUnreadablePlanText);
    const std::vector<std::string> log = PlayRun(kProbePath, host, 1);
    ASSERT_EQ(LinesStarting(log, "FAIL ").size(), 1u);
    EXPECT_EQ(LinesStarting(log, "FAIL ")[0].rfind("FAIL plan-text-readable: ", 0), 0u);
    const std::vector<std::string> notReached = LinesStarting(log, "NOT REACHED ");
    const std::size_t steps = ChangeSteps().size();
    ASSERT_EQ(notReached.size(), steps);
    EXPECT_EQ(notReached[0], "NOT REACHED value-empty: the plan text of planning step 1 does not read "
                             "(plan-text-readable), and every change step needs the host's plan");
    EXPECT_EQ(Summary(log), SummaryOf(Checks() - steps - 1, 1, 0) + ", " + std::to_string(steps) + " not reached");
}

// A host that counts more players than the probe takes is told so and
// asked for none; a large count it does take gets arrays as long as it.
TEST(PlayingHost, TheProbeHandsOverArraysAsLongAsTheCounts) {
    struct CCase {
        std::int32_t m_players;
        const char* m_skip;  // the first SKIP line, or nothing
    };
    const CCase cases[] = {
        {200000, nullptr},
        {2000000, "SKIP ids-written: the host counted 2000000 ids in the first list, more than the probe takes "
                  "(1048576); it asked for none of them"},
    };
    for (const CCase& c : cases) {
        CWrongHost host(EMistake::kNone);
        host.m_players1 = c.m_players;
        const std::vector<std::string> log = PlayRun(kProbePath, host);
        EXPECT_TRUE(LinesStarting(log, "FAIL ").empty()) << c.m_players;
        const std::vector<std::string> skips = LinesStarting(log, "SKIP ");
        if (c.m_skip == nullptr) {
            EXPECT_TRUE(skips.empty()) << skips[0];
            EXPECT_EQ(Summary(log), SummaryOf(Checks(), 0, 0));
        } else {
            ASSERT_EQ(skips.size(), 3u);
            EXPECT_EQ(skips[0], c.m_skip);
            EXPECT_EQ(Summary(log), SummaryOf(Checks() - 3, 0, 0) + ", 3 skipped");
        }
    }
}

void SetLayerPlugin(const char* path) {
    SetEnvironment("SKILLPLANNER_LAYER_PLUGIN", path);
    SetEnvironment("SKILLPLANNER_LAYER_CHECK_ONLY", "1");
}

// What the layer told the host's log.
std::vector<std::string> LayerLines(const std::vector<std::string>& log) {
    return LinesStarting(log, "skillplanner-layer: ");
}

// The layer in front of the real plug-in, which decides in some steps and
// not in others: a host that plays is no breach; one that holds its plan
// and appends at the front is, once a step without a change showed it
// holding its plan. One plug-in behind the layer per process.
TEST(PlayingHost, TheLayerJudgesTheChangesOfAHostThatHoldsItsPlanOnly) {
    SetLayerPlugin(kPluginPath);
    for (const EGame game : {EGame::kCarriesOutOneSkill, EGame::kAlsoAddsItsOwn}) {
        for (const std::vector<std::int32_t>& states : {std::vector<std::int32_t>{3}, {3, 1, 1, 3, 0}}) {
            CWrongHost host(EMistake::kNone, game);
            host.m_states = states;
            const std::vector<std::string> lines = LayerLines(PlayRun(kLayerPath, host, 40));
            EXPECT_TRUE(lines.empty()) << lines[0];
        }
    }
    CWrongHost right(EMistake::kNone);
    right.m_states = {3, 1};
    EXPECT_TRUE(LayerLines(PlayRun(kLayerPath, right, 40)).empty());

    CWrongHost wrong(EMistake::kNegativeInsertAtTheFront);
    wrong.m_states = {3, 1};
    const std::vector<std::string> lines = LayerLines(PlayRun(kLayerPath, wrong, 40));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("skillplanner-layer: the host broke the protocol in IPC_GET_ACTION_PLAN: FAIL "
                             "change-applied: after \"insert -1 Kick(\"f\")\" skill 0 is Kick(\"f\"), not "
                             "StandUp(\"1\"); the host held its plan in the next step without a change",
                             0),
              0u)
        << lines[0];
}

// The layer in front of the probe: a playing host gets no breach from
// either; a host that holds its plan and appends at the front FAILs
// insert-negative from the probe and change-applied from the layer.
TEST(PlayingHost, TheLayerInFrontOfTheProbe) {
    SetLayerPlugin(kProbePath);
    CWrongHost playing(EMistake::kNone, EGame::kCarriesOutOneSkill);
    std::vector<std::string> log = PlayRun(kLayerPath, playing);
    EXPECT_TRUE(LayerLines(log).empty()) << LayerLines(log)[0];
    EXPECT_TRUE(LinesStarting(log, "FAIL ").empty());
    EXPECT_NE(Summary(log).find(" passed, 0 failed, 0 warnings, "), std::string::npos) << Summary(log);

    CWrongHost wrong(EMistake::kNegativeInsertAtTheFront);
    log = PlayRun(kLayerPath, wrong);
    const std::vector<std::string> fails = LinesStarting(log, "FAIL ");
    ASSERT_EQ(fails.size(), 1u);
    EXPECT_EQ(fails[0].rfind("FAIL insert-negative: ", 0), 0u) << fails[0];
    const std::vector<std::string> lines = LayerLines(log);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("skillplanner-layer: the host broke the protocol in IPC_GET_ACTION_PLAN: FAIL "
                             "change-applied: after \"",
                             0),
              0u)
        << lines[0];
}

}  // namespace
