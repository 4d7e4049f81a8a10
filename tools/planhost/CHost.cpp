/*
 * Plays a scenario against a plug-in: each message goes out through the plug-in's entry function,
 * and the requests it makes meanwhile come back through a static callback that finds the playing
 * host in a global. Answers are drawn from the cycle that m_cycle points to and from m_plan, the
 * one plan that submitted changes alter and later plan requests see. Arguments that break the
 * protocol are counted and put in the trace, and the play goes on. The entry function runs on the
 * caller's stack, so a request is accepted only while a message is being sent.
 */
#include "CHost.h"

#include <cstring>
#include <exception>

#include "ApplyChanges.h"
#include "ChangeText.h"

namespace {

// The callback carries no context, so the host being played is found here.
CHost* g_pActiveHost = nullptr;

// Stands in as the current cycle while IPC_CREATE, IPC_SET_CALLBACK and IPC_DESTROY are sent, so
// the answering methods can use m_cycle without a null test.
const CCycle kNoCycle;

// A null result is how OnRequest tells that a code is outside the table. A code added here needs
// its own case in OnRequest's switch too, or it would fall to the default there and be read as a
// submitted plan.
const char* RequestName(std::int32_t code) {
    switch (code) {
        case IPC_GET_ACTION_PLAN:
            return "IPC_GET_ACTION_PLAN";
        case IPC_GET_STATE:
            return "IPC_GET_STATE";
        case IPC_GET_PLAYER_IDS:
            return "IPC_GET_PLAYER_IDS";
        case IPC_GET_PLAYER:
            return "IPC_GET_PLAYER";
        case IPC_GET_FLAGS:
            return "IPC_GET_FLAGS";
        case IPC_LOG:
            return "IPC_LOG";
        case IPC_SUBMIT_PLAN:
            return "IPC_SUBMIT_PLAN";
        default:
            return nullptr;
    }
}

const char* MessageName(std::int32_t msg) {
    switch (msg) {
        case IPC_CREATE:
            return "IPC_CREATE";
        case IPC_SET_CALLBACK:
            return "IPC_SET_CALLBACK";
        case IPC_DESTROY:
            return "IPC_DESTROY";
        case IPC_PLAN_ACTION:
            return "IPC_PLAN_ACTION";
        default:
            // Any code not listed above gets this name, which holds because callers pass only the
            // five messages the host sends.
            return "IPC_UPDATE_WORLD";
    }
}

// The code must be one that RequestName knows; OnRequest turns the others away before an answering
// method can get here.
CTraceEvent RequestEvent(std::int32_t code) {
    CTraceEvent event = MakeEvent(RequestName(code));
    event["code"] = code;
    return event;
}

// Writes x, y, z and tag only: the first 8 bytes are the plug-in's own.
void WriteVector(IPCVector3D& target, const CVectorData& source) {
    target.x = source.m_x;
    target.y = source.m_y;
    target.z = source.m_z;
    target.tag = source.m_tag;
}

CTraceEvent VectorJson(const CVectorData& vector) {
    CTraceEvent out = CTraceEvent::object();
    out["x"] = vector.m_x;
    out["y"] = vector.m_y;
    out["z"] = vector.m_z;
    out["tag"] = vector.m_tag;
    return out;
}

CTraceEvent MessageEvent(std::int32_t msg) {
    CTraceEvent event = MakeEvent(MessageName(msg));
    event["code"] = msg;
    return event;
}

// Cycle 0 stands for the plan before the first cycle; played cycles are numbered from 1.
CTraceEvent PlanEvent(long long cycle, const CHostPlan& plan) {
    CTraceEvent event = MakeEvent("plan");
    event["cycle"] = cycle;
    event["count"] = plan.GetCount();
    event["text"] = plan.ToText();
    return event;
}

// A count as the 32-bit integer the records carry; a list too long for it is
// told as the largest count rather than wrapping to a negative one.
std::int32_t CountOf(std::size_t size) {
    // The comparison is made in size_t, before the narrowing cast: 2147483648 gives 2147483647,
    // where a bare cast would give a negative count.
    return size > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<std::int32_t>(size);
}

}  // namespace

// The sink is held by reference and must outlive the host. Whether it records is asked once, here,
// so a sink that changes its mind later is not noticed.
CHost::CHost(IPCProcessMsgFn entry, CTraceSink& sink)
    : m_entry(entry), m_sink(sink), m_tracing(sink.IsRecording()) {}

// Play clears the pointer itself when it ends normally; this covers a Play left by an exception,
// such as one from the progress function. The comparison keeps one host's end from detaching
// another that is playing.
CHost::~CHost() {
    if (g_pActiveHost == this) g_pActiveHost = nullptr;
}

void CHost::Play(const CScenario& scenario, long long repeat, const ProgressFn& progress) {
    g_pActiveHost = this;
    // A copy, so the scenario stays as it was. It is taken once per Play: changes the plug-in
    // submits carry over from cycle to cycle and from one repeat to the next.
    m_plan = scenario.m_plan;
    m_cycle = &kNoCycle;

    // Starts at 0 so that a plug-in that never writes its reply is reported as having replied 0.
    std::int32_t reply = 0;
    CreateArgs create{&reply};
    Send(IPC_CREATE, nullptr, &create);
    // This event follows its message because it carries the reply. The other messages are traced
    // before they are sent, so the requests made during them come after them in the trace.
    CTraceEvent created = MessageEvent(IPC_CREATE);
    created["reply"] = reply;
    m_sink.Emit(created);
    if (reply != 3) Problem("IPC_CREATE", "the reply is " + std::to_string(reply) + ", not 3");

    // Lives until Play returns, so a plug-in that keeps the pointer instead of copying the
    // function can still read it during the cycles.
    SetCallbackArgs callback{&CHost::Callback};
    m_sink.Emit(MessageEvent(IPC_SET_CALLBACK));
    Send(IPC_SET_CALLBACK, &callback, nullptr);

    m_sink.Emit(PlanEvent(0, m_plan));

    // With 4 cycles and repeat 3 the total is 12, and the cycle numbers run on from 1 to 12
    // without starting again at each round.
    const long long total = repeat * static_cast<long long>(scenario.m_cycles.size());
    long long number = 0;
    for (long long round = 0; round < repeat; ++round) {
        for (const CCycle& cycle : scenario.m_cycles) {
            PlayCycle(cycle, ++number);
            if (progress) progress(number, total);
        }
    }

    // Requests made during IPC_DESTROY are answered from the placeholder, and no pointer into the
    // caller's scenario is left behind once Play returns.
    m_cycle = &kNoCycle;
    m_sink.Emit(MessageEvent(IPC_DESTROY));
    Send(IPC_DESTROY, nullptr, nullptr);
    // From here on a late callback finds no host and is dropped.
    g_pActiveHost = nullptr;
}

// Keeps only a pointer to the cycle, which must stay alive until m_cycle is set again. The
// messages go out in the order the cycle lists them, and all of them see the same cycle data.
void CHost::PlayCycle(const CCycle& cycle, long long number) {
    m_cycle = &cycle;
    if (m_tracing) {
        CTraceEvent start = MakeEvent("cycle");
        start["cycle"] = number;
        start["state"] = cycle.m_state;
        m_sink.Emit(start);
    }

    for (const EHostMessage message : cycle.m_send) {
        const std::int32_t msg = message == EHostMessage::PlanAction ? IPC_PLAN_ACTION : IPC_UPDATE_WORLD;
        if (m_tracing) m_sink.Emit(MessageEvent(msg));
        Send(msg, nullptr, nullptr);
        // The plan text has to be given back within the message that asked for it. Releasing it
        // here reports a forgotten one once, against the message that left it, and lets the next
        // message begin with none handed out.
        if (m_planText) {
            Problem("IPC_GET_ACTION_PLAN", "the plan text was never given back (no call with the flag 0)");
            ReleasePlanText();
        }
    }

    if (m_tracing) m_sink.Emit(PlanEvent(number, m_plan));
}

// m_inMessage is true just while the entry function runs, which is what OnRequest tests. A plain
// flag is enough because no answering method sends a message, so sends do not nest.
void CHost::Send(std::int32_t msg, void* wparam, void* lparam) {
    m_inMessage = true;
    m_entry(msg, wparam, lparam);
    m_inMessage = false;
}

void IPC_CDECL CHost::Callback(std::int32_t code, void* wparam, void* lparam) {
    CHost* host = g_pActiveHost;
    if (host == nullptr) return;
    // Nothing may unwind through the plug-in's frames.
    try {
        host->OnRequest(code, wparam, lparam);
    } catch (const std::exception& e) {
        // The exception may have come from a code that has no name, and Problem needs a string in
        // either case.
        host->Problem(RequestName(code) != nullptr ? RequestName(code) : "callback",
                      std::string("the host failed to answer: ") + e.what());
    }
}

// Only records: a caller that returns with this call drops the request, while one that goes on
// still answers it. The event is emitted whether or not m_tracing is set, and the count goes up
// before the event is built.
void CHost::Problem(const char* request, const std::string& what) {
    ++m_problems;
    CTraceEvent event = MakeEvent("problem");
    event["request"] = request;
    event["what"] = what;
    m_sink.Emit(event);
}

void CHost::OnRequest(std::int32_t code, void* wparam, void* lparam) {
    const char* name = RequestName(code);
    if (name == nullptr) {
        // Counted by hand instead of through Problem, because there is no request name to give and
        // the event carries the number in its place.
        ++m_problems;
        CTraceEvent event = MakeEvent("problem");
        event["code"] = code;
        event["what"] = "request code outside the table";
        m_sink.Emit(event);
        return;
    }
    if (!m_inMessage) {
        Problem(name, "request made outside IPCProcessMsg");
        return;
    }
    switch (code) {
        case IPC_GET_ACTION_PLAN:
            AnswerActionPlan(wparam, lparam);
            break;
        case IPC_GET_STATE:
            AnswerState(wparam, lparam);
            break;
        case IPC_GET_PLAYER_IDS:
            AnswerPlayerIds(wparam, lparam);
            break;
        case IPC_GET_PLAYER:
            AnswerPlayer(wparam, lparam);
            break;
        case IPC_GET_FLAGS:
            AnswerFlags(wparam, lparam);
            break;
        case IPC_LOG:
            ReadLog(wparam, lparam);
            break;
        // Only IPC_SUBMIT_PLAN is left at this point, since the name lookup above has refused
        // unknown codes.
        default:
            ReadSubmittedPlan(wparam, lparam);
            break;
    }
}

void CHost::ReleasePlanText() { m_planText.reset(); }

// Serves both halves of an exchange: a flag other than 0 hands out a copy of the plan text, and 0
// gives it back. The host owns the buffer throughout; the plug-in only borrows its address.
void CHost::AnswerActionPlan(void* wparam, void* lparam) {
    const char* const name = "IPC_GET_ACTION_PLAN";
    auto* flag = static_cast<PlanTextFlagArgs*>(wparam);
    auto* text = static_cast<PlanTextArgs*>(lparam);
    if (flag == nullptr || flag->pAcquire == nullptr) return Problem(name, "no PlanTextFlagArgs.pAcquire");
    if (text == nullptr || text->ppText == nullptr) return Problem(name, "no PlanTextArgs.ppText");

    const std::uint8_t acquire = *flag->pAcquire;
    CTraceEvent event;
    if (m_tracing) {
        event = RequestEvent(IPC_GET_ACTION_PLAN);
        event["acquire"] = acquire;
    }
    if (acquire != 0) {
        // A second request frees the earlier buffer, so the address handed out before is no longer
        // valid.
        if (m_planText) {
            Problem(name, "asked for the plan text again before giving it back");
            ReleasePlanText();
        }
        const std::string planText = m_plan.ToText();
        m_planText.reset(new char[planText.size() + 1]);
        // The extra byte copies the terminating zero: a text of 4 characters takes 5 bytes. Being
        // a copy, the text does not change if a plan is submitted before it is given back.
        std::memcpy(m_planText.get(), planText.c_str(), planText.size() + 1);
        *text->ppText = m_planText.get();
        if (m_tracing) {
            event["text"] = planText;
            m_sink.Emit(event);
        }
        return;
    }
    if (m_tracing) m_sink.Emit(event);
    if (!m_planText) return Problem(name, "gave back a plan text it was not handed");
    // Only the address is compared. The host then frees its own buffer, never what the slot points
    // to, so an overwritten slot is reported without harm to the heap.
    if (*text->ppText != m_planText.get()) Problem(name, "the slot no longer holds the plan text's address");
    ReleasePlanText();
}

void CHost::AnswerState(void* wparam, void* lparam) {
    auto* args = static_cast<StateArgs*>(lparam);
    // A stray wparam is reported but the state is still answered; only a missing place to write it
    // stops the answer.
    if (wparam != nullptr) Problem("IPC_GET_STATE", "wparam is not null");
    if (args == nullptr || args->pState == nullptr) return Problem("IPC_GET_STATE", "no StateArgs.pState");
    *args->pState = m_cycle->m_state;
    if (!m_tracing) return;
    CTraceEvent event = RequestEvent(IPC_GET_STATE);
    event["state"] = m_cycle->m_state;
    m_sink.Emit(event);
}

// Meant to be called twice: with both arrays null to learn the counts, then with arrays to fill.
// Both calls see the same cycle within a message, so the counts still hold for the second.
void CHost::AnswerPlayerIds(void* wparam, void* lparam) {
    const char* const name = "IPC_GET_PLAYER_IDS";
    auto* args = static_cast<PlayerIdsArgs*>(lparam);
    if (wparam != nullptr) Problem(name, "wparam is not null");
    if (args == nullptr) return Problem(name, "no PlayerIdsArgs");
    if (args->pCount1 == nullptr || args->pCount2 == nullptr) return Problem(name, "a count member is null");

    const std::int32_t count1 = CountOf(m_cycle->m_players1.size());
    const std::int32_t count2 = CountOf(m_cycle->m_players2.size());
    *args->pCount1 = count1;
    *args->pCount2 = count2;
    // The counts are already written by now, even for a call that is then refused for having just
    // one array.
    const bool countsCall = args->pIds1 == nullptr && args->pIds2 == nullptr;
    if (!countsCall && (args->pIds1 == nullptr || args->pIds2 == nullptr)) {
        return Problem(name, "one id array is null");
    }
    CTraceEvent ids1 = CTraceEvent::array();
    CTraceEvent ids2 = CTraceEvent::array();
    if (!countsCall) {
        // The host cannot see how large the arrays are; they must have room for the counts it
        // reported.
        for (std::int32_t i = 0; i < count1; ++i) args->pIds1[i] = m_cycle->m_players1[i].m_id;
        for (std::int32_t i = 0; i < count2; ++i) args->pIds2[i] = m_cycle->m_players2[i].m_id;
    }
    if (!m_tracing) return;
    CTraceEvent event = RequestEvent(IPC_GET_PLAYER_IDS);
    if (countsCall) {
        event["count1"] = count1;
        event["count2"] = count2;
        m_sink.Emit(event);
        return;
    }
    for (std::int32_t i = 0; i < count1; ++i) ids1.push_back(args->pIds1[i]);
    for (std::int32_t i = 0; i < count2; ++i) ids2.push_back(args->pIds2[i]);
    event["ids1"] = ids1;
    event["ids2"] = ids2;
    m_sink.Emit(event);
}

void CHost::AnswerPlayer(void* wparam, void* lparam) {
    const char* const name = "IPC_GET_PLAYER";
    auto* key = static_cast<PlayerKeyArgs*>(wparam);
    auto* data = static_cast<PlayerDataArgs*>(lparam);
    if (key == nullptr || key->pFirstList == nullptr || key->pId == nullptr) {
        return Problem(name, "no PlayerKeyArgs, or a null member in it");
    }
    if (data == nullptr || data->pScalar == nullptr || data->pVec1 == nullptr || data->pVec2 == nullptr) {
        return Problem(name, "no PlayerDataArgs, or a null member in it");
    }
    const std::uint8_t firstList = *key->pFirstList;
    const std::int32_t id = *key->pId;
    // A flag such as 2 is reported and then treated as 0, so the second list is searched.
    if (firstList > 1) Problem(name, "the list flag is " + std::to_string(firstList) + ", neither 1 nor 0");

    const auto& players = firstList == 1 ? m_cycle->m_players1 : m_cycle->m_players2;
    static const CPlayerData kUnknown;
    const CPlayerData* player = &kUnknown;
    // The first player with the id wins if a list holds the same id twice.
    for (const CPlayerData& candidate : players) {
        if (candidate.m_id == id) {
            player = &candidate;
            break;
        }
    }
    *data->pScalar = player->m_scalar;
    WriteVector(*data->pVec1, player->m_vec1);
    WriteVector(*data->pVec2, player->m_vec2);
    if (m_tracing) {
        CTraceEvent event = RequestEvent(IPC_GET_PLAYER);
        event["list"] = firstList == 1 ? 1 : 2;
        event["id"] = id;
        event["scalar"] = player->m_scalar;
        event["vec1"] = VectorJson(player->m_vec1);
        event["vec2"] = VectorJson(player->m_vec2);
        m_sink.Emit(event);
    }
    // Compares addresses, not ids, so a listed player whose id is 0 is not mistaken for the
    // placeholder. The values have been written by then, so the plug-in does not read leftovers.
    if (player == &kUnknown)
        Problem(name, "id " + std::to_string(id) + " is not in that list; answered zeros");
}

void CHost::AnswerFlags(void* wparam, void* lparam) {
    const char* const name = "IPC_GET_FLAGS";
    auto* args = static_cast<FlagListArgs*>(lparam);
    if (wparam != nullptr) Problem(name, "wparam is not null");
    if (args == nullptr || args->pCount == nullptr) return Problem(name, "no FlagListArgs.pCount");

    const auto& flags = m_cycle->m_flags;
    const std::int32_t count = CountOf(flags.size());
    *args->pCount = count;
    // All three arrays null is the call that only asks for the count; some null and some not is
    // refused below.
    if (args->pIds == nullptr && args->ppVec1 == nullptr && args->ppVec2 == nullptr) {
        if (!m_tracing) return;
        CTraceEvent event = RequestEvent(IPC_GET_FLAGS);
        event["count"] = count;
        m_sink.Emit(event);
        return;
    }
    if (args->pIds == nullptr || args->ppVec1 == nullptr || args->ppVec2 == nullptr) {
        return Problem(name, "an array member is null in the second call");
    }
    // Each vector pointer is checked before anything is written through them, so a null at
    // position 2 does not leave flags 0 and 1 filled in. The count has been written already.
    for (std::int32_t k = 0; k < count; ++k) {
        if (args->ppVec1[k] == nullptr || args->ppVec2[k] == nullptr) {
            return Problem(name, "vector pointer " + std::to_string(k) + " is null");
        }
    }
    for (std::int32_t k = 0; k < count; ++k) {
        const CFlagData& flag = flags[static_cast<std::size_t>(k)];
        args->pIds[k] = flag.m_id;
        WriteVector(*args->ppVec1[k], flag.m_vec1);
        WriteVector(*args->ppVec2[k], flag.m_vec2);
    }
    if (!m_tracing) return;
    CTraceEvent list = CTraceEvent::array();
    for (const CFlagData& flag : flags) {
        CTraceEvent item = CTraceEvent::object();
        item["id"] = flag.m_id;
        item["vec1"] = VectorJson(flag.m_vec1);
        item["vec2"] = VectorJson(flag.m_vec2);
        list.push_back(item);
    }
    CTraceEvent event = RequestEvent(IPC_GET_FLAGS);
    event["flags"] = list;
    m_sink.Emit(event);
}

// Here the arguments come in wparam and lparam has to be null, the reverse of the state, id and
// flag requests.
void CHost::ReadLog(void* wparam, void* lparam) {
    auto* args = static_cast<LogArgs*>(wparam);
    if (lparam != nullptr) Problem("IPC_LOG", "lparam is not null");
    if (args == nullptr || args->pKind == nullptr || args->pszText == nullptr) {
        return Problem("IPC_LOG", "no LogArgs, or a null member in it");
    }
    const std::string text = args->pszText;
    if (m_tracing) {
        CTraceEvent event = RequestEvent(IPC_LOG);
        event["kind"] = *args->pKind;
        event["text"] = text;
        m_sink.Emit(event);
    }
    // 1023 characters pass and 1024 are reported; the trace has the whole text either way.
    if (text.size() > 1023) Problem("IPC_LOG", "the text is longer than 1023 characters");
}

void CHost::ReadSubmittedPlan(void* wparam, void* lparam) {
    const char* const name = "IPC_SUBMIT_PLAN";
    auto* args = static_cast<SubmitPlanArgs*>(wparam);
    if (lparam != nullptr) Problem(name, "lparam is not null");
    if (args == nullptr || args->pszText == nullptr) return Problem(name, "no SubmitPlanArgs.pszText");
    const std::string text = args->pszText;
    if (m_tracing) {
        CTraceEvent event = RequestEvent(IPC_SUBMIT_PLAN);
        event["text"] = text;
        m_sink.Emit(event);
    }

    // The whole text is parsed before any of it is applied, so a mistake in the last command keeps
    // the first ones from taking effect too.
    const CChangeParse parsed = ParseChangeText(text);
    if (!parsed.m_ok) {
        // Built by hand because it carries more than Problem takes: where parsing stopped, what
        // was expected there and the text itself, so it can be understood even with tracing off.
        ++m_problems;
        CTraceEvent problem = MakeEvent("problem");
        problem["request"] = name;
        problem["what"] = "change text does not parse; plan left as it was";
        problem["position"] = parsed.m_error.m_position;
        problem["expected"] = parsed.m_error.m_expected;
        problem["text"] = text;
        m_sink.Emit(problem);
        return;
    }
    std::string error;
    // The message relies on ApplyChanges leaving m_plan untouched when it returns false.
    if (!ApplyChanges(m_plan, parsed.m_commands, error)) Problem(name, error + "; plan left as it was");
}
