// Hosts with one mistake each, against the probe: each must fail (or, for a
// mistake the protocol allows, warn on) exactly the check named for it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CHostPlan.h"
#include "CHostSession.h"
#include "CHostWorld.h"
#include "CPluginLibrary.h"
#include "ChangeText.h"
#include "ProbeRun.h"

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
};

// A host right in everything but its one mistake.
class CWrongHost : public CHostAnswers {
public:
    explicit CWrongHost(EMistake mistake) : m_mistake(mistake) { m_plan.Insert(-1, {"StandUp", {"1"}}); }

    void Answer(const CDecodedRequest& request, std::vector<std::string>& /*defects*/) override {
        switch (request.m_kind) {
            case ERequest::kGetActionPlan:
                if (request.m_flag == 1) {
                    m_text = m_plan.ToText();
                    *request.m_planText->ppText = m_text.c_str();
                }
                break;
            case ERequest::kGetState:
                *request.m_state->pState = 3;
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

private:
    void AnswerIds(PlayerIdsArgs& args, bool countsOnly) {
        if (countsOnly) {
            *args.pCount1 = 2;
            *args.pCount2 = 1;
            return;
        }
        args.pIds1[0] = 7;
        args.pIds1[1] = 9;
        args.pIds2[0] = m_mistake == EMistake::kDuplicatePlayerIds ? 7 : 3;
    }

    void AnswerPlayer(const PlayerKeyArgs& key, PlayerDataArgs& data) {
        if (m_mistake == EMistake::kPlayerLeftUnwritten && *key.pId == 9) return;
        *data.pScalar = 0.5 * *key.pId;
        WriteVector(*data.pVec1, {1.0, 2.0, 0.0, 1});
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

    void Apply(const std::string& change) {
        std::vector<CChangeCommand> commands;
        if (m_mistake == EMistake::kSplitsAtEveryCommaBlank) {
            // Every ", " taken for a break between commands; a piece that is no
            // command is dropped.
            std::size_t start = 0;
            for (;;) {
                const std::size_t end = change.find(", ", start);
                const CChangeParse piece = ParseChangeText(change.substr(start, end - start));
                if (piece.m_ok) commands.insert(commands.end(), piece.m_commands.begin(), piece.m_commands.end());
                if (end == std::string::npos) break;
                start = end + 2;
            }
        } else {
            commands = ParseChangeText(change).m_commands;
        }
        for (const CChangeCommand& command : commands) ApplyOne(command);
    }

    void ApplyOne(const CChangeCommand& command) {
        const int count = m_plan.GetCount();
        switch (command.m_kind) {
            case EChangeKind::kSet:
                if (m_mistake == EMistake::kSetReplacesTheSkill && IsInPlan(command.m_index, count)) {
                    m_plan.Delete(command.m_index);
                    m_plan.Insert(command.m_index, command.m_skill);
                } else {
                    m_plan.Set(command.m_index, command.m_skill);
                }
                break;
            case EChangeKind::kDelete:
                m_plan.Delete(m_mistake == EMistake::kDeletePastTheEndTakesTheLast && command.m_index >= count
                                  ? -1
                                  : command.m_index);
                break;
            case EChangeKind::kClear: m_plan.Clear(); break;
            case EChangeKind::kInsert:
                m_plan.Insert(m_mistake == EMistake::kNegativeInsertAtTheFront && command.m_index < 0 ? 0
                                                                                                   : command.m_index,
                              command.m_skill);
                break;
        }
    }

    EMistake m_mistake;
    CHostPlan m_plan;
    std::string m_text;
    bool m_nested = false;
};

// The log lines that are no PASS and no progress: what the probe found.
std::vector<std::string> Findings(EMistake mistake, std::string& summary, int steps = kProbeSteps) {
    std::string error;
    const std::unique_ptr<CPluginLibrary> probe = CPluginLibrary::Open(kProbePath, error);
    EXPECT_NE(probe, nullptr) << error;
    if (probe == nullptr) return {};
    CWrongHost host(mistake);
    CHostSession session(probe->Entry(), host);
    host.m_session = &session;
    PlayProbeRun(session, steps);
    std::vector<std::string> findings;
    for (const std::string& line : host.m_log) {
        if (line.rfind("FAIL ", 0) == 0 || line.rfind("WARN ", 0) == 0) findings.push_back(line);
        if (line.rfind("probe: ", 0) == 0 && line.find(" passed, ") != std::string::npos) summary = line;
    }
    return findings;
}

TEST(WrongHost, ARightHostPassesEveryCheck) {
    std::string summary;
    EXPECT_TRUE(Findings(EMistake::kNone, summary).empty());
    EXPECT_EQ(summary, "probe: 33 passed, 0 failed, 0 warnings");
}

TEST(WrongHost, EachMistakeBreaksExactlyItsCheck) {
    struct CCase {
        EMistake m_mistake;
        const char* m_finding;  // the start of the one line
        const char* m_summary;
    };
    const CCase cases[] = {
        {EMistake::kSetReplacesTheSkill, "FAIL set-keeps-name: ", "probe: 32 passed, 1 failed, 0 warnings"},
        {EMistake::kNegativeInsertAtTheFront, "FAIL insert-negative: ", "probe: 32 passed, 1 failed, 0 warnings"},
        {EMistake::kSplitsAtEveryCommaBlank, "FAIL value-comma-blank: ", "probe: 32 passed, 1 failed, 0 warnings"},
        {EMistake::kDeletePastTheEndTakesTheLast, "FAIL delete-past-end: ", "probe: 32 passed, 1 failed, 0 warnings"},
        {EMistake::kDuplicatePlayerIds, "WARN duplicate-ids: id 7 stands in both lists",
         "probe: 32 passed, 0 failed, 1 warnings"},
        {EMistake::kPlayerLeftUnwritten, "FAIL players-written: the host left player 9 of the first list's scalar",
         "probe: 32 passed, 1 failed, 0 warnings"},
        {EMistake::kMessageFromInsideTheCallback, "FAIL no-nested-message: ", "probe: 32 passed, 1 failed, 0 warnings"},
    };
    for (const CCase& c : cases) {
        std::string summary;
        const std::vector<std::string> findings = Findings(c.m_mistake, summary);
        ASSERT_EQ(findings.size(), 1u) << c.m_finding << (findings.empty() ? "" : "\nfirst: " + findings[0]);
        EXPECT_EQ(findings[0].rfind(c.m_finding, 0), 0u) << findings[0];
        EXPECT_EQ(summary, c.m_summary) << c.m_finding;
        std::printf("%s\n", findings[0].c_str());
    }
}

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
    SetEnvironment("SKILLPLANNER_PROBE_ONLY", "duplicate-ids,clear,no-such-check");
    std::string summary;
    const std::vector<std::string> findings = Findings(EMistake::kDuplicatePlayerIds, summary);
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
                    "destroyed the probe after 3 planning steps (a run needs 34) and 1 refresh (it needs 1)\"}"));
    for (const std::string& line : lines) EXPECT_EQ(line.find("summary"), std::string::npos) << line;
}

}  // namespace
