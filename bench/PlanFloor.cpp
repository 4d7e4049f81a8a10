/*
 * Does the least work a planning step and a plan read need, using plain lists of owned pointers.
 * ReadPlanFloor only parses; PlanStepFloor fetches the text, parses it, asks the state, decides
 * and submits. The plan and the changes are locals that own what they hold, so all of it is
 * released before either function returns.
 */
#include "bench/PlanFloor.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "containers/CStack.h"

namespace {

constexpr int kParamSlots = 32;  // one growth step of a parameter list
constexpr std::size_t kLogBufferSize = 1024;

// A skill as the data model holds it: one object, one block of parameter
// slots, one string per parameter.
struct CFloorSkill {
    // Allocated even for a skill without parameters. The slots start uninitialised; only the first
    // m_count hold pointers.
    std::string** m_params = new std::string*[kParamSlots];
    int m_count = 0;

    CFloorSkill() = default;
    CFloorSkill(const CFloorSkill&) = delete;
    CFloorSkill& operator=(const CFloorSkill&) = delete;
    ~CFloorSkill() {
        for (int i = 0; i < m_count; ++i) delete m_params[i];
        delete[] m_params;
    }

    // Takes ownership of param. The block does not grow, so a skill may have at most 32
    // parameters.
    void AddParam(std::string* param) { m_params[m_count++] = param; }
};

// The skills in the list the plan must keep: its blocks are part of the floor.
class CFloorPlan {
public:
    CFloorPlan() = default;
    CFloorPlan(const CFloorPlan&) = delete;
    CFloorPlan& operator=(const CFloorPlan&) = delete;
    ~CFloorPlan() {
        for (int i = 0; i < m_skills.GetCount(); ++i) delete m_skills.GetAt(i);
    }

    CFloorSkill& Append() {
        // The unique_ptr keeps the skill until Add has returned, so an exception there does not
        // leak it; release then leaves it to the list.
        auto skill = std::make_unique<CFloorSkill>();
        m_skills.Add(skill.get());
        return *skill.release();
    }

private:
    CStack<CFloorSkill*> m_skills;
};

enum ECharClass : std::uint8_t { kOther, kOpen, kQuote };

constexpr std::array<ECharClass, 256> MakeClassTable() {
    // Zero-initialised, which makes every character not set below kOther, the enumerator with
    // value 0.
    std::array<ECharClass, 256> table{};
    table['('] = kOpen;
    table['"'] = kQuote;
    return table;
}

constexpr std::array<ECharClass, 256> kClasses = MakeClassTable();

// One pass: an opening parenthesis starts a skill, a pair of quotes makes a
// parameter. The benchmark's texts need nothing more.
void FillFloorPlan(const std::string& text, CFloorPlan& plan) {
    CFloorSkill* skill = nullptr;
    const char* valueStart = nullptr;
    const char* const end = text.data() + text.size();
    for (const char* p = text.data(); p != end; ++p) {
        // Where char is signed, a byte above 127 would otherwise become a negative index.
        switch (kClasses[static_cast<unsigned char>(*p)]) {
            case kOpen:
                skill = &plan.Append();
                break;
            case kQuote:
                // A null valueStart means outside quotes. In Kick("f") the parenthesis at 4
                // appends the skill, the quote at 5 sets valueStart to 6, and the quote at 7 makes
                // the string from [6, 7), "f". A skill must be open before the first closing
                // quote, as skill is null until then.
                if (valueStart == nullptr) {
                    valueStart = p + 1;
                } else {
                    skill->AddParam(new std::string(valueStart, p));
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
    // The copy is taken before the second call gives the host its text back; a null text counts as
    // empty.
    std::string copy = text != nullptr ? text : "";
    // flag points at acquire, so changing the variable changes what the next call sends.
    acquire = 0;
    host(IPC_GET_ACTION_PLAN, &flag, &slot);
    return copy;
}

void Log(IPCCallback host, const char* message) {
    // The size is fixed, so message must fit in 1023 characters and its terminator.
    std::unique_ptr<char[]> buffer(new char[kLogBufferSize]);
    std::strcpy(buffer.get(), message);
    const std::int32_t kind = IPC_LOG_KIND;
    LogArgs log = {&kind, buffer.get()};
    host(IPC_LOG, &log, nullptr);
}

// The change log with its one command.
class CFloorChanges {
public:
    CFloorChanges() = default;
    CFloorChanges(const CFloorChanges&) = delete;
    CFloorChanges& operator=(const CFloorChanges&) = delete;
    ~CFloorChanges() {
        for (int i = 0; i < m_changes.GetCount(); ++i) delete m_changes.GetAt(i);
    }

    void Record(const char* command) {
        auto change = std::make_unique<std::string>(command);
        m_changes.Add(change.get());
        change.release();
    }

    // Returns the first command alone, or an empty string when nothing was recorded.
    std::string Text() const { return m_changes.GetCount() != 0 ? *m_changes.GetAt(0) : std::string(); }

private:
    CStack<std::string*> m_changes;
};

}  // namespace

void ReadPlanFloor(const std::string& text) {
    CFloorPlan plan;
    FillFloorPlan(text, plan);
}

void PlanStepFloor(IPCCallback host) {
    CFloorPlan plan;
    CFloorChanges changes;
    FillFloorPlan(FetchPlanText(host), plan);

    std::int32_t state = 0;
    StateArgs stateArgs = {&state};
    host(IPC_GET_STATE, nullptr, &stateArgs);

    if (state == 3) {
        Log(host, "Planning action ~!");
        auto kick = std::make_unique<CFloorSkill>();
        kick->AddParam(new std::string("f"));
        // The string is copied, not shared: the kick and the plan's skill each delete their own.
        plan.Append().AddParam(new std::string(*kick->m_params[0]));
        changes.Record("insert -1 Kick(\"f\")");
    }
    // Named so that the characters outlive the host call. For a state other than 3 the text is
    // empty and is still submitted.
    const std::string changeText = changes.Text();
    SubmitPlanArgs submit = {changeText.c_str()};
    host(IPC_SUBMIT_PLAN, &submit, nullptr);
}
