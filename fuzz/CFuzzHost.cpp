#include "fuzz/CFuzzHost.h"

#include "fuzz/CPlanExchange.h"
#include "fuzz/CWorldExchange.h"
#include "fuzz/Require.h"
#include "plugin/CPlugin.h"

namespace {

constexpr int kMaxMessages = 48;

// The callback the request being served came through.
IPCCallback g_receivedBy = nullptr;

void ServeVia(IPCCallback callback, std::int32_t code, void* wparam, void* lparam) {
    g_receivedBy = callback;
    CHostSession::Callback(code, wparam, lparam);
}

bool IsMessageCode(std::int32_t msg) {
    return msg == IPC_CREATE || msg == IPC_SET_CALLBACK || msg == IPC_DESTROY || msg == IPC_PLAN_ACTION ||
           msg == IPC_UPDATE_WORLD;
}

}  // namespace

// The real entry point, so that its catch-all is part of what is fuzzed.
CFuzzHost::CFuzzHost(FuzzedDataProvider& input) : m_input(input), m_session(&IPCProcessMsg, *this, this) {}

void CFuzzHost::FirstCallback(std::int32_t code, void* wparam, void* lparam) {
    ServeVia(&FirstCallback, code, wparam, lparam);
}

void CFuzzHost::SecondCallback(std::int32_t code, void* wparam, void* lparam) {
    ServeVia(&SecondCallback, code, wparam, lparam);
}

void CFuzzHost::RunSession() {
    Create();
    SetCallbackArgs args = {&FirstCallback};
    m_callback = &FirstCallback;
    Send(IPC_SET_CALLBACK, &args, nullptr, nullptr);
    for (int i = 0; i < kMaxMessages && m_input.remaining_bytes() > 0; ++i) SendFuzzedMessage();
    Destroy();
}

void CFuzzHost::SendFuzzedMessage() {
    switch (m_input.ConsumeIntegralInRange(0, 8)) {
        case 0:
            Create();
            break;
        case 1:
            SetCallback();
            break;
        case 2:
            Destroy();
            break;
        case 3:
        case 4:
            Work(IPC_PLAN_ACTION);
            break;
        case 5:
        case 6:
            Work(IPC_UPDATE_WORLD);
            break;
        case 7:
            Unknown();
            break;
        default:
            ArmNestedMessage();
            break;
    }
}

void CFuzzHost::ArmNestedMessage() { m_nestAt = m_input.ConsumeIntegralInRange(0, 15); }

void CFuzzHost::Model(CLifecycle change) {
    if (m_inMessage) {
        m_deferred.push_back(change);
    } else {
        Apply(change);
    }
}

void CFuzzHost::Apply(CLifecycle change) {
    switch (change.m_msg) {
        case IPC_CREATE:
            m_instance = true;
            m_callback = nullptr;
            break;
        case IPC_DESTROY:
            m_instance = false;
            m_callback = nullptr;
            break;
        default:
            if (m_instance) m_callback = change.m_callback;
            break;
    }
}

void CFuzzHost::Create() {
    std::int32_t reply = 0;
    CreateArgs args = {&reply};
    // The reply slot, the record, or both may be missing.
    const int shape = m_input.ConsumeIntegralInRange(0, 3);
    if (shape == 1) args.pReply = nullptr;
    Model({IPC_CREATE, nullptr});
    Send(IPC_CREATE, nullptr, shape == 2 ? nullptr : &args, nullptr);
    // Also from inside a request: the host's storage may not outlive it.
    if (shape != 1 && shape != 2) Require(reply == 3);
}

void CFuzzHost::SetCallback() {
    IPCCallback callbacks[] = {&FirstCallback, &SecondCallback, nullptr};
    SetCallbackArgs args = {callbacks[m_input.ConsumeIntegralInRange(0, 2)]};
    const bool withRecord = m_input.ConsumeIntegralInRange(0, 7) != 0;
    if (withRecord) Model({IPC_SET_CALLBACK, args.pfnCallback});
    Send(IPC_SET_CALLBACK, withRecord ? &args : nullptr, nullptr, nullptr);
}

void CFuzzHost::Destroy() {
    Model({IPC_DESTROY, nullptr});
    Send(IPC_DESTROY, nullptr, nullptr, nullptr);
}

void CFuzzHost::Work(std::int32_t msg) {
    std::unique_ptr<CHostExchange> exchange;
    // Without an instance that can reach its host, or from inside a request,
    // the message is ignored.
    if (m_instance && m_callback != nullptr && !m_inMessage) {
        if (msg == IPC_PLAN_ACTION) {
            exchange = std::make_unique<CPlanExchange>(m_input);
        } else {
            exchange = std::make_unique<CWorldExchange>(m_input);
        }
    }
    Send(msg, nullptr, nullptr, std::move(exchange));
}

void CFuzzHost::Unknown() {
    std::int32_t msg = m_input.ConsumeIntegral<std::int32_t>();
    if (IsMessageCode(msg)) msg = 0;
    // Records that a branch reading them would expose to ASan.
    auto junk = std::make_unique<unsigned char[]>(1);
    Send(msg, junk.get(), junk.get(), nullptr);
}

void CFuzzHost::Send(std::int32_t msg, void* wparam, void* lparam, std::unique_ptr<CHostExchange> exchange) {
    if (m_inMessage) {
        // A nested message makes no request of its own.
        m_inNestedMessage = true;
        m_session.Send(msg, wparam, lparam);
        m_inNestedMessage = false;
        return;
    }
    m_exchange = std::move(exchange);
    m_requestsSeen = 0;
    m_inMessage = true;
    m_session.Send(msg, wparam, lparam);
    m_inMessage = false;

    // The running message finished before a nested lifecycle message took
    // effect; the world it built is gone if the instance went with it.
    bool instanceKept = true;
    for (const CLifecycle& change : m_deferred) {
        if (change.m_msg != IPC_SET_CALLBACK) instanceKept = false;
        Apply(change);
    }
    m_deferred.clear();
    if (m_exchange != nullptr) m_exchange->CheckOutcome(instanceKept);
    m_exchange.reset();
    Require((g_pPlugin != nullptr) == m_instance);
}

// The session serves only a decodable request that belongs to the running
// message, and tells every breach; the model adds which instance and
// callback may make it.
void CFuzzHost::Answer(const CDecodedRequest& request, std::vector<std::string>& /*defects*/) {
    Require(m_inMessage && !m_inNestedMessage && m_instance && g_receivedBy == m_callback);
    Require(m_exchange != nullptr);
    m_exchange->Answer(request);
}

void CFuzzHost::OnRequest(const CDecodedRequest& /*request*/) {
    if (m_requestsSeen++ == m_nestAt) {
        m_nestAt = -1;
        SendFuzzedMessage();
    }
}

void CFuzzHost::OnBreach(const CBreach& /*breach*/) { Require(false); }
