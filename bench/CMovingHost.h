// CMovingHost: a game host that plays CMovingWorld through a loaded library
// (the plug-in, or the layer in front of it): each cycle the world moves and
// the host carries out its plan (CMovingWorld::Step), then a world refresh
// and a planning step, the plug-in deciding each step. It answers from the
// world as CInProcessHost answers from fixed data, through the same dispatch
// (AnswerBenchRequest.h): the host kit decodes each
// request, and no conversation rule is judged.
#ifndef SKILLPLANNER_BENCH_CMOVINGHOST_H
#define SKILLPLANNER_BENCH_CMOVINGHOST_H

#include <cstdint>
#include <memory>
#include <string>

#include "bench/CMovingWorld.h"
#include "hostkit/CDecodedRequest.h"
#include "loader/CPluginLibrary.h"
#include "skillplanner/ipc.h"

class CMovingHost {
public:
    // Loads the library and sends IPC_CREATE and IPC_SET_CALLBACK. One host
    // at a time: the callback finds it through a process-wide pointer.
    // Throws std::runtime_error when the library cannot be loaded.
    explicit CMovingHost(const std::string& path);
    CMovingHost(const CMovingHost&) = delete;
    CMovingHost& operator=(const CMovingHost&) = delete;
    ~CMovingHost();  // IPC_DESTROY, then unloads the library

    void Cycle();

    // Characters of the change texts received, so that none goes unread.
    std::uint64_t SubmittedCharacters() const { return m_submitted; }

private:
    template <typename Host>
    friend void AnswerBenchRequest(Host& host, const char* name, std::int32_t code, void* wparam, void* lparam);
    std::int32_t State() const { return CMovingWorld::kState; }
    void AnswerPlanText(const PlanTextFlagArgs& flag, const PlanTextArgs& slot) const;
    static void IPC_CDECL Answer(std::int32_t code, void* wparam, void* lparam);
    void AnswerPlayerIds(PlayerIdsArgs& args) const;
    void AnswerPlayer(const PlayerKeyArgs& key, PlayerDataArgs& data) const;
    void AnswerFlags(FlagListArgs& args) const;

    std::unique_ptr<CPluginLibrary> m_library;
    IPCProcessMsgFn m_entry = nullptr;
    CMovingWorld m_world;
    std::uint64_t m_submitted = 0;
};

#endif  // SKILLPLANNER_BENCH_CMOVINGHOST_H
