// A host whose every answer and every message comes from the fuzz input, on
// the host kit's session. It keeps its own model of the plug-in (is there an
// instance, which callback is current, which message is running) and traps on
// any request that the model does not allow, and on every breach the session
// finds. It may also send a message from inside any request: a lifecycle
// message then takes effect, in order, when the running message returns, and
// a work message is ignored.
#ifndef SKILLPLANNER_FUZZ_CFUZZHOST_H
#define SKILLPLANNER_FUZZ_CFUZZHOST_H

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/CHostExchange.h"
#include "hostkit/CHostSession.h"
#include "skillplanner/ipc.h"

class CFuzzHost : private CHostAnswers, private CSessionObserver {
public:
    explicit CFuzzHost(FuzzedDataProvider& input);
    CFuzzHost(const CFuzzHost&) = delete;
    CFuzzHost& operator=(const CFuzzHost&) = delete;

    // A whole session: IPC_CREATE, IPC_SET_CALLBACK, the messages the input
    // asks for, IPC_DESTROY.
    void RunSession();

private:
    static void FirstCallback(std::int32_t code, void* wparam, void* lparam);
    static void SecondCallback(std::int32_t code, void* wparam, void* lparam);

    void SendFuzzedMessage();
    // Picks the request of the coming work messages from inside which a
    // fuzzed message is sent.
    void ArmNestedMessage();
    void Create();
    void SetCallback();
    void Destroy();
    void Work(std::int32_t msg);
    void Unknown();
    // Sends one message; requests are allowed only while exchange is set.
    void Send(std::int32_t msg, void* wparam, void* lparam, std::unique_ptr<CHostExchange> exchange);
    void Answer(const CDecodedRequest& request, std::vector<std::string>& defects) override;
    void OnRequest(const CDecodedRequest& request) override;
    void OnBreach(const CBreach& breach) override;
    // The model's side of a lifecycle message: at once, or once the running
    // message returns when it was sent from inside it.
    struct CLifecycle {
        std::int32_t m_msg;
        IPCCallback m_callback;
    };
    void Model(CLifecycle change);
    void Apply(CLifecycle change);

    FuzzedDataProvider& m_input;
    CHostSession m_session;
    bool m_instance = false;
    IPCCallback m_callback = nullptr;
    bool m_inMessage = false;
    bool m_inNestedMessage = false;
    std::unique_ptr<CHostExchange> m_exchange;
    int m_nestAt = -1;  // the request, counted in the running message; -1: none
    int m_requestsSeen = 0;
    std::vector<CLifecycle> m_deferred;
};

#endif  // SKILLPLANNER_FUZZ_CFUZZHOST_H
