// The requests of one world refresh: IPC_GET_PLAYER_IDS twice on one record,
// IPC_GET_PLAYER once per usable id of the first list (flag 1) and then of
// the second (flag 0), IPC_GET_FLAGS once, and a second time unless the count
// was 0. Afterwards the instance's lists must hold exactly what was answered.
// It answers through a switch of its own, over the request it expects next:
// that order is what is checked, and the fuzz input picks every answer.
#ifndef SKILLPLANNER_FUZZ_CWORLDEXCHANGE_H
#define SKILLPLANNER_FUZZ_CWORLDEXCHANGE_H

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <vector>

#include "fuzz/CHostExchange.h"
#include "skillplanner/ipc.h"

class CWorldExchange : public CHostExchange {
public:
    explicit CWorldExchange(FuzzedDataProvider& input) : m_input(input) {}

    void Answer(const CDecodedRequest& request) override;
    void CheckOutcome(bool instanceKept) const override;

private:
    enum class EStep { kCounts, kIds, kPlayers, kFlagCount, kFlags, kEnded };

    // The host's part of a vector: offsets 8 to 35.
    using CImage = std::array<unsigned char, 28>;
    struct CPlayerAnswer {
        std::int32_t m_id;
        bool m_scalarKnown;
        double m_scalar;
        CImage m_vec1;
        CImage m_vec2;
    };
    struct CFlagAnswer {
        std::int32_t m_id;
        CImage m_vec1;
        CImage m_vec2;
    };

    void AnswerCounts(PlayerIdsArgs& args);
    void AnswerIds(PlayerIdsArgs& args);
    void AnswerPlayer(const CDecodedRequest& request);
    void AnswerFlagCount(FlagListArgs& args);
    void AnswerFlags(FlagListArgs& args);
    void AfterPlayers();

    std::int32_t FuzzedCount();
    std::int32_t MaybeChangedCount(std::int32_t count);
    void MaybeWriteImage(IPCVector3D* vector, CImage& image);

    FuzzedDataProvider& m_input;
    EStep m_step = EStep::kCounts;

    std::int32_t m_allocated1 = 0;
    std::int32_t m_allocated2 = 0;
    std::vector<std::int32_t> m_ids1;
    std::vector<std::int32_t> m_ids2;

    // The player asked for next: list (1 or 2) and index in it.
    int m_list = 1;
    std::size_t m_index = 0;
    bool m_scalarKnown = false;
    double m_scalar = 0.0;
    CImage m_vec1{};
    CImage m_vec2{};
    std::vector<CPlayerAnswer> m_players1;
    std::vector<CPlayerAnswer> m_players2;

    std::int32_t m_allocatedFlags = 0;
    std::vector<CFlagAnswer> m_flags;
};

#endif  // SKILLPLANNER_FUZZ_CWORLDEXCHANGE_H
