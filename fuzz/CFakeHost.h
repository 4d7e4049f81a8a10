// A host whose every answer and every message comes from the fuzz input. It
// keeps its own model of the session (is there an instance, which callback is
// current) and traps on any request that the model does not allow, and on
// every breach of the host kit's conversation rules.
#ifndef SKILLPLANNER_FUZZ_CFAKEHOST_H
#define SKILLPLANNER_FUZZ_CFAKEHOST_H

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <memory>

#include "CConversation.h"
#include "CHostExchange.h"
#include "skillplanner/ipc.h"

class CFakeHost {
public:
    explicit CFakeHost(FuzzedDataProvider& input);
    CFakeHost(const CFakeHost&) = delete;
    CFakeHost& operator=(const CFakeHost&) = delete;
    ~CFakeHost();

    // A whole session: IPC_CREATE, IPC_SET_CALLBACK, the messages the input
    // asks for, IPC_DESTROY.
    void RunSession();

private:
    static void FirstCallback(std::int32_t code, void* wparam, void* lparam);
    static void SecondCallback(std::int32_t code, void* wparam, void* lparam);

    void SendFuzzedMessage();
    void Create();
    void SetCallback();
    void Destroy();
    void Work(std::int32_t msg);
    void Unknown();
    // Sends one message; requests are allowed only while exchange is set.
    void Send(std::int32_t msg, void* wparam, void* lparam, std::unique_ptr<CHostExchange> exchange);
    void OnRequest(IPCCallback callback, std::int32_t code, void* wparam, void* lparam);

    static CFakeHost* s_current;

    FuzzedDataProvider& m_input;
    bool m_instance = false;
    IPCCallback m_callback = nullptr;
    CConversation m_rules;
    std::unique_ptr<CHostExchange> m_exchange;
};

#endif  // SKILLPLANNER_FUZZ_CFAKEHOST_H
