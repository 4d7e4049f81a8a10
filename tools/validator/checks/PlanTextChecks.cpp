// The plan texts a planning step is given: empty, missing, huge, cut off,
// with every byte value, and texts a reader may reject.
#include <string>
#include <vector>

#include "validator/checks/CheckHelpers.h"
#include "validator/checks/GroupChecks.h"

namespace {

// One planning step with state 0 and one with 3 on a text given as is.
CCheckOutcome PlanTextSteps(const std::string& path, EPlanText mode, const std::vector<std::string>& texts,
                            const std::string& label) {
    return WithProbe(path, [&](CPluginProbe& probe) {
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

// The bytes 1 to 255, in order.
std::string EveryByte() {
    std::string bytes;
    for (int value = 1; value < 256; ++value) bytes += static_cast<char>(value);
    return bytes;
}

}  // namespace

CCheckOutcome PlanTextEmpty(const std::string& path) {
    return PlanTextSteps(path, EPlanText::kGiven, {""}, "an empty plan text");
}

CCheckOutcome PlanTextNull(const std::string& path) {
    return PlanTextSteps(path, EPlanText::kNull, {""}, "a null plan text address");
}

CCheckOutcome PlanTextUnwritten(const std::string& path) {
    return PlanTextSteps(path, EPlanText::kUnwritten, {""}, "a plan text slot the host left unwritten");
}

CCheckOutcome PlanTextTenMegabytes(const std::string& path) {
    constexpr std::size_t kSize = 10u << 20;
    // A thousand skills and one value that makes up the rest: the size is
    // the point, not the count (a plug-in may grow its lists linearly).
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "GoToPoint(\"1.5\", \"-2\"), ";
    text += "Kick(\"" + std::string(kSize - text.size() - 8, 'v') + "\")";
    return PlanTextSteps(path, EPlanText::kGiven, {text}, "a 10 MB plan text");
}

CCheckOutcome PlanTextCut(const std::string& path) {
    return PlanTextSteps(path, EPlanText::kGiven,
                         {"Kick(", "Kick(\"f", "Kick(\"f\"", "Kick(\"f\",",
                          "Kick(\"f\"), GoToPoint(\"1.5\", \"-", "Kick(\"f\"), ", "GoToPo", "Kick(\"a\"\""},
                         "a plan text cut off mid-skill");
}

CCheckOutcome PlanTextEveryByte(const std::string& path) {
    // As a value, quotes doubled as the text format writes them: a text the
    // reader must take whole.
    std::string quoted;
    for (const char c : EveryByte()) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return PlanTextSteps(path, EPlanText::kGiven,
                         {"Kick(\"" + quoted + "\")", "GoToPoint(\"1\", \"" + quoted + "\"), Kick(\"f\")"},
                         "a plan text with every byte value");
}

CCheckOutcome PlanTextRejected(const std::string& path) {
    const std::string bytes = EveryByte();
    return PlanTextSteps(
        path, EPlanText::kGiven,
        {"Bogus()", "Kick(\"f\"), Bogus(\"x\")", "Kick(\"f\") Kick(\"g\")", "Kick(f)", ", Kick(\"f\")",
         "Kick(\"f\"),, Kick(\"g\")", "kick(\"f\")", "Kick(\"f\"))", bytes + "(\"f\")", bytes},
        "a plan text a reader may reject");
}
