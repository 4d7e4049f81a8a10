#include "PlanFloor.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "containers/CStack.h"

namespace {

constexpr int kParamSlots = 32;  // one growth step of a parameter list
constexpr std::size_t kLogBufferSize = 1024;

// A skill as the data model holds it: one object, one block of parameter
// slots, one string per parameter. Skills are chained through next, which
// costs the floor no list block of its own.
struct FloorSkill {
    FloorSkill* next = nullptr;
    std::string** params = new std::string*[kParamSlots];
    int count = 0;

    ~FloorSkill() {
        for (int i = 0; i < count; ++i) delete params[i];
        delete[] params;
    }
};

class CFloorPlan {
public:
    // withSkillList: also list the skills in a CStack, as the plan must,
    // to show what the list's linear growth costs on top of the floor.
    explicit CFloorPlan(bool withSkillList = false) : m_withSkillList(withSkillList) {}
    CFloorPlan(const CFloorPlan&) = delete;
    CFloorPlan& operator=(const CFloorPlan&) = delete;
    ~CFloorPlan() {
        while (m_first != nullptr) {
            FloorSkill* next = m_first->next;
            delete m_first;
            m_first = next;
        }
    }

    FloorSkill& Append() {
        FloorSkill* skill = new FloorSkill();
        (m_last == nullptr ? m_first : m_last->next) = skill;
        m_last = skill;
        if (m_withSkillList) m_skillList.Add(skill);
        return *skill;
    }

private:
    FloorSkill* m_first = nullptr;
    FloorSkill* m_last = nullptr;
    bool m_withSkillList;
    CStack<FloorSkill*> m_skillList;
};

enum CharClass : std::uint8_t { kOther, kOpen, kQuote };

constexpr std::array<CharClass, 256> MakeClassTable() {
    std::array<CharClass, 256> table{};
    table['('] = kOpen;
    table['"'] = kQuote;
    return table;
}

constexpr std::array<CharClass, 256> kClasses = MakeClassTable();

// One pass: an opening parenthesis starts a skill, a pair of quotes makes a
// parameter. The benchmark's texts need nothing more.
void FillFloorPlan(const std::string& text, CFloorPlan& plan) {
    FloorSkill* skill = nullptr;
    const char* valueStart = nullptr;
    const char* const end = text.data() + text.size();
    for (const char* p = text.data(); p != end; ++p) {
        switch (kClasses[static_cast<unsigned char>(*p)]) {
            case kOpen:
                skill = &plan.Append();
                break;
            case kQuote:
                if (valueStart == nullptr) {
                    valueStart = p + 1;
                } else {
                    skill->params[skill->count++] = new std::string(valueStart, p);
                    valueStart = nullptr;
                }
                break;
            case kOther:
                break;
        }
    }
}

std::string FetchPlanText(IPCCallback host) {
    std::uint8_t acquire = 1;
    const char* text = nullptr;
    PlanTextFlagArgs flag = {&acquire};
    PlanTextArgs slot = {&text};
    host(IPC_GET_ACTION_PLAN, &flag, &slot);
    std::string copy = text != nullptr ? text : "";
    acquire = 0;
    host(IPC_GET_ACTION_PLAN, &flag, &slot);
    return copy;
}

void Log(IPCCallback host, const char* message) {
    std::unique_ptr<char[]> buffer(new char[kLogBufferSize]);
    std::strcpy(buffer.get(), message);
    const std::int32_t kind = IPC_LOG_KIND;
    LogArgs log = {&kind, buffer.get()};
    host(IPC_LOG, &log, nullptr);
}

}  // namespace

void ReadPlanFloor(const std::string& text) {
    CFloorPlan plan;
    FillFloorPlan(text, plan);
}

void ReadPlanFloorWithSkillList(const std::string& text) {
    CFloorPlan plan(true);
    FillFloorPlan(text, plan);
}

void PlanStepFloor(IPCCallback host) {
    CFloorPlan plan;
    FillFloorPlan(FetchPlanText(host), plan);

    std::int32_t state = 0;
    StateArgs stateArgs = {&state};
    host(IPC_GET_STATE, nullptr, &stateArgs);

    std::unique_ptr<std::string> change;
    if (state == 3) {
        Log(host, "Planning action ~!");
        FloorSkill& kick = plan.Append();
        kick.params[kick.count++] = new std::string("f");
        change = std::make_unique<std::string>("insert -1 Kick(\"f\")");
    }
    SubmitPlanArgs submit = {change ? change->c_str() : ""};
    host(IPC_SUBMIT_PLAN, &submit, nullptr);
}
