// Every kind of request, and the null, odd and repeated shapes the host's
// decoder and rules know, made by a plug-in of the test: through the wire
// the host must read the same, report the same breaches and leave the
// plug-in's records the same as when it is called on them directly.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>

#include "tests/remote/RoundTrip.h"

namespace {

class RoundTrip : public testing::TestWithParam<CCase> {};

TEST_P(RoundTrip, TheHostSeesAndLeavesWhatItWouldInProcess) {
    const CCase& test = GetParam();
    const CRunResult direct = PlayCase(test, EWay::kDirect);
    const CRunResult remote = PlayCase(test, EWay::kWire);
    EXPECT_FALSE(direct.m_wireFailed);
    EXPECT_FALSE(remote.m_wireFailed);
    EXPECT_EQ(remote.m_breaches, direct.m_breaches);
    EXPECT_EQ(remote.m_host, direct.m_host);
    EXPECT_EQ(remote.m_seen, direct.m_seen);
    EXPECT_EQ(remote.m_records, direct.m_records);
    EXPECT_FALSE(remote.m_frames.empty());
}

// An answer cut anywhere is refused and writes nothing; the whole one after
// it still gives what the host gives in process.
TEST_P(RoundTrip, ACutAnswerWritesNothing) {
    const CCase& test = GetParam();
    const CRunResult cutting = PlayCase(test, EWay::kWireCuttingAnswers);
    EXPECT_EQ(cutting.m_cutAnswersTaken, 0);
    EXPECT_FALSE(cutting.m_wireFailed);
    EXPECT_EQ(cutting.m_records, PlayCase(test, EWay::kDirect).m_records);
}

// The case's frames, each cut at every length and damaged at random, given
// to the stand-ins during a message of the host's: every cut is refused
// (a frame is read whole or not at all), and whatever is taken is answered
// without a fault (the sanitizers' legs watch the memory).
TEST_P(RoundTrip, DamagedFramesAreRefusedOrServedSafely) {
    const CCase& test = GetParam();
    const CRunResult remote = PlayCase(test, EWay::kWire);
    std::vector<std::string> cuts;
    std::vector<std::string> damaged;
    std::mt19937 random(12345);
    for (const auto& exchange : remote.m_frames) {
        const std::string& frame = exchange.first;
        for (std::size_t size = 0; size < frame.size(); ++size) cuts.push_back(frame.substr(0, size));
        for (int i = 0; i < 200; ++i) {
            std::string bad = frame;
            const int changes = 1 + static_cast<int>(random() % 3);
            for (int k = 0; k < changes; ++k) {
                const std::size_t at = random() % bad.size();
                switch (random() % 4) {
                    case 0:
                        bad[at] = static_cast<char>(random());
                        break;
                    case 1:
                        bad[at] = static_cast<char>(bad[at] ^ (1 << (random() % 8)));
                        break;
                    case 2:
                        bad.insert(at, 1, static_cast<char>(random()));
                        break;
                    default:
                        bad.erase(at, 1);
                        break;
                }
                if (bad.empty()) bad.push_back('\0');
            }
            damaged.push_back(bad);
        }
    }
    for (const std::int32_t message : {IPC_PLAN_ACTION, IPC_UPDATE_WORLD}) {
        EXPECT_EQ(ServeFrames(cuts, message).m_rebuilt, 0);
        const CServed served = ServeFrames(damaged, message);
        EXPECT_EQ(served.m_unanswered, 0);
    }
}

std::string CaseName(const testing::TestParamInfo<CCase>& info) {
    std::string name;
    for (const char* c = info.param.m_name; *c != '\0'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundTrip, testing::ValuesIn(RoundTripCases()), CaseName);

// The cases would pass on a host that notices nothing: they do not.
TEST(RoundTripCases, BreakTheRulesAndChangeTheRecords) {
    int withBreaches = 0;
    for (const CCase& test : RoundTripCases()) {
        const CRunResult direct = PlayCase(test, EWay::kDirect);
        if (!direct.m_breaches.empty()) ++withBreaches;
    }
    EXPECT_GT(withBreaches, 25);
    EXPECT_NE(PlayCase(RoundTripCases()[0], EWay::kDirect).m_records, CPluginSide().Snapshot());
}

}  // namespace
