// The host side of the conversation: drives a loaded plug-in through a
// scenario, answers its requests from the scenario and its own plan, and
// reports every exchange, and every way the plug-in breaks the protocol, to
// a trace sink.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_CHOST_H
#define SKILLPLANNER_TOOLS_PLANHOST_CHOST_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "CHostPlan.h"
#include "CScenario.h"
#include "TraceEvent.h"
#include "skillplanner/ipc.h"

class CHost {
public:
    // Called after each cycle with the cycles done and the total.
    using ProgressFn = std::function<void(long long, long long)>;

    CHost(IPCProcessMsgFn entry, CTraceSink& sink);
    CHost(const CHost&) = delete;
    CHost& operator=(const CHost&) = delete;
    ~CHost();

    // IPC_CREATE, IPC_SET_CALLBACK, the scenario's cycles repeat times over,
    // IPC_DESTROY.
    void Play(const CScenario& scenario, long long repeat, const ProgressFn& progress);

    const CHostPlan& GetPlan() const { return m_plan; }
    int GetProblemCount() const { return m_problems; }

private:
    static void IPC_CDECL Callback(std::int32_t code, void* wparam, void* lparam);

    void Send(std::int32_t msg, void* wparam, void* lparam);
    void PlayCycle(const CCycle& cycle, long long number);
    void OnRequest(std::int32_t code, void* wparam, void* lparam);
    void Problem(const char* request, const std::string& what);

    void AnswerActionPlan(void* wparam, void* lparam);
    void AnswerState(void* wparam, void* lparam);
    void AnswerPlayerIds(void* wparam, void* lparam);
    void AnswerPlayer(void* wparam, void* lparam);
    void AnswerFlags(void* wparam, void* lparam);
    void ReadLog(void* wparam, void* lparam);
    void ReadSubmittedPlan(void* wparam, void* lparam);
    void ReleasePlanText();

    IPCProcessMsgFn m_entry;
    CTraceSink& m_sink;
    // Off for a sink that drops everything: the per-cycle events cost more
    // than the cycles themselves.
    const bool m_tracing;
    CHostPlan m_plan;
    const CCycle* m_cycle = nullptr;  // the cycle being answered
    bool m_inMessage = false;
    int m_problems = 0;
    // The plan text handed out by the first IPC_GET_ACTION_PLAN call, kept
    // until the second; heap-held so that a plug-in reading it after the
    // release trips a memory checker.
    std::unique_ptr<char[]> m_planText;
};

#endif  // SKILLPLANNER_TOOLS_PLANHOST_CHOST_H
