// The requests of one planning step: IPC_GET_ACTION_PLAN with flag 1 and then
// 0 on the very same records, IPC_GET_STATE, IPC_LOG only on state 3, and
// IPC_SUBMIT_PLAN; or only the two plan text calls when the text names a
// skill the reader does not know. It answers through a switch of its own,
// over the request it expects next: that order is what is checked, and the
// fuzz input picks every answer.
#ifndef SKILLPLANNER_FUZZ_CPLANEXCHANGE_H
#define SKILLPLANNER_FUZZ_CPLANEXCHANGE_H

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

#include "fuzz/CHostExchange.h"
#include "hostkit/CLentPlanTexts.h"

class CPlanExchange : public CHostExchange {
public:
    explicit CPlanExchange(FuzzedDataProvider& input) : m_input(input) {}

    void Answer(const CDecodedRequest& request) override;
    void CheckOutcome(bool instanceKept) const override;

private:
    enum class EStep { kAcquire, kRelease, kState, kLog, kSubmit, kEnded };

    void HandOverText(const CDecodedRequest& request);
    void TakeBackText(const CDecodedRequest& request);
    void AnswerState(const CDecodedRequest& request);
    void ReadLog(const CDecodedRequest& request);
    void ReadChanges(const CDecodedRequest& request);

    FuzzedDataProvider& m_input;
    EStep m_step = EStep::kAcquire;
    // The host's text, freed as soon as the plug-in says it is done with it.
    CLentPlanTexts m_text;
    const char* m_address = nullptr;
    std::int32_t m_state = 0;
};

#endif  // SKILLPLANNER_FUZZ_CPLANEXCHANGE_H
