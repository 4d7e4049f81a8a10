#include "fuzz/CPlanExchange.h"

#include <cstring>
#include <string>

#include "fuzz/Require.h"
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

}  // namespace

// The kit has checked the records, the flags and the two plan text calls
// shape; what is left is this plug-in's order and what it sends.
void CPlanExchange::Answer(const CDecodedRequest& request) {
    switch (m_step) {
        case EStep::kAcquire:
            Require(request.m_kind == ERequest::kGetActionPlan && request.m_flag == 1);
            HandOverText(request);
            break;
        case EStep::kRelease:
            Require(request.m_kind == ERequest::kGetActionPlan && request.m_flag == 0);
            TakeBackText(request);
            break;
        case EStep::kState:
            Require(request.m_kind == ERequest::kGetState);
            AnswerState(request);
            break;
        case EStep::kLog:
            Require(request.m_kind == ERequest::kLog);
            ReadLog(request);
            break;
        case EStep::kSubmit:
            Require(request.m_kind == ERequest::kSubmitPlan);
            ReadChanges(request);
            break;
        case EStep::kEnded:
            Require(false);
    }
}

void CPlanExchange::CheckOutcome(bool /*instanceKept*/) const { Require(m_step == EStep::kEnded); }

void CPlanExchange::HandOverText(const CDecodedRequest& request) {
    const PlanTextArgs* slot = request.m_planText;
    Require(*slot->ppText == nullptr);

    // Some hosts leave the slot alone, some write a null address.
    switch (m_input.ConsumeIntegralInRange(0, 3)) {
        case 0:
            break;
        case 1:
            *slot->ppText = nullptr;
            break;
        default:
            m_text.HandOver(request, m_input.ConsumeRandomLengthString(kMaxPlanText));
            break;
    }
    m_address = *slot->ppText;
    m_step = EStep::kRelease;
}

void CPlanExchange::TakeBackText(const CDecodedRequest& request) {
    const bool unknown = NamesUnknownSkill(m_address != nullptr ? m_address : "");
    // Any later read of the text by the plug-in is a use after free.
    m_text.TakeBack(request);
    m_step = unknown ? EStep::kEnded : EStep::kState;
}

void CPlanExchange::AnswerState(const CDecodedRequest& request) {
    // An unwritten answer reads as 0.
    m_state = 0;
    if (m_input.ConsumeBool()) {
        m_state = m_input.ConsumeBool() ? 3 : m_input.ConsumeIntegral<std::int32_t>();
        *request.m_state->pState = m_state;
    }
    m_step = m_state == 3 ? EStep::kLog : EStep::kSubmit;
}

void CPlanExchange::ReadLog(const CDecodedRequest& request) {
    Require(std::strcmp(request.m_log->pszText, "Planning action ~!") == 0);
    m_step = EStep::kSubmit;
}

void CPlanExchange::ReadChanges(const CDecodedRequest& request) {
    const char* expected = m_state == 3 ? "insert -1 Kick(\"f\")" : "";
    Require(std::strcmp(request.m_submit->pszText, expected) == 0);
    m_step = EStep::kEnded;
}
