/*
 * Drives a plug-in through a probe and judges it by the request codes it makes. WorksAsBefore
 * records one cycle under fixed answers, lets the caller's steps disturb the plug-in, then runs
 * the cycle again and compares; WithProbe beneath it loads the plug-in and turns the finding into
 * an outcome. The comparison holds only while both cycles get the same answers.
 */
#include "validator/checks/CheckHelpers.h"

#include "hostkit/ProtocolNames.h"

namespace {

constexpr const char* kFixedPlan = "GoToPoint(\"1.5\", \"-2\"), Kick(\"f\")";

std::string RequestList(const std::vector<std::int32_t>& codes) {
    if (codes.empty()) return "none";
    std::string list;
    for (const std::int32_t code : codes) {
        const char* name = RequestName(code);
        list += (list.empty() ? "" : " ") + (name != nullptr ? std::string(name) : std::to_string(code));
    }
    return list;
}

}  // namespace

CCheckOutcome WithProbe(const std::string& pluginPath, const std::function<std::string(CPluginProbe&)>& steps) {
    CPluginProbe probe(pluginPath);
    if (!probe.Loaded()) return CheckFailed("cannot load the plug-in: " + probe.LoadError());
    const std::string found = steps(probe);
    const std::string breach = probe.Verdict();
    return CheckFinding(breach.empty() ? found : breach);
}

CHostWorld SmallWorld() {
    CHostWorld world;
    for (const std::int32_t id : {1, 2, 3}) {
        // For id 2 this gives 1.0, {2, 2, 0, 2} and {0, -2, 0.5, 0}, so the players differ in
        // their values.
        world.AddPlayer(0, {id, 0.5 * id, {1.0 * id, 2.0, 0.0, id}, {0.0, -1.0 * id, 0.5, 0}});
    }
    for (const std::int32_t id : {7, 8}) world.AddPlayer(1, {id, -1.0, {-3.0, 1.0 * id, 0.0, 1}, {}});
    world.AddFlag({100, {10.0, 5.0, 0.0, 1}, {0.0, 0.0, 1.0, 0}});
    world.AddFlag({101, {-10.0, 5.0, 0.0, 2}, {0.0, 0.0, 1.0, 0}});
    return world;
}

void UseFixedAnswers(CPluginProbe& probe) {
    CValidatorAnswers& answers = probe.Answers();
    answers.m_planText = EPlanText::kGiven;
    answers.m_text = kFixedPlan;
    answers.m_state = 3;
    answers.m_world = SmallWorld();
}

std::vector<std::int32_t> Cycle(CPluginProbe& probe) {
    // Clears requests made earlier, so that the list returned holds this cycle's alone.
    probe.TakeRequests();
    probe.World();
    probe.Plan();
    return probe.TakeRequests();
}

std::string SameAsBefore(CPluginProbe& probe, const std::string& label, const std::vector<std::int32_t>& before) {
    probe.Doing("the cycle after " + label);
    const std::vector<std::int32_t> after = Cycle(probe);
    // Order and repeats count, not only which codes occur.
    if (after == before) return std::string();
    return "after " + label + " a cycle made the requests [" + RequestList(after) + "], before it [" +
           RequestList(before) + "]";
}

// The steps must leave a live instance with its callback set and restore any answers they change:
// nothing here does so before the closing cycle.
CCheckOutcome WorksAsBefore(const std::string& pluginPath, const std::string& label,
                            const std::function<void(CPluginProbe&)>& steps) {
    return WithProbe(pluginPath, [&](CPluginProbe& probe) {
        UseFixedAnswers(probe);
        probe.Start();
        probe.Doing("a cycle");
        const std::vector<std::int32_t> before = Cycle(probe);
        steps(probe);
        return SameAsBefore(probe, label, before);
    });
}
