/*
 * Plays a plug-in to a host: messages are judged against the host rules, and the two work messages
 * also make the probe question the host through its callback and judge the answers. OnMessage is
 * the way in; once a create and a callback have come, it hands IPC_PLAN_ACTION to PlanningStep and
 * IPC_UPDATE_WORLD to Refresh. Verdicts pass through Judge, which finishes a broken check at once,
 * while Complete finishes unbroken ones when their evidence is in. Both kinds of work end in
 * CompleteRunIfDone, so the run closes whichever comes last. Findings queue in m_report until
 * SendLog hands them to the host.
 */
#include "probe/CHostProbe.h"

#include <algorithm>

#include "probe/ProbeChecks.h"

namespace {

// How far the probe looks for the plan text's NUL, and how many ids and
// flags it asks for at most: a host's wild count costs no wild allocation.
// A count above it is told, and its records are not asked for: an array
// smaller than the count would be one the host writes past.
constexpr std::size_t kPlanTextLimit = std::size_t{1} << 24;
constexpr std::int32_t kMaxRecords = 1 << 20;

// Planning steps after the change steps in which the probe waits for the
// world refresh a run needs, before it gives up on the world checks.
constexpr std::size_t kRefreshWait = 20;

const char* const kListNames[] = {"the first list", "the second list"};

// A count as the records to ask for: an unwritten or negative count asks
// for none.
std::size_t Records(std::int32_t count) {
    if (count == kMarkerInt || count < 0) return 0;
    return static_cast<std::size_t>(count);
}

// The limit itself is still taken: 1048576 passes and 1048577 is too many. An unwritten count is
// left out here because Records already turns it into no records.
bool TooMany(std::int32_t count) { return count != kMarkerInt && count > kMaxRecords; }

std::string TooManyText(std::int32_t count, const std::string& what) {
    return "the host counted " + std::to_string(count) + " " + what + ", more than the probe takes (" +
           std::to_string(kMaxRecords) + "); it asked for none of them";
}

// Compares position by position, so the same skills in another order are a different plan.
bool SamePlan(const CHostPlan& a, const CHostPlan& b) {
    if (a.GetCount() != b.GetCount()) return false;
    for (int i = 0; i < a.GetCount(); ++i) {
        if (!(a.GetAt(i) == b.GetAt(i))) return false;
    }
    return true;
}

// The same rules that Refresh completes. A world rule left out here would stay pending after
// EndWorldChecks, AllFinished would stay false and the summary would not come.
const EHostRule kWorldRules[] = {EHostRule::kCountsWritten,  EHostRule::kCountsAgree,   EHostRule::kNegativeCounts,
                                 EHostRule::kDuplicateIds,   EHostRule::kIdsWritten,    EHostRule::kPlayersWritten,
                                 EHostRule::kFlagsWritten,   EHostRule::kVectorsWritten};

// Leaves the callback on every way out, a host's exception included.
class CInCallback {
public:
    explicit CInCallback(CMessageRules& rules) : m_rules(rules) { m_rules.EnterCallback(); }
    ~CInCallback() { m_rules.LeaveCallback(); }
    CInCallback(const CInCallback&) = delete;
    CInCallback& operator=(const CInCallback&) = delete;

private:
    CMessageRules& m_rules;
};

}  // namespace

// The order matters: a create resets the run first, then the message is judged, then checks
// complete, and work starts last. The mutex is recursive so that a message sent from inside the
// callback, on the same thread, gets through and is recognised as nested.
void CHostProbe::OnMessage(std::int32_t msg, void* wparam, void* lparam) {
    // A message from another thread while one runs is told and dropped:
    // waiting for it could hang a host whose callback waits for that thread.
    if (!m_lock.try_lock()) {
        m_concurrent = true;
        return;
    }
    const std::lock_guard<std::recursive_mutex> hold(m_lock, std::adopt_lock);
    const bool nested = m_rules.InCallback();
    if (msg == IPC_CREATE) {
        const auto* args = static_cast<const CreateArgs*>(lparam);
        if (args != nullptr && args->pReply != nullptr) *args->pReply = 3;
        // Comes before the rules see the message, so that the create is judged by the fresh rules
        // of its own run. A nested create must not restart: it would replace m_rules under a live
        // CInCallback and zero the counters of the step still running.
        if (!nested) Restart();
    }
    std::vector<CRuleVerdict> verdicts;
    m_rules.OnMessage(msg, wparam, lparam, verdicts);
    // The dropped message left only the flag, so the next message to get the lock reports it. The
    // exchange clears the flag, and several messages dropped in between make one verdict.
    if (m_concurrent.exchange(false)) {
        verdicts.push_back(CRuleVerdict{EHostRule::kOneThread, false,
                                        "a message came from another thread while one was running; it was ignored"});
    }
    if (m_created) {
        // Broken verdicts are judged before the two Complete calls below, which would otherwise
        // finish the check as a PASS that a later verdict cannot change.
        for (const CRuleVerdict& verdict : verdicts) Judge(verdict);
        if (msg == IPC_CREATE) Complete(EHostRule::kCreateReply);
        if (msg == IPC_PLAN_ACTION || msg == IPC_UPDATE_WORLD) Complete(EHostRule::kCallbackBeforeWork);
    }
    // Nested messages stop here, so m_callback, m_created and the run's counters cannot change
    // under a step that is waiting in Ask.
    if (nested || !m_created) return;
    switch (msg) {
        case IPC_SET_CALLBACK:
            if (wparam != nullptr) m_callback = static_cast<const SetCallbackArgs*>(wparam)->pfnCallback;
            break;
        case IPC_DESTROY:
            // Has to run while the step and refresh counts still describe the run. Clearing
            // m_created afterwards keeps the next create from reporting the same checks again.
            m_report.NotReached("the host destroyed the probe after " + Reached());
            m_callback = nullptr;
            m_created = false;
            break;
        case IPC_PLAN_ACTION:
            if (m_callback != nullptr) PlanningStep();
            break;
        case IPC_UPDATE_WORLD:
            if (m_callback != nullptr) Refresh();
            break;
        default:
            break;
    }
}

void CHostProbe::Restart() {
    // Pending checks are told before m_report.Restart() marks every check pending and zeroes its
    // counts.
    if (m_created) m_report.NotReached("a new IPC_CREATE came after " + Reached());
    m_report.Restart();
    m_rules = CMessageRules();
    m_callback = nullptr;
    m_created = true;
    m_judged.assign(ProbeChecks().size(), false);
    m_changeSteps = ChangeSteps().size();
    m_steps = m_refreshes = m_nextStep = 0;
    m_pending = false;
    m_submittedTo = CHostPlan();
    m_submitted.clear();
    m_observing = false;
    m_observedFrom = CHostPlan();
    m_moved.clear();
    m_heldSteps = 0;
    m_mismatches.clear();
    m_changeEnd.clear();
    m_stepsAfterChanges = 0;
    m_worldEnded = false;
}

// Takes the plan text with flag 1, gives it back with flag 0, asks for the state, and only then
// decides what to submit. The release is sent even when the text has no NUL, so the two calls stay
// paired.
void CHostProbe::PlanningStep() {
    std::uint8_t acquire = 1;
    const PlanTextFlagArgs flag{&acquire};
    const char* text = nullptr;
    PlanTextArgs slot{&text};
    Ask(IPC_GET_ACTION_PLAN, const_cast<PlanTextFlagArgs*>(&flag), &slot);
    // The host can write the slot again later, so the first pointer is kept for comparison with
    // what the slot holds then.
    const char* given = text;
    std::size_t length = 0;
    const CRuleVerdict terminated = JudgePlanTextTerminated(given, kPlanTextLimit, length);
    Judge(terminated);
    const std::string copy = terminated.m_kept && given != nullptr ? std::string(given, length) : std::string();
    // The host answers the logs while it holds the text out: a host that
    // reuses the text's memory for anything else changes it here.
    m_report.Progress("probe: planning step " + std::to_string(m_steps + 1) + " of " +
                      std::to_string(PlanningStepsNeeded()));
    SendLog();
    // As the flag-0 call arrives: the host may release the text in it.
    if (terminated.m_kept) Judge(JudgePlanTextUnchanged(copy, text, given));
    // The flag argument points at this variable, so changing it turns the same argument into the
    // flag-0 call.
    acquire = 0;
    Ask(IPC_GET_ACTION_PLAN, const_cast<PlanTextFlagArgs*>(&flag), &slot);
    CHostPlan plan;
    const CRuleVerdict readable = JudgePlanTextReadable(copy, plan);
    if (terminated.m_kept) Judge(readable);
    const bool known = terminated.m_kept && readable.m_kept;

    std::int32_t state = kMarkerInt;
    StateArgs stateArgs{&state};
    Ask(IPC_GET_STATE, nullptr, &stateArgs);
    Judge(JudgeStateAnswered(state));
    // Counted before the change is chosen, because the texts below and in NextChange number the
    // current step by m_steps.
    ++m_steps;

    if (!ChangeStepsDone() && !known) {
        EndChangeSteps("the plan text of planning step " + std::to_string(m_steps) +
                       (terminated.m_kept ? " does not read (plan-text-readable)" : " has no NUL (plan-text-terminated)") +
                       ", and every change step needs the host's plan");
    }
    // NextChange indexes ChangeSteps() by m_nextStep and must not run once the steps are done. It
    // can itself finish the last one, which is why the next line asks again.
    const std::string change = ChangeStepsDone() ? std::string() : NextChange(plan);
    if (ChangeStepsDone()) {
        Complete(EHostRule::kPlanTextTerminated);
        Complete(EHostRule::kPlanTextUnchanged);
        Complete(EHostRule::kPlanTextReadable);
        Complete(EHostRule::kStateAnswered);
        // The step that ends the change steps already counts as 1, so giving up takes 20 further
        // steps: the count reaches 21, the first value above kRefreshWait.
        if (m_refreshes < kRefreshesNeeded && ++m_stepsAfterChanges > kRefreshWait) EndWorldChecks();
    }
    // Comes before SendLog, so that a summary made here goes out in this same message.
    CompleteRunIfDone();
    SendLog();
    Submit(change);
}

// Alternates between submitting and judging, two planning steps for each change. With two changes:
// step 1 submits the first, step 2 judges it and submits none, step 3 checks that the plan held
// and submits the second, step 4 judges that. Step 4 ends the change steps, so the plan is
// observed once here, one time fewer than there are changes.
std::string CHostProbe::NextChange(const CHostPlan& plan) {
    if (m_pending) {
        // Judged now, told once the run shows whether the host moves its
        // plan on its own; this step submits nothing, so that the next shows
        // what the host does to a plan it was asked to leave alone.
        CRuleVerdict verdict = JudgeChange(m_submittedTo, m_submitted, plan);
        const std::size_t check = CheckIndex(ChangeSteps()[m_nextStep].m_name);
        if (verdict.m_kept) {
            m_report.Finish(check, verdict);
        } else {
            m_mismatches.emplace_back(check, std::move(verdict));
        }
        // Both updates must precede the ChangeStepsDone call below, which needs m_pending cleared
        // and m_nextStep past the last step. No observing step follows the last change, so the
        // mismatches are settled right there.
        m_pending = false;
        ++m_nextStep;
        m_observing = true;
        m_observedFrom = plan;
        if (ChangeStepsDone()) ResolveMismatches();
        return std::string();
    }
    // An empty plan that stays empty shows nothing of a host that drops
    // skills from the front.
    if (m_observing && SamePlan(m_observedFrom, plan) && plan.GetCount() > 0) ++m_heldSteps;
    // Only the first move is kept. If step 2 judged a change and step 3 brings another plan, the
    // text names step 2 as the one without a change and step 3 as the one that showed it.
    if (m_observing && !SamePlan(m_observedFrom, plan) && m_moved.empty()) {
        m_moved = "in planning step " + std::to_string(m_steps - 1) + ", which submitted no change, its plan of " +
                  std::to_string(m_observedFrom.GetCount()) + " skills became the " +
                  std::to_string(plan.GetCount()) + " skills of step " + std::to_string(m_steps);
    }
    m_observing = false;
    std::string change = ChangeSteps()[m_nextStep].m_make(plan);
    // Kept for the next planning step, where JudgeChange compares the new plan with this one and
    // the text submitted for it.
    m_submittedTo = plan;
    m_submitted = change;
    m_pending = true;
    return change;
}

// One observed move outweighs any number of held steps, since m_moved is tested first. The
// verdicts were held back until now because a mismatch in an early step cannot yet be told from a
// plan that moves by itself.
void CHostProbe::ResolveMismatches() {
    for (const auto& mismatch : m_mismatches) {
        const std::string unapplied = "the plan was not the change applied (" + mismatch.second.m_what + "), but ";
        if (!m_moved.empty()) {
            m_report.Skip(mismatch.first, unapplied + "the host moves its plan on its own (" + m_moved +
                                              "): this check needs a host that holds its plan while probed");
        } else if (m_heldSteps == 0) {
            m_report.Skip(mismatch.first, unapplied + "the host's plan was empty in every step after one without a "
                                                      "change, which shows nothing of whether it moves its plan on "
                                                      "its own: this check needs a host that holds its plan while "
                                                      "probed");
        } else {
            m_report.Finish(mismatch.first, mismatch.second);
        }
    }
    m_mismatches.clear();
}

// The reason must not be empty: ChangeStepsDone takes a non-empty m_changeEnd as the sign that the
// steps ended early. A change still pending is given up unjudged.
void CHostProbe::EndChangeSteps(const std::string& why) {
    m_changeEnd = why;
    m_pending = false;
    // Mismatches already found get their own result first; the loop below then passes over them,
    // because a finished check stays as it is.
    ResolveMismatches();
    for (const CChangeStep& step : ChangeSteps()) m_report.NotReachedCheck(CheckIndex(step.m_name), why);
}

// May be called again in later planning steps while no refresh comes; the checks are finished by
// then, so nothing is reported twice.
void CHostProbe::EndWorldChecks() {
    m_worldEnded = true;
    const std::string why = "no world refresh came in the " + std::to_string(kRefreshWait) +
                            " planning steps after the change steps; the world checks need one";
    for (const EHostRule rule : kWorldRules) m_report.NotReachedCheck(CheckIndex(rule), why);
}

void CHostProbe::Refresh() {
    std::vector<std::int32_t> ids[2];
    AskIds(ids);
    AskPlayers(ids);
    AskFlags();
    ++m_refreshes;
    if (m_refreshes >= kRefreshesNeeded) {
        Complete(EHostRule::kCountsWritten);
        Complete(EHostRule::kCountsAgree, "no exchange had a second call");
        Complete(EHostRule::kNegativeCounts);
        Complete(EHostRule::kDuplicateIds);
        Complete(EHostRule::kIdsWritten, "the host gave no player ids");
        Complete(EHostRule::kPlayersWritten, "the host gave no players");
        Complete(EHostRule::kFlagsWritten, "the host gave no flags");
        Complete(EHostRule::kVectorsWritten, "the host gave no players and no flags");
    }
    CompleteRunIfDone();
    SendLog();
}

// Asks twice: first with null arrays for the counts, then with arrays of that size. When either
// count is too large it returns with both lists empty, so AskPlayers asks for nobody.
void CHostProbe::AskIds(std::vector<std::int32_t> (&ids)[2]) {
    std::int32_t counts[2] = {kMarkerInt, kMarkerInt};
    PlayerIdsArgs args{&counts[0], &counts[1], nullptr, nullptr};
    Ask(IPC_GET_PLAYER_IDS, nullptr, &args);
    Judge(JudgeCountsWritten(counts, 2));
    Judge(JudgeNegativeCounts(counts, 2));
    // The second call writes into the same counts, so the first answers are copied for the
    // comparison and for the array sizes.
    const std::int32_t first[2] = {counts[0], counts[1]};
    for (int list = 0; list < 2; ++list) {
        if (!TooMany(first[list])) continue;
        const std::string why = TooManyText(first[list], std::string("ids in ") + kListNames[list]);
        m_report.Skip(CheckIndex(EHostRule::kIdsWritten), why);
        m_report.Skip(CheckIndex(EHostRule::kDuplicateIds), why);
        m_report.Skip(CheckIndex(EHostRule::kPlayersWritten), why);
        return;
    }
    // Never null, even for a count of 0.
    std::vector<std::int32_t> arrays[2];
    for (int list = 0; list < 2; ++list) arrays[list].assign(std::max<std::size_t>(Records(first[list]), 1), kMarkerInt);
    args.pIds1 = arrays[0].data();
    args.pIds2 = arrays[1].data();
    Ask(IPC_GET_PLAYER_IDS, nullptr, &args);
    Judge(JudgeCountsAgree(first, counts, 2));
    for (int list = 0; list < 2; ++list) {
        // Drops the spare element given to an empty list: a count of 0 was asked with an array of
        // 1 and is judged as 0 ids.
        arrays[list].resize(Records(first[list]));
        Judge(JudgeIdsWritten(arrays[list].data(), arrays[list].size(), kListNames[list]));
    }
    if (!arrays[0].empty() || !arrays[1].empty()) m_judged[CheckIndex(EHostRule::kIdsWritten)] = true;
    Judge(JudgeDuplicateIds(arrays[0].data(), arrays[0].size(), arrays[1].data(), arrays[1].size()));
    ids[0] = std::move(arrays[0]);
    ids[1] = std::move(arrays[1]);
}

void CHostProbe::AskPlayers(const std::vector<std::int32_t> (&ids)[2]) {
    m_judged[CheckIndex(EHostRule::kPlayersWritten)] = m_judged[CheckIndex(EHostRule::kPlayersWritten)] ||
                                                       !ids[0].empty() || !ids[1].empty();
    for (int list = 0; list < 2; ++list) {
        for (const std::int32_t id : ids[list]) {
            const std::uint8_t firstList = list == 0 ? 1 : 0;
            const PlayerKeyArgs key{&firstList, &id};
            // Set up afresh for each player, so that values written for the previous one cannot
            // pass as an answer for this one.
            double scalar = MarkerDouble();
            IPCVector3D vec1{};
            IPCVector3D vec2{};
            FillMarker(vec1);
            FillMarker(vec2);
            PlayerDataArgs data{&scalar, &vec1, &vec2};
            Ask(IPC_GET_PLAYER, const_cast<PlayerKeyArgs*>(&key), &data);
            const std::string who = "player " + std::to_string(id) + " of " + kListNames[list];
            Judge(JudgePlayerWritten(data, who));
            Judge(JudgeVectorWritten(vec1, who + "'s first vector"));
            Judge(JudgeVectorWritten(vec2, who + "'s second vector"));
            m_judged[CheckIndex(EHostRule::kVectorsWritten)] = true;
        }
    }
}

// The same two-call exchange as AskIds, except that a count of 0, an unwritten one or a negative
// one ends it after the first call.
void CHostProbe::AskFlags() {
    std::int32_t count = kMarkerInt;
    FlagListArgs first{&count, nullptr, nullptr, nullptr};
    Ask(IPC_GET_FLAGS, nullptr, &first);
    Judge(JudgeCountsWritten(&count, 1));
    Judge(JudgeNegativeCounts(&count, 1));
    const std::int32_t given = count;
    if (TooMany(given)) {
        m_report.Skip(CheckIndex(EHostRule::kFlagsWritten), TooManyText(given, "flags"));
        return;
    }
    const std::size_t n = Records(given);
    if (n == 0) return;
    std::vector<std::int32_t> ids(n, kMarkerInt);
    // One block holds both vectors of every flag: flag i has its first at i and its second at n +
    // i. It must not grow afterwards, since the host is given pointers into it.
    std::vector<IPCVector3D> vectors(2 * n, IPCVector3D{});
    std::vector<IPCVector3D*> pointers(2 * n);
    for (std::size_t i = 0; i < 2 * n; ++i) {
        FillMarker(vectors[i]);
        pointers[i] = &vectors[i];
    }
    FlagListArgs second{&count, ids.data(), pointers.data(), pointers.data() + n};
    Ask(IPC_GET_FLAGS, nullptr, &second);
    Judge(JudgeCountsAgree(&given, &count, 1));
    // Judged through the probe's own pointers: a host that overwrote the
    // arrays' pointers wrote no vector.
    std::vector<IPCVector3D*> mine(2 * n);
    for (std::size_t i = 0; i < 2 * n; ++i) mine[i] = &vectors[i];
    const FlagListArgs judged{&count, ids.data(), mine.data(), mine.data() + n};
    Judge(JudgeFlagsWritten(judged, n));
    for (std::size_t i = 0; i < 2 * n; ++i) {
        // With n = 3, index 4 is flag 1's second vector: 4 % 3 is 1, and 4 is not below 3.
        Judge(JudgeVectorWritten(vectors[i], "flag " + std::to_string(i % n) + "'s " + (i < n ? "first" : "second") +
                                                 " vector"));
    }
    m_judged[CheckIndex(EHostRule::kFlagsWritten)] = true;
    m_judged[CheckIndex(EHostRule::kVectorsWritten)] = true;
}

void CHostProbe::Ask(std::int32_t code, void* wparam, void* lparam) {
    const IPCCallback callback = m_callback;
    // Without a callback the arguments keep their markers, as if the host had written nothing.
    if (callback == nullptr) return;
    const CInCallback inside(m_rules);
    callback(code, wparam, lparam);
}

void CHostProbe::Submit(const std::string& text) {
    SubmitPlanArgs args{text.c_str()};
    Ask(IPC_SUBMIT_PLAN, &args, nullptr);
}

void CHostProbe::Judge(const CRuleVerdict& verdict) {
    const std::size_t check = CheckIndex(verdict.m_rule);
    if (check >= m_judged.size()) return;
    m_judged[check] = true;
    // A kept verdict leaves the check open, because a later message or answer can still break it.
    if (!verdict.m_kept) m_report.Finish(check, verdict);
}

void CHostProbe::Complete(EHostRule rule, const char* nothingJudged) {
    const std::size_t check = CheckIndex(rule);
    if (m_report.IsFinished(check)) return;
    // Without a nothingJudged text, a check that was never judged passes as well: for such a rule,
    // no broken verdict is enough.
    if (m_judged[check] || nothingJudged == nullptr) {
        m_report.Finish(check, CRuleVerdict{rule, true, std::string()});
    } else {
        m_report.Unjudged(check, std::string(nothingJudged) + " in " + std::to_string(m_refreshes) +
                                     (m_refreshes == 1 ? " refresh" : " refreshes") + ": nothing to judge");
    }
}

void CHostProbe::CompleteRunIfDone() {
    if (!ChangeStepsDone() || (m_refreshes < kRefreshesNeeded && !m_worldEnded)) return;
    // These two can be broken by any message, so they stay open until all other work is done.
    Complete(EHostRule::kNoNestedMessage);
    Complete(EHostRule::kOneThread);
    if (m_report.AllFinished()) m_report.Summarize();
}

void CHostProbe::SendLog() {
    const std::int32_t kind = IPC_LOG_KIND;
    // TakeLog empties the queue before the first call, so a finding queued by a nested message
    // does not disturb this loop; it waits for the next SendLog.
    for (const std::string& line : m_report.TakeLog()) {
        LogArgs args{&kind, line.c_str()};
        Ask(IPC_LOG, &args, nullptr);
    }
}

std::string CHostProbe::Reached() const {
    return std::to_string(m_steps) + " planning steps (a run needs " + std::to_string(PlanningStepsNeeded()) +
           ") and " + std::to_string(m_refreshes) + (m_refreshes == 1 ? " refresh" : " refreshes") + " (it needs " +
           std::to_string(kRefreshesNeeded) + ")";
}
