/*
 * Plays the host's side of a fuzzed session against the real IPCProcessMsg. Each message method
 * first updates the model of instance and current callback, then passes through Send, which
 * brackets the call with the conversation rules and compares the model with g_pPlugin afterwards.
 * Requests made during the call come back through one of two static callbacks into OnRequest,
 * which checks them against the model and rules before the current exchange answers. The model
 * must change before Send, since both checks read it.
 */
#include "CFakeHost.h"

#include "CPlanExchange.h"
#include "CWorldExchange.h"
#include "Require.h"
#include "plugin/CPlugin.h"

namespace {

constexpr int kMaxMessages = 48;

bool IsMessageCode(std::int32_t msg) {
    return msg == IPC_CREATE || msg == IPC_SET_CALLBACK || msg == IPC_DESTROY || msg == IPC_PLAN_ACTION ||
           msg == IPC_UPDATE_WORLD;
}

}  // namespace

// The callbacks are plain function pointers with no context argument, so they find the host
// through this pointer; only one host may exist at a time.
CFakeHost* CFakeHost::s_current = nullptr;

CFakeHost::CFakeHost(FuzzedDataProvider& input) : m_input(input) { s_current = this; }

CFakeHost::~CFakeHost() { s_current = nullptr; }

// Each callback passes its own address on, so that OnRequest can tell a request made through a
// replaced callback from one made through the current one.
void CFakeHost::FirstCallback(std::int32_t code, void* wparam, void* lparam) {
    s_current->OnRequest(&FirstCallback, code, wparam, lparam);
}

void CFakeHost::SecondCallback(std::int32_t code, void* wparam, void* lparam) {
    s_current->OnRequest(&SecondCallback, code, wparam, lparam);
}

void CFakeHost::RunSession() {
    Create();
    SetCallbackArgs args = {&FirstCallback};
    m_callback = &FirstCallback;
    Send(IPC_SET_CALLBACK, &args, nullptr, nullptr);
    for (int i = 0; i < kMaxMessages && m_input.remaining_bytes() > 0; ++i) SendFuzzedMessage();
    Destroy();
}

void CFakeHost::SendFuzzedMessage() {
    switch (m_input.ConsumeIntegralInRange(0, 7)) {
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
        default:
            Unknown();
            break;
    }
}

void CFakeHost::Create() {
    std::int32_t reply = 0;
    CreateArgs args = {&reply};
    // The reply slot, the record, or both may be missing.
    const int shape = m_input.ConsumeIntegralInRange(0, 3);
    if (shape == 1) args.pReply = nullptr;
    m_instance = true;
    m_callback = nullptr;
    Send(IPC_CREATE, nullptr, shape == 2 ? nullptr : &args, nullptr);
    // Shapes 0 and 3 hand over a complete record; only then is there a reply to check.
    if (shape != 1 && shape != 2) Require(reply == 3);
}

void CFakeHost::SetCallback() {
    IPCCallback callbacks[] = {&FirstCallback, &SecondCallback, nullptr};
    SetCallbackArgs args = {callbacks[m_input.ConsumeIntegralInRange(0, 2)]};
    const bool withRecord = m_input.ConsumeIntegralInRange(0, 7) != 0;
    // A message without a record, or one sent while no instance exists, leaves the model's
    // callback as it was.
    if (m_instance && withRecord) m_callback = args.pfnCallback;
    Send(IPC_SET_CALLBACK, withRecord ? &args : nullptr, nullptr, nullptr);
}

void CFakeHost::Destroy() {
    m_instance = false;
    m_callback = nullptr;
    Send(IPC_DESTROY, nullptr, nullptr, nullptr);
}

void CFakeHost::Work(std::int32_t msg) {
    std::unique_ptr<CHostExchange> exchange;
    // Without an instance that can reach its host the message is ignored.
    if (m_instance && m_callback != nullptr) {
        if (msg == IPC_PLAN_ACTION) {
            exchange = std::make_unique<CPlanExchange>(m_input);
        } else {
            exchange = std::make_unique<CWorldExchange>(m_input);
        }
    }
    // A null exchange makes any request during this message trap in OnRequest.
    Send(msg, nullptr, nullptr, std::move(exchange));
}

void CFakeHost::Unknown() {
    std::int32_t msg = m_input.ConsumeIntegral<std::int32_t>();
    if (IsMessageCode(msg)) msg = 0;
    // Records that a branch reading them would expose to ASan.
    auto junk = std::make_unique<unsigned char[]>(1);
    Send(msg, junk.get(), junk.get(), nullptr);
}

void CFakeHost::Send(std::int32_t msg, void* wparam, void* lparam, std::unique_ptr<CHostExchange> exchange) {
    m_exchange = std::move(exchange);
    m_rules.BeginMessage(msg);
    IPCProcessMsg(msg, wparam, lparam);
    std::vector<std::string> defects;
    m_rules.EndMessage(defects);
    Require(defects.empty());
    // The outcome is checked after the call has returned but before the exchange, which holds the
    // expected answers, is dropped.
    if (m_exchange != nullptr) m_exchange->CheckOutcome();
    m_exchange.reset();
    Require((g_pPlugin != nullptr) == m_instance);
}

void CFakeHost::OnRequest(IPCCallback callback, std::int32_t code, void* wparam, void* lparam) {
    Require(m_instance && callback == m_callback);
    CDecodedRequest request;
    CDecodeResult decoded = DecodeRequest(code, wparam, lparam, request);
    Require(decoded.m_usable);
    // The rules must admit the request before it is answered and hear of the answer afterwards.
    Require(m_rules.Admit(request, decoded.m_usable, decoded.m_defects));
    Require(decoded.m_defects.empty());
    Require(m_exchange != nullptr);
    m_exchange->Answer(request);
    m_rules.Answered(request);
}
