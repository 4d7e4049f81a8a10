/*
 * Builds the probe's change steps and the list of checks they are reported under. Each step is a
 * function that turns the plan the host handed over into one change text, padded first where its
 * command needs skills to act on. The check list takes the host rules first and the steps behind
 * them, and a check is found again by its name. The step table is filled during static
 * initialization, so code that runs earlier must not ask for steps or checks.
 */
#include "probe/ProbeChecks.h"

namespace {

std::string Index(int i) { return std::to_string(i); }

std::string Skill(const char* name, const std::vector<std::string>& values) {
    return FormatSkill(CHostSkill{name, values});
}

// Skills appended at the end until the plan holds count, so that a step's
// own command has something to act on whatever an earlier mistake left.
// Appending at an index equal to the count is the one insert every host
// gets right on a plan that a mistake emptied.
std::string FillTo(const CHostPlan& plan, int count) {
    // The plan itself is not touched, only text is made. With 1 skill and count 3 the result is
    // two inserts, at 1 and 2; with enough skills it is empty. The trailing ", " lets the step's
    // own command follow directly.
    std::string text;
    for (int i = plan.GetCount(); i < count; ++i) text += "insert " + Index(i) + " Kick(\"fill\"), ";
    return text;
}

// The count the plan will have once FillTo's commands have applied; GetCount alone still gives the
// count before them.
int AtLeast(const CHostPlan& plan, int count) { return plan.GetCount() < count ? count : plan.GetCount(); }

// Ends without a separator, so a caller may add further commands.
std::string AppendValue(const CHostPlan& plan, const std::string& value) {
    return "insert " + Index(plan.GetCount()) + " " + Skill("Kick", {value});
}

// The order here is both the submitting and the reporting order. A new entry brings its own check,
// and its name must differ from every other check's, since CheckIndex stops at the first match.
const std::vector<CChangeStep> kSteps = {
    {"value-empty", "an empty value \"\" stays a value of its own",
     [](const CHostPlan& plan) { return AppendValue(plan, ""); }},
    {"no-parameters", "a skill text Name() has no values",
     [](const CHostPlan& plan) { return "insert " + Index(plan.GetCount()) + " Kick()"; }},
    {"value-doubled-quotes", "a doubled quote inside a value is one quote of the value",
     [](const CHostPlan& plan) { return AppendValue(plan, "say \"hi\""); }},
    {"value-comma-blank", "a \", \" inside a quoted value belongs to the value, not between commands",
     [](const CHostPlan& plan) { return AppendValue(plan, "left, right"); }},
    {"value-every-byte", "every byte from 1 to 255 inside a quoted value is kept as it is",
     [](const CHostPlan& plan) { return AppendValue(plan, EveryByteValue()); }},
    {"insert-front", "insert 0 puts the skill in front of the plan",
     [](const CHostPlan& plan) { return FillTo(plan, 1) + "insert 0 GoToPoint(\"front\")"; }},
    {"insert-middle", "insert I with I inside the plan puts the skill at I, the skills from I on behind it",
     [](const CHostPlan& plan) {
         // With at least 2 skills, half the count is never 0 nor the count itself: an empty plan
         // gives 1 of 2, five skills give 2.
         return FillTo(plan, 2) + "insert " + Index(AtLeast(plan, 2) / 2) + " GoToPoint(\"middle\")";
     }},
    {"insert-end", "insert I with I the plan's count appends the skill",
     [](const CHostPlan& plan) {
         return FillTo(plan, 1) + "insert " + Index(AtLeast(plan, 1)) + " GoToPoint(\"end\")";
     }},
    {"insert-negative", "insert with a negative index appends the skill",
     [](const CHostPlan& plan) { return FillTo(plan, 1) + "insert -1 GoToPoint(\"negative\")"; }},
    {"insert-past-end", "insert with an index past the end appends the skill",
     [](const CHostPlan& plan) {
         return FillTo(plan, 1) + "insert " + Index(AtLeast(plan, 1) + 3) + " GoToPoint(\"past\")";
     }},
    {"set-keeps-name",
     "set I SKILL keeps the name of the skill stored at I and gives it SKILL's values, also when SKILL is of "
     "another kind",
     [](const CHostPlan& plan) {
         // An empty plan has no skill 0 to look at, but the kind of the inserted one is known.
         if (plan.GetCount() == 0) return std::string("insert 0 Kick(\"fill\"), set 0 GoToPoint(\"7\")");
         const bool isGoTo = plan.GetAt(0).m_name == "GoToPoint";
         // Picks the kind the stored skill does not have; with the same kind, a host that replaces
         // the whole skill would look right.
         return std::string("set 0 ") + (isGoTo ? "Kick(\"7\")" : "GoToPoint(\"7\")");
     }},
    {"delete-in-plan", "delete I with I inside the plan deletes the skill at I",
     [](const CHostPlan& plan) { return FillTo(plan, 3) + "delete 1"; }},
    {"delete-negative", "delete with a negative index deletes the last skill",
     [](const CHostPlan& plan) { return FillTo(plan, 2) + "delete -1"; }},
    {"delete-past-end", "delete with an index at or past the end deletes nothing",
     [](const CHostPlan& plan) { return FillTo(plan, 1) + "delete " + Index(AtLeast(plan, 1) + 2); }},
    {"commands-in-order", "the commands of one change text apply in order, each to the plan the one before left",
     [](const CHostPlan& plan) {
         // From [A] this goes to [one, A], [two, one, A] and [two, A]; another order leaves a
         // different plan.
         return FillTo(plan, 1) + "insert 0 Kick(\"one\"), insert 0 Kick(\"two\"), delete 1";
     }},
    {"value-64k", "a value of 64 KiB is a value like any other",
     [](const CHostPlan& plan) {
         // The index the long value gets, so the delete removes that very skill. The last insert
         // shows whether commands behind the long value are still read.
         const std::string end = Index(plan.GetCount());
         return AppendValue(plan, std::string(kLongValue, 'v')) + ", delete " + end + ", insert " + end +
                " Kick(\"after\")";
     }},
    {"clear", "clear deletes every skill",
     [](const CHostPlan& plan) { return FillTo(plan, 1) + "clear"; }},
};

std::vector<CProbeCheck> MakeChecks() {
    std::vector<CProbeCheck> checks;
    for (const CHostRuleInfo& rule : HostRules()) {
        // With this rule left out, CheckIndex finds no entry for it and returns the list's size.
        if (rule.m_rule == EHostRule::kChangeApplied) continue;
        checks.push_back(CProbeCheck{rule.m_name, rule.m_class, rule.m_statement});
    }
    for (const CChangeStep& step : kSteps) checks.push_back(CProbeCheck{step.m_name, ERuleClass::kFail, step.m_statement});
    return checks;
}

}  // namespace

const std::vector<CChangeStep>& ChangeSteps() { return kSteps; }

std::size_t PlanningStepsNeeded() { return 2 * kSteps.size(); }

const std::vector<CProbeCheck>& ProbeChecks() {
    // Built on the first call and kept, so the reference stays valid for later callers.
    static const std::vector<CProbeCheck> kChecks = MakeChecks();
    return kChecks;
}

// An unknown name gives the list's size, which the caller must rule out before using the result as
// an index.
std::size_t CheckIndex(const std::string& name) {
    const std::vector<CProbeCheck>& checks = ProbeChecks();
    for (std::size_t i = 0; i < checks.size(); ++i) {
        if (checks[i].m_name == name) return i;
    }
    return checks.size();
}

std::size_t CheckIndex(EHostRule rule) { return CheckIndex(HostRuleInfo(rule).m_name); }

std::string EveryByteValue() {
    std::string value;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop. Byte 0 is left out, as it would end a C string.
    for (int byte = 1; byte <= 255; ++byte) value += static_cast<char>(byte);
    return value;
}
