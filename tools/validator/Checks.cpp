#include "Checks.h"

#include <cstdint>
#include <exception>
#include <functional>

#include "CProbe.h"
#include "MemoryInUse.h"
#include "ProtocolNames.h"

namespace {

// Runs steps on a freshly loaded plug-in. A breach the session saw comes
// first; then whatever the steps found themselves.
std::string WithProbe(const std::string& pluginPath, const std::function<std::string(CProbe&)>& steps) {
    CProbe probe(pluginPath);
    if (!probe.Loaded()) return "cannot load the plug-in: " + probe.LoadError();
    const std::string found = steps(probe);
    const std::string breach = probe.Verdict();
    return breach.empty() ? found : breach;
}

CHostWorld SmallWorld() {
    CHostWorld world;
    for (const std::int32_t id : {1, 2, 3}) {
        world.AddPlayer(0, {id, 0.5 * id, {1.0 * id, 2.0, 0.0, id}, {0.0, -1.0 * id, 0.5, 0}});
    }
    for (const std::int32_t id : {7, 8}) world.AddPlayer(1, {id, -1.0, {-3.0, 1.0 * id, 0.0, 1}, {}});
    world.AddFlag({100, {10.0, 5.0, 0.0, 1}, {0.0, 0.0, 1.0, 0}});
    world.AddFlag({101, {-10.0, 5.0, 0.0, 2}, {0.0, 0.0, 1.0, 0}});
    return world;
}

constexpr const char* kFixedPlan = "GoToPoint(\"1.5\", \"-2\"), Kick(\"f\")";

// Fixed answers, so that two cycles of a plug-in in the same state make the
// same requests.
void UseFixedAnswers(CProbe& probe) {
    CValidatorAnswers& answers = probe.Answers();
    answers.m_planText = EPlanText::Given;
    answers.m_text = kFixedPlan;
    answers.m_state = 3;
    answers.m_world = SmallWorld();
}

// A world refresh and a planning step; the codes of the requests they made.
std::vector<std::int32_t> Cycle(CProbe& probe) {
    probe.TakeRequests();
    probe.World();
    probe.Plan();
    return probe.TakeRequests();
}

std::string RequestList(const std::vector<std::int32_t>& codes) {
    if (codes.empty()) return "none";
    std::string list;
    for (const std::int32_t code : codes) {
        const char* name = RequestName(code);
        list += (list.empty() ? "" : " ") + (name != nullptr ? std::string(name) : std::to_string(code));
    }
    return list;
}

// A plug-in that came through what label names must work as it did before:
// a cycle with the same answers makes the same requests.
std::string SameAsBefore(CProbe& probe, const std::string& label, const std::vector<std::int32_t>& before) {
    probe.Doing("the cycle after " + label);
    const std::vector<std::int32_t> after = Cycle(probe);
    if (after == before) return std::string();
    return "after " + label + " a cycle made the requests [" + RequestList(after) + "], before it [" +
           RequestList(before) + "]";
}

// A check on a started plug-in: a cycle, then the steps, then the same
// cycle must make the same requests as before them.
std::string WorksAsBefore(const std::string& pluginPath, const std::string& label,
                          const std::function<void(CProbe&)>& steps) {
    return WithProbe(pluginPath, [&](CProbe& probe) {
        UseFixedAnswers(probe);
        probe.Start();
        probe.Doing("a cycle");
        const std::vector<std::int32_t> before = Cycle(probe);
        steps(probe);
        return SameAsBefore(probe, label, before);
    });
}

std::string CreateReply(const std::string& path) {
    return WithProbe(path, [](CProbe& probe) {
        UseFixedAnswers(probe);
        probe.Doing("IPC_CREATE");
        probe.Start();
        probe.Doing("a cycle");
        Cycle(probe);
        probe.Doing("IPC_DESTROY");
        probe.Destroy();
        return std::string();
    });
}

std::string MessagesWithoutInstance(const std::string& path) {
    return WithProbe(path, [](CProbe& probe) {
        UseFixedAnswers(probe);
        const auto noInstance = [&probe](const std::string& when) {
            probe.Doing("messages " + when);
            probe.Destroy();
            probe.Session().SetCallback();
            probe.Plan();
            probe.World();
            probe.Destroy();
        };
        noInstance("before IPC_CREATE");
        probe.Start();
        probe.Doing("a cycle");
        const std::vector<std::int32_t> before = Cycle(probe);
        probe.Destroy();
        noInstance("after IPC_DESTROY");
        probe.Start();
        return SameAsBefore(probe, "messages with no instance", before);
    });
}

std::string DestroyTwice(const std::string& path) {
    return WorksAsBefore(path, "IPC_DESTROY twice and a new instance", [](CProbe& probe) {
        probe.Doing("IPC_DESTROY twice");
        probe.Destroy();
        probe.Destroy();
        probe.Start();
    });
}

std::string CreateOverInstance(const std::string& path) {
    return WorksAsBefore(path, "IPC_CREATE over a live instance", [](CProbe& probe) {
        probe.Doing("IPC_CREATE over a live instance");
        probe.Session().Create();
        probe.Session().SetCallback();
    });
}

std::string WorkBeforeCallback(const std::string& path) {
    return WorksAsBefore(path, "work before IPC_SET_CALLBACK", [](CProbe& probe) {
        probe.Destroy();
        probe.Doing("work before IPC_SET_CALLBACK");
        probe.Session().Create();
        probe.Plan();
        probe.World();
        probe.Session().SetCallback();
    });
}

std::string UnknownCodes(const std::string& path) {
    return WithProbe(path, [](CProbe& probe) {
        UseFixedAnswers(probe);
        // Beside each code the interface uses, both ends of the range, and
        // the other side's codes sent the wrong way.
        const std::int32_t codes[] = {0,     1,     0x100, 0x104, 0x1FF, 0x200,     0x203,    0x401,
                                      0x408, 0x801, 0x803, -1,    -257,  INT32_MIN, INT32_MAX};
        const auto sendAll = [&probe, &codes](const std::string& when) {
            probe.Doing("unknown codes " + when);
            for (const std::int32_t code : codes) probe.Session().Send(code);
        };
        sendAll("before IPC_CREATE");
        probe.Start();
        probe.Doing("a cycle");
        const std::vector<std::int32_t> before = Cycle(probe);
        sendAll("to a live instance");
        return SameAsBefore(probe, "unknown codes", before);
    });
}

std::string NullRecords(const std::string& path) {
    return WorksAsBefore(path, "null records", [](CProbe& probe) {
        probe.Destroy();

        CHostSession& session = probe.Session();
        probe.Doing("IPC_CREATE with no CreateArgs");
        session.Send(IPC_CREATE);
        probe.Destroy();
        probe.Doing("IPC_CREATE with a null pReply");
        CreateArgs noReply{nullptr};
        session.Send(IPC_CREATE, nullptr, &noReply);
        probe.Doing("IPC_SET_CALLBACK with no SetCallbackArgs, then work");
        session.Send(IPC_SET_CALLBACK);
        probe.Plan();
        probe.World();
        probe.Doing("IPC_SET_CALLBACK with a null pfnCallback, then work");
        SetCallbackArgs noCallback{nullptr};
        session.Send(IPC_SET_CALLBACK, &noCallback);
        probe.Plan();
        probe.World();
        session.SetCallback();
    });
}

std::string RequestsInOrder(const std::string& path) {
    return WithProbe(path, [](CProbe& probe) {
        UseFixedAnswers(probe);
        probe.Start();
        // Work messages in every order, over a world and over an empty one
        // (where the flag exchange takes one call).
        for (int world = 0; world < 2; ++world) {
            probe.Answers().m_world = world == 0 ? SmallWorld() : CHostWorld();
            probe.Doing(world == 0 ? "work in every order" : "work in every order, empty world");
            probe.World();
            probe.Plan();
            probe.Plan();
            probe.World();
            probe.World();
            probe.Plan();
        }
        probe.Destroy();
        return std::string();
    });
}

std::string CountsChanged(const std::string& path) {
    return WithProbe(path, [](CProbe& probe) {
        UseFixedAnswers(probe);
        probe.Start();
        struct CCase {
            const char* m_label;
            CCountChange m_change;
        };
        const CCase cases[] = {
            {"counts raised in the second call", {true, {1000, 1000}, 1000}},
            {"counts lowered in the second call", {true, {1, 0}, 1}},
            {"counts made negative in the second call", {true, {-1, -70000}, -5}},
            {"counts made the largest in the second call", {true, {INT32_MAX, INT32_MAX}, INT32_MAX}},
        };
        for (const CCase& c : cases) {
            probe.Doing(c.m_label);
            probe.Answers().m_countChange = c.m_change;
            probe.World();
            probe.Answers().m_countChange = CCountChange();
            probe.Doing(std::string("the cycle after ") + c.m_label);
            Cycle(probe);
        }
        probe.Destroy();
        return std::string();
    });
}

// One planning step with state 0 and one with 3 on a text given as is.
std::string PlanTextSteps(const std::string& path, EPlanText mode, const std::vector<std::string>& texts,
                          const std::string& label) {
    return WithProbe(path, [&](CProbe& probe) {
        UseFixedAnswers(probe);
        probe.Start();
        probe.Doing("a cycle");
        const std::vector<std::int32_t> before = Cycle(probe);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            probe.Doing(label + (texts.size() > 1 ? " (text " + std::to_string(i + 1) + ")" : std::string()));
            probe.Answers().m_planText = mode;
            probe.Answers().m_text = texts[i];
            for (const std::int32_t state : {0, 3}) {
                probe.Answers().m_state = state;
                probe.Plan();
            }
        }
        UseFixedAnswers(probe);
        return SameAsBefore(probe, label, before);
    });
}

std::string PlanTextEmpty(const std::string& path) {
    return PlanTextSteps(path, EPlanText::Given, {""}, "an empty plan text");
}

std::string PlanTextNull(const std::string& path) {
    return PlanTextSteps(path, EPlanText::Null, {""}, "a null plan text address");
}

std::string PlanTextUnwritten(const std::string& path) {
    return PlanTextSteps(path, EPlanText::Unwritten, {""}, "a plan text slot the host left unwritten");
}

std::string PlanTextTenMegabytes(const std::string& path) {
    constexpr std::size_t kSize = 10u << 20;
    // A thousand skills and one value that makes up the rest: the size is
    // the point, not the count (a plug-in may grow its lists linearly).
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "GoToPoint(\"1.5\", \"-2\"), ";
    text += "Kick(\"" + std::string(kSize - text.size() - 8, 'v') + "\")";
    return PlanTextSteps(path, EPlanText::Given, {text}, "a 10 MB plan text");
}

std::string PlanTextCut(const std::string& path) {
    return PlanTextSteps(path, EPlanText::Given,
                         {"Kick(", "Kick(\"f", "Kick(\"f\"", "Kick(\"f\",",
                          "Kick(\"f\"), GoToPoint(\"1.5\", \"-", "Kick(\"f\"), ", "GoToPo", "Kick(\"a\"\""},
                         "a plan text cut off mid-skill");
}

std::string PlanTextEveryByte(const std::string& path) {
    std::string bytes;
    for (int value = 1; value < 256; ++value) bytes += static_cast<char>(value);
    // As a value (quotes doubled, as the text format writes them), as a
    // skill name, and bare.
    std::string quoted;
    for (const char c : bytes) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return PlanTextSteps(path, EPlanText::Given,
                         {"Kick(\"" + quoted + "\")", "GoToPoint(\"1\", \"" + quoted + "\"), Kick(\"f\")",
                          bytes + "(\"f\")", bytes},
                         "a plan text with every byte value");
}

std::string PlanTextRejected(const std::string& path) {
    return PlanTextSteps(path, EPlanText::Given,
                         {"Bogus()", "Kick(\"f\"), Bogus(\"x\")", "Kick(\"f\") Kick(\"g\")", "Kick(f)",
                          ", Kick(\"f\")", "Kick(\"f\"),, Kick(\"g\")", "kick(\"f\")", "Kick(\"f\"))"},
                         "a plan text a reader may reject");
}

std::string MessageInCallback(const std::string& path) {
    return WorksAsBefore(path, "messages sent from inside callbacks", [](CProbe& probe) {
        // The lifetime messages have a check of their own: they leave the
        // plug-in in another state.
        struct CNested {
            const char* m_label;
            std::int32_t m_msg;
        };
        const CNested nested[] = {{"IPC_PLAN_ACTION", IPC_PLAN_ACTION},
                                  {"IPC_UPDATE_WORLD", IPC_UPDATE_WORLD},
                                  {"IPC_SET_CALLBACK", IPC_SET_CALLBACK},
                                  {"an unknown code", 0x7777}};
        for (const CNested& n : nested) {
            probe.Doing(std::string(n.m_label) + " sent from inside each callback");
            bool inside = false;
            probe.Answers().m_afterAnswer = [&probe, &inside, &n](const CDecodedRequest&) {
                if (inside) return;  // one level deep
                inside = true;
                if (n.m_msg == IPC_SET_CALLBACK) {
                    probe.Session().SetCallback();
                } else {
                    probe.Session().Send(n.m_msg);
                }
                inside = false;
            };
            probe.World();
            probe.Plan();
            probe.Answers().m_afterAnswer = nullptr;
        }
    });
}

// IPC_DESTROY, IPC_CREATE and IPC_SET_CALLBACK with no callback, sent from
// inside every answer of a refresh and of a step: the running message keeps
// the rules to its end, and once the host starts anew (create and callback)
// the plug-in works as before.
std::string LifecycleInCallback(const std::string& path) {
    return WorksAsBefore(path, "lifetime messages sent from inside callbacks", [](CProbe& probe) {
        struct CNested {
            const char* m_label;
            std::function<void(CHostSession&)> m_send;
        };
        const CNested nested[] = {
            {"IPC_DESTROY", [](CHostSession& session) { session.Send(IPC_DESTROY); }},
            {"IPC_CREATE", [](CHostSession& session) { session.Create(); }},
            {"IPC_SET_CALLBACK with no callback",
             [](CHostSession& session) {
                 SetCallbackArgs args = {nullptr};
                 session.Send(IPC_SET_CALLBACK, &args);
             }},
        };
        for (const CNested& n : nested) {
            for (const bool step : {false, true}) {
                probe.Doing(std::string(n.m_label) + " sent from inside each callback of " +
                            (step ? "a planning step" : "a world refresh"));
                bool inside = false;
                probe.Answers().m_afterAnswer = [&probe, &inside, &n](const CDecodedRequest&) {
                    if (inside) return;  // one level deep
                    inside = true;
                    n.m_send(probe.Session());
                    inside = false;
                };
                if (step) {
                    probe.Plan();
                } else {
                    probe.World();
                }
                probe.Answers().m_afterAnswer = nullptr;
                probe.Doing(std::string("starting anew after ") + n.m_label + " from inside a callback");
                probe.Start();
            }
        }
    });
}

std::string ChangeTexts(const std::string& path) {
    return WithProbe(path, [](CProbe& probe) {
        probe.Answers().m_world = SmallWorld();
        CHostPlan& plan = probe.Answers().m_plan;
        plan.Insert(-1, {"GoToPoint", {"1.5", "-2"}});
        plan.Insert(-1, {"Kick", {"a\"b", ""}});
        plan.Insert(-1, {"StandUp", {}});
        probe.Start();
        // The host's own plan, changed by every submission, over every state
        // code around the one a plug-in may act on.
        for (int cycle = 0; cycle < 24; ++cycle) {
            probe.Answers().m_state = cycle % 6 - 1;
            probe.Doing("cycle " + std::to_string(cycle + 1) + " on the host's plan, state " +
                        std::to_string(probe.Answers().m_state));
            probe.World();
            probe.Plan();
        }
        probe.Destroy();
        return std::string();
    });
}

std::string MemoryGrowth(const std::string& path) {
    return WithProbe(path, [](CProbe& probe) -> std::string {
        UseFixedAnswers(probe);
        constexpr int kWarmUp = 200;
        constexpr int kCycles = 3000;
        // Above what allocators keep in reserve, below a leak of a few
        // hundred bytes a cycle.
        constexpr std::uint64_t kTolerance = 1u << 20;
        probe.Start();
        probe.Doing("cycles");
        for (int i = 0; i < kWarmUp; ++i) {
            probe.Answers().m_state = i % 4;
            Cycle(probe);
        }
        std::uint64_t start = 0;
        if (!MemoryInUse(start)) return "this platform gives no figure of the memory in use";
        for (int i = 0; i < kCycles; ++i) {
            probe.Answers().m_state = i % 4;
            Cycle(probe);
        }
        std::uint64_t end = 0;
        if (!MemoryInUse(end)) return "this platform gives no figure of the memory in use";
        probe.Destroy();
        if (end <= start + kTolerance) return std::string();
        const std::uint64_t growth = end - start;
        return "memory in use grew by " + std::to_string(growth) + " bytes over " + std::to_string(kCycles) +
               " cycles (" + std::to_string(growth / kCycles) + " a cycle)";
    });
}

}  // namespace

const std::vector<CCheck>& ValidatorChecks() {
    static const std::vector<CCheck> checks = {
        {"create-reply", CreateReply},
        {"messages-without-instance", MessagesWithoutInstance},
        {"destroy-twice", DestroyTwice},
        {"create-over-instance", CreateOverInstance},
        {"work-before-callback", WorkBeforeCallback},
        {"unknown-codes", UnknownCodes},
        {"null-records", NullRecords},
        {"requests-in-order", RequestsInOrder},
        {"counts-changed", CountsChanged},
        {"plan-text-empty", PlanTextEmpty},
        {"plan-text-null", PlanTextNull},
        {"plan-text-unwritten", PlanTextUnwritten},
        {"plan-text-10mb", PlanTextTenMegabytes},
        {"plan-text-cut", PlanTextCut},
        {"plan-text-every-byte", PlanTextEveryByte},
        {"plan-text-rejected", PlanTextRejected},
        {"message-in-callback", MessageInCallback},
        {"lifecycle-in-callback", LifecycleInCallback},
        {"change-texts", ChangeTexts},
        {"memory-growth", MemoryGrowth},
    };
    return checks;
}
