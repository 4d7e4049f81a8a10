#include "planner/PlanningStep.h"

#include <memory>
#include <string>

#include "plugin/CPlugin.h"
#include "plugin/HostChannel.h"
#include "skills/CActionPlan.h"
#include "skills/CKickHighSkill.h"

namespace {

constexpr int kStatePlanKick = 3;

// The plan's destructor frees only its change log; a step that ends early
// (an unknown skill, an allocation failure) must still free the skills read.
class CPlanSkillsReleaser {
public:
    explicit CPlanSkillsReleaser(CActionPlan& plan) : m_plan(plan) {}
    CPlanSkillsReleaser(const CPlanSkillsReleaser&) = delete;
    CPlanSkillsReleaser& operator=(const CPlanSkillsReleaser&) = delete;
    ~CPlanSkillsReleaser() { m_plan.Reset(true); }

private:
    CActionPlan& m_plan;
};

}  // namespace

void FetchActionPlan(CActionPlan& plan) {
    const std::string text = GetActionPlanText();
    plan.Read(text);
}

void SubmitPlanChanges(CActionPlan& plan) {
    const std::string changeText = plan.GetChangeText();
    SubmitPlan(changeText);
    plan.Reset(true);
}

void RunPlanningStep() {
    CActionPlan plan;
    CPlanSkillsReleaser releaser(plan);

    FetchActionPlan(plan);
    if (GetState() == kStatePlanKick) {
        LogMessage(g_pPlugin, "Planning action ~!");
        auto kick = std::make_unique<CKickHighSkill>();
        kick->AddParam("f");
        plan.Insert(kick.get(), -1);
    }
    SubmitPlanChanges(plan);
}
