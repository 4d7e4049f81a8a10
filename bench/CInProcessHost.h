// CInProcessHost: a game host inside the benchmark process. It loads the
// plug-in library, drives it through IPCProcessMsg and answers its requests
// from fixed data through CBenchAnswers, doing no more per request than a
// real host must: the host kit decodes each request, and no conversation rule
// is judged.
#ifndef SKILLPLANNER_BENCH_CINPROCESSHOST_H
#define SKILLPLANNER_BENCH_CINPROCESSHOST_H

#include <cstdint>
#include <memory>
#include <string>

#include "bench/CBenchAnswers.h"
#include "hostkit/CHostWorld.h"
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

    void SetPlanText(std::string text);
    void SetState(std::int32_t state) { m_answers.Script().m_state = state; }
    // Players of ids 1 up and 100 up, flags of ids 500 up.
    void SetWorld(CWorldSize size);
    // Added to every coordinate and scalar: 0 gives whole and half values,
    // a third gives values whose bits end in no zeros.
    void SetValueOffset(double offset);

    void PlanAction() { m_entry(IPC_PLAN_ACTION, nullptr, nullptr); }
    void UpdateWorld() { m_entry(IPC_UPDATE_WORLD, nullptr, nullptr); }

    // The callback that the plug-in was given; the floors call it too.
    static void IPC_CDECL Answer(std::int32_t code, void* wparam, void* lparam);

    // Characters of the change texts received, so that none goes unread.
    std::uint64_t SubmittedCharacters() const { return m_answers.SubmittedCharacters(); }

private:
    void MakeWorld();

    std::unique_ptr<CPluginLibrary> m_library;
    IPCProcessMsgFn m_entry = nullptr;
    CBenchAnswers m_answers;
    std::string m_planText;
    CWorldSize m_size = {0, 0, 0};
    double m_offset = 0.0;
    CHostWorld m_world;
};

#endif  // SKILLPLANNER_BENCH_CINPROCESSHOST_H
