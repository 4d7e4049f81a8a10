/*
 * Drives one CHostSession through a whole scenario: create, set the callback, play the cycles in
 * order for each round, destroy. The observer gets the plan once before the first cycle and again
 * after each.
 */
#include "planhost/PlayScenario.h"

#include <new>

namespace {

// Whatever is not kPlanAction goes out as IPC_UPDATE_WORLD, so a new kind of message needs its own
// case here.
std::int32_t MessageCode(EHostMessage message) {
    return message == EHostMessage::kPlanAction ? IPC_PLAN_ACTION : IPC_UPDATE_WORLD;
}

}  // namespace

long long PlayScenario(IPCProcessMsgFn entry, const CScenario& scenario, long long repeat, CScenarioAnswers& answers,
                       CScenarioObserver* observer, const ProgressFn& progress, const CRunWatch* watch) {
    CHostSession session(entry, answers, observer);
    if (watch != nullptr) session.SetProgress(watch->m_progress);
    if (watch != nullptr && watch->m_started) watch->m_started(session);
    session.Create();
    session.SetCallback();
    if (observer != nullptr) observer->OnPlan(0, answers.Plan());

    // No cycles, nothing to repeat: do not spin through the rounds.
    const long long rounds = scenario.m_cycles.empty() ? 0 : repeat;
    const long long total = rounds * static_cast<long long>(scenario.m_cycles.size());
    long long number = 0;
    for (long long round = 0; round < rounds; ++round) {
        for (const CCycle& cycle : scenario.m_cycles) {
            ++number;
            // The number runs on over the rounds: with 3 cycles and repeat 2, the second round
            // starts at 4 of 6.
            session.SetCycle(number);
            // Set before the cycle's messages go out, since the session was built on this same
            // answers object.
            answers.SetCycle(cycle);
            if (observer != nullptr) observer->OnCycle(number, cycle);
            for (const EHostMessage message : cycle.m_send) session.Send(MessageCode(message));
            if (observer != nullptr) observer->OnPlan(number, answers.Plan());
            if (progress) progress(number, total);
        }
    }
    session.Send(IPC_DESTROY);
    // Told by main as bad input for this machine, like any other allocation failure.
    if (session.RanOutOfMemory()) throw std::bad_alloc();
    if (watch != nullptr && watch->m_afterDestroy) watch->m_afterDestroy(session);
    return session.BreachCount();
}
