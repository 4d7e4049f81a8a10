// CInProcessHost: a game host inside the benchmark process. It loads the
// plug-in library, drives it through IPCProcessMsg and answers its requests
// from fixed data, doing no more per request than a real host must: the host
// kit decodes each request, and no conversation rule is judged.
//
// Not on the kit's session, and answering through the bench's own dispatch
// (AnswerBenchRequest.h, which CMovingHost shares): the
// session's lock, rules and observer would be measured as the plug-in's, and
// so would the kit's scripted answers (CScriptedAnswers), which decide each
// answer as a value before writing it: through them a refresh of 22 + 22
// players and 20 flags took about 1.82 µs instead of 1.48, a planning step of
// one skill 224 ns instead of 217.
#ifndef SKILLPLANNER_BENCH_CINPROCESSHOST_H
#define SKILLPLANNER_BENCH_CINPROCESSHOST_H

#include <cstdint>
#include <memory>
#include <string>

#include "hostkit/CDecodedRequest.h"
#include "loader/CPluginLibrary.h"
#include "skillplanner/ipc.h"

// The shape of the host's world.
struct CWorldSize {
    std::int32_t m_players1;
    std::int32_t m_players2;
    std::int32_t m_flags;
};

class CInProcessHost {
public:
    // Loads the plug-in and sends IPC_CREATE and IPC_SET_CALLBACK. One host
    // at a time: the callback finds it through a process-wide pointer.
    // path: the library to load, the plug-in by default.
    explicit CInProcessHost(const char* path = SKILLPLANNER_PLUGIN_PATH);
    CInProcessHost(const CInProcessHost&) = delete;
    CInProcessHost& operator=(const CInProcessHost&) = delete;
    ~CInProcessHost();  // IPC_DESTROY, then unloads the plug-in

    void SetPlanText(std::string text) { m_planText = std::move(text); }
    void SetState(std::int32_t state) { m_state = state; }
    void SetWorld(CWorldSize size) { m_world = size; }
    // Added to every coordinate and scalar: 0 gives whole and half values,
    // a third gives values whose bits end in no zeros.
    void SetValueOffset(double offset) { m_offset = offset; }

    void PlanAction() { m_entry(IPC_PLAN_ACTION, nullptr, nullptr); }
    void UpdateWorld() { m_entry(IPC_UPDATE_WORLD, nullptr, nullptr); }

    // The callback that the plug-in was given; the floors call it too.
    static void IPC_CDECL Answer(std::int32_t code, void* wparam, void* lparam);

    // Characters of the change texts received, so that none goes unread.
    std::uint64_t SubmittedCharacters() const { return m_submitted; }

private:
    template <typename Host>
    friend void AnswerBenchRequest(Host& host, const char* name, std::int32_t code, void* wparam, void* lparam);
    std::int32_t State() const { return m_state; }
    void AnswerPlanText(const PlanTextFlagArgs& flag, const PlanTextArgs& slot) const;
    void AnswerPlayerIds(PlayerIdsArgs& args) const;
    void AnswerPlayer(const PlayerKeyArgs& key, PlayerDataArgs& data) const;
    void AnswerFlags(FlagListArgs& args) const;

    std::unique_ptr<CPluginLibrary> m_library;
    IPCProcessMsgFn m_entry = nullptr;
    std::string m_planText;
    std::int32_t m_state = 0;
    CWorldSize m_world = {0, 0, 0};
    double m_offset = 0.0;
    std::uint64_t m_submitted = 0;
};

#endif  // SKILLPLANNER_BENCH_CINPROCESSHOST_H
