// The few-step judgement of a refresh's player requests (WellFormedPlayerFlag
// and CConversation::AdmitNextPlayer) against the full rules: run side by
// side over the same requests, the two must find the same faults, at the same
// request, and leave the rules in the same state for what follows.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "hostkit/CConversation.h"
#include "hostkit/CDecodedRequest.h"

namespace {

struct CPlayerCall {
    std::uint8_t m_list;  // 1 first, 0 second, anything else a bad flag
    std::int32_t m_id;
    bool m_recordsMissing = false;
    bool m_otherThread = false;
};

struct CCase {
    const char* m_name;
    std::vector<CPlayerCall> m_calls;
};

class CRefresh {
public:
    CRefresh() {
        m_rules.BeginMessage(IPC_UPDATE_WORLD);
        // Both calls on the one record, as the rules require.
        PlayerIdsArgs exchange{&m_counts[0], &m_counts[1], nullptr, nullptr};
        Exchange(exchange);
        std::int32_t ids1[3];
        std::int32_t ids2[2];
        exchange.pIds1 = ids1;
        exchange.pIds2 = ids2;
        Exchange(exchange);
    }

    // The defects the rules found in one player request; fast: judged as the
    // layer judges it, the few steps first.
    std::vector<std::string> Player(const CPlayerCall& call, bool fast) {
        std::vector<std::string> defects;
        const auto judge = [&] {
            PlayerKeyArgs key{&call.m_list, &call.m_id};
            double scalar = 0;
            IPCVector3D vec1{}, vec2{};
            PlayerDataArgs data{&scalar, &vec1, call.m_recordsMissing ? nullptr : &vec2};
            const int flag = WellFormedPlayerFlag(&key, &data);
            if (fast && flag >= 0 &&
                m_rules.AdmitNextPlayer(static_cast<std::uint8_t>(flag), call.m_id, std::this_thread::get_id())) {
                return;
            }
            CDecodedRequest request;
            CDecodeResult decoded = DecodeRequest(IPC_GET_PLAYER, &key, &data, request);
            defects = decoded.m_defects;
            if (m_rules.Admit(request, decoded.m_usable, defects) && decoded.m_usable) m_rules.Answered(request);
        };
        if (call.m_otherThread) {
            std::thread(judge).join();
        } else {
            judge();
        }
        return defects;
    }

    std::vector<std::string> End() {
        // The flag exchange after the players: its faults depend on where the
        // walk left the rules.
        std::vector<std::string> defects;
        std::int32_t count = 0;
        FlagListArgs countCall{&count, nullptr, nullptr, nullptr};
        CDecodedRequest request;
        CDecodeResult decoded = DecodeRequest(IPC_GET_FLAGS, nullptr, &countCall, request);
        defects = decoded.m_defects;
        m_rules.Admit(request, decoded.m_usable, defects);
        m_rules.EndMessage(defects);
        return defects;
    }

private:
    void Exchange(PlayerIdsArgs& args) {
        CDecodedRequest request;
        CDecodeResult decoded = DecodeRequest(IPC_GET_PLAYER_IDS, nullptr, &args, request);
        ASSERT_TRUE(m_rules.Admit(request, decoded.m_usable, decoded.m_defects));
        ASSERT_TRUE(decoded.m_defects.empty());
        if (args.pIds1 != nullptr) {
            for (std::int32_t i = 0; i < m_counts[0]; ++i) args.pIds1[i] = 1 + i;
            for (std::int32_t i = 0; i < m_counts[1]; ++i) args.pIds2[i] = 100 + i;
        }
        m_rules.Answered(request);
    }

    CConversation m_rules;
    std::int32_t m_counts[2] = {3, 2};  // ids 1 2 3 and 100 101
};

TEST(NextPlayer, FindsWhatTheFullRulesFind) {
    const CCase cases[] = {
        {"in order", {{1, 1}, {1, 2}, {1, 3}, {0, 100}, {0, 101}}},
        {"second list first", {{0, 100}, {1, 1}, {1, 2}}},
        {"an id skipped, then back", {{1, 1}, {1, 3}, {1, 2}, {0, 100}}},
        {"an id twice", {{1, 1}, {1, 1}, {1, 2}}},
        {"an id not given", {{1, 1}, {1, 7}, {1, 2}, {0, 1}}},
        {"past the list's end", {{1, 1}, {1, 2}, {1, 3}, {1, 3}, {0, 100}, {0, 101}, {0, 102}}},
        {"a bad list flag", {{1, 1}, {2, 2}, {1, 2}}},
        {"a record missing", {{1, 1}, {1, 2, true}, {1, 3}}},
        {"from another thread", {{1, 1}, {1, 2, false, true}, {1, 3}}},
    };
    for (const CCase& test : cases) {
        CRefresh full;
        CRefresh fast;
        for (std::size_t i = 0; i < test.m_calls.size(); ++i) {
            EXPECT_EQ(fast.Player(test.m_calls[i], true), full.Player(test.m_calls[i], false))
                << test.m_name << ", request " << i + 1;
        }
        EXPECT_EQ(fast.End(), full.End()) << test.m_name;
    }
}

}  // namespace
