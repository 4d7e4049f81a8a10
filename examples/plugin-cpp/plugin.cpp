// plugin.cpp - a skillplanner plug-in in C++17: it keeps the plan short.
//
// On IPC_PLAN_ACTION it reads the host's plan text and, when the plan holds
// more than three skills, deletes the oldest ones (the front of the plan)
// until three are left, whatever the state. It asks nothing of the world.
// docs/protocol.md describes the exchanges, docs/plugin-authors.md the rules
// this file keeps.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <skillplanner/ipc.h>

namespace {

constexpr std::size_t kLongestPlan = 3;

// The skills of a plan text: "Name(\"v\", ...)" joined by ", ". A value is
// quoted, a quote inside it doubled, so a parenthesis closes a skill only
// outside quotes.
std::size_t CountSkills(const std::string& text) {
    std::size_t skills = 0;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') quoted = !quoted;
        if (c == ')' && !quoted) ++skills;
    }
    return skills;
}

class CTrimmer {
public:
    void OnMessage(std::int32_t msg, void* wparam, void* lparam);

private:
    struct CPending {
        enum EKind { kCreate, kDestroy, kSetCallback } m_kind;
        IPCCallback m_callback;
    };

    void PlanStep(IPCCallback host);
    void Apply(const CPending& change);

    bool m_exists = false;
    IPCCallback m_callback = nullptr;
    int m_depth = 0;
    // Lifecycle messages sent from inside the callback, applied in order
    // when the outermost message returns.
    std::vector<CPending> m_pending;
};

void CTrimmer::Apply(const CPending& change) {
    switch (change.m_kind) {
    case CPending::kCreate:
        m_exists = true;
        m_callback = nullptr;
        break;
    case CPending::kDestroy:
        m_exists = false;
        break;
    case CPending::kSetCallback:
        if (m_exists) m_callback = change.m_callback;
        break;
    }
}

void CTrimmer::PlanStep(IPCCallback host) {
    std::uint8_t acquire = 1;
    const char* text = nullptr;
    PlanTextFlagArgs flag{&acquire};
    PlanTextArgs plan{&text};
    host(IPC_GET_ACTION_PLAN, &flag, &plan);
    // The copy is taken before the second call, after which the host may
    // release its text.
    const std::string copy = text != nullptr ? text : "";
    acquire = 0;
    host(IPC_GET_ACTION_PLAN, &flag, &plan);

    std::string change;
    for (std::size_t count = CountSkills(copy); count > kLongestPlan; --count) {
        change += change.empty() ? "delete 0" : ", delete 0";
    }
    SubmitPlanArgs submit{change.c_str()};
    host(IPC_SUBMIT_PLAN, &submit, nullptr);
}

void CTrimmer::OnMessage(std::int32_t msg, void* wparam, void* lparam) {
    const bool nested = m_depth > 0;
    switch (msg) {
    case IPC_CREATE: {
        const auto* args = static_cast<const CreateArgs*>(lparam);
        if (args != nullptr && args->pReply != nullptr) *args->pReply = 3;
        nested ? m_pending.push_back({CPending::kCreate, nullptr}) : Apply({CPending::kCreate, nullptr});
        break;
    }
    case IPC_SET_CALLBACK: {
        const auto* args = static_cast<const SetCallbackArgs*>(wparam);
        const CPending change{CPending::kSetCallback, args != nullptr ? args->pfnCallback : nullptr};
        nested ? m_pending.push_back(change) : Apply(change);
        break;
    }
    case IPC_DESTROY:
        nested ? m_pending.push_back({CPending::kDestroy, nullptr}) : Apply({CPending::kDestroy, nullptr});
        break;
    case IPC_PLAN_ACTION:
        if (!nested && m_exists && m_callback != nullptr) {
            ++m_depth;
            try {
                PlanStep(m_callback);
            } catch (...) {
                // Out of memory: the step ends; nothing may reach the host.
            }
            --m_depth;
            for (const CPending& change : m_pending) Apply(change);
            m_pending.clear();
        }
        break;
    default:
        break;  // IPC_UPDATE_WORLD and any other code: nothing
    }
}

CTrimmer g_trimmer;

}  // namespace

extern "C" void IPC_CDECL IPCProcessMsg(std::int32_t msg, void* wparam, void* lparam) {
    try {
        g_trimmer.OnMessage(msg, wparam, lparam);
    } catch (...) {
        // No exception may cross into the host (a nested lifecycle message
        // that found no memory to wait in is dropped).
    }
}
