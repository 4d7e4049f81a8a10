// The work messages: their requests in every order, over worlds whose counts
// the host changes under the plug-in, and the change texts they submit.
#include <cstdint>

#include "validator/checks/CheckHelpers.h"
#include "validator/checks/GroupChecks.h"

CCheckOutcome RequestsInOrder(const std::string& path) {
    return WithProbe(path, [](CPluginProbe& probe) {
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

CCheckOutcome CountsChanged(const std::string& path) {
    return WithProbe(path, [](CPluginProbe& probe) {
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

CCheckOutcome ChangeTexts(const std::string& path) {
    return WithProbe(path, [](CPluginProbe& probe) {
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
