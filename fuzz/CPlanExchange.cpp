#include "CPlanExchange.h"

#include <cstring>
#include <string>

#include "Require.h"
#include "skillplanner/ipc.h"
#include "skills/CActionPlan.h"

namespace {

constexpr std::size_t kMaxPlanText = 2048;

// Whether the plug-in's reader gives up on text: the step must then end after
// the two plan text calls.
bool NamesUnknownSkill(const std::string& text) {
    CActionPlan plan;
    bool unknown = false;
    try {
        plan.Read(text);
    } catch (const char*) {
        unknown = true;
    }
    plan.Reset(true);
    return unknown;
}

std::unique_ptr<char[]> CopyWithNul(const std::string& text) {
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

}  // namespace

void CPlanExchange::Answer(std::int32_t code, void* wparam, void* lparam) {
    switch (m_step) {
        case EStep::kAcquire:
            Require(code == IPC_GET_ACTION_PLAN);
            HandOverText(wparam, lparam);
            break;
        case EStep::kRelease:
            Require(code == IPC_GET_ACTION_PLAN);
            TakeBackText(wparam, lparam);
            break;
        case EStep::kState:
            Require(code == IPC_GET_STATE);
            AnswerState(wparam, lparam);
            break;
        case EStep::kLog:
            Require(code == IPC_LOG);
            ReadLog(wparam, lparam);
            break;
        case EStep::kSubmit:
            Require(code == IPC_SUBMIT_PLAN);
            ReadChanges(wparam, lparam);
            break;
        case EStep::kEnded:
            Require(false);
    }
}

void CPlanExchange::CheckOutcome(bool /*instanceKept*/) const { Require(m_step == EStep::kEnded); }

void CPlanExchange::HandOverText(void* wparam, void* lparam) {
    const auto* flag = static_cast<const PlanTextFlagArgs*>(wparam);
    const auto* slot = static_cast<const PlanTextArgs*>(lparam);
    Require(flag != nullptr && flag->pAcquire != nullptr && *flag->pAcquire == 1);
    Require(slot != nullptr && slot->ppText != nullptr && *slot->ppText == nullptr);
    m_flagRecord = wparam;
    m_slotRecord = lparam;

    // Some hosts leave the slot alone, some write a null address.
    switch (m_input.ConsumeIntegralInRange(0, 3)) {
        case 0:
            break;
        case 1:
            *slot->ppText = nullptr;
            break;
        default:
            m_text = CopyWithNul(m_input.ConsumeRandomLengthString(kMaxPlanText));
            *slot->ppText = m_text.get();
            break;
    }
    m_address = *slot->ppText;
    m_step = EStep::kRelease;
}

void CPlanExchange::TakeBackText(void* wparam, void* lparam) {
    Require(wparam == m_flagRecord && lparam == m_slotRecord);
    const auto* flag = static_cast<const PlanTextFlagArgs*>(wparam);
    const auto* slot = static_cast<const PlanTextArgs*>(lparam);
    Require(flag->pAcquire != nullptr && *flag->pAcquire == 0);
    Require(slot->ppText != nullptr && *slot->ppText == m_address);

    const bool unknown = NamesUnknownSkill(m_address != nullptr ? m_address : "");
    // Any later read of the text by the plug-in is a use after free.
    m_text.reset();
    m_step = unknown ? EStep::kEnded : EStep::kState;
}

void CPlanExchange::AnswerState(void* wparam, void* lparam) {
    const auto* args = static_cast<const StateArgs*>(lparam);
    Require(wparam == nullptr && args != nullptr && args->pState != nullptr);
    // An unwritten answer reads as 0.
    m_state = 0;
    if (m_input.ConsumeBool()) {
        m_state = m_input.ConsumeBool() ? 3 : m_input.ConsumeIntegral<std::int32_t>();
        *args->pState = m_state;
    }
    m_step = m_state == 3 ? EStep::kLog : EStep::kSubmit;
}

void CPlanExchange::ReadLog(void* wparam, void* lparam) {
    const auto* args = static_cast<const LogArgs*>(wparam);
    Require(lparam == nullptr && args != nullptr);
    Require(args->pKind != nullptr && *args->pKind == IPC_LOG_KIND);
    Require(args->pszText != nullptr && std::strcmp(args->pszText, "Planning action ~!") == 0);
    m_step = EStep::kSubmit;
}

void CPlanExchange::ReadChanges(void* wparam, void* lparam) {
    const auto* args = static_cast<const SubmitPlanArgs*>(wparam);
    Require(lparam == nullptr && args != nullptr && args->pszText != nullptr);
    const char* expected = m_state == 3 ? "insert -1 Kick(\"f\")" : "";
    Require(std::strcmp(args->pszText, expected) == 0);
    m_step = EStep::kEnded;
}
