#include "tests/remote/RoundTrip.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "hostkit/CHostSession.h"
#include "hostkit/CHostWorld.h"
#include "hostkit/CLentPlanTexts.h"
#include "hostkit/ChangeText.h"
#include "remote/CPlayerTexts.h"
#include "remote/RequestWire.h"

// These two are told apart by address, not by content: another copy of the same text would count
// as lent.
const char CPluginSide::kForeign[] = "Kick(\"own\")";
const char CPluginSide::kOtherForeign[] = "Kick(\"other\")";

namespace {

// Writes the bytes in memory order, padding included, so a stray write shows even where no field
// lies. An int32 of 1 gives 01000000 on a little-endian machine. Pointers must not go through
// here, as their values change from run to run.
template <typename T>
void AppendBytes(std::string& out, const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    char hex[4];
    for (unsigned char byte : bytes) {
        std::snprintf(hex, sizeof hex, "%02x", byte);
        out += hex;
    }
    out += ' ';
}

// A vector with a mark in every byte, the reserved ones and the padding too.
void Mark(IPCVector3D& vector, int seed) {
    // The fill comes first, so that the assignments below leave it only in the bytes they do not
    // cover. Seed 1 fills with 0xA1 and then sets x to -1.25, y to 3, z to 1000000001 and tag to
    // -101.
    std::memset(&vector, 0xA0 + seed, sizeof vector);
    vector.x = -seed - 0.25;
    vector.y = seed * 3.0;
    vector.z = 1e9 + seed;
    vector.tag = -100 - seed;
}

}  // namespace

// The argument records point into this very object, so they are good only while it lives and stays
// in place.
CPluginSide::CPluginSide() {
    m_flag.pAcquire = &m_acquire;
    m_text.ppText = &m_slot;
    m_otherText.ppText = &m_otherSlot;
    m_stateArgs.pState = &m_state;
    m_log.pKind = &m_kind;
    // The pointer is taken once, here; whoever assigns a new text to the string has to set it
    // again.
    m_log.pszText = m_logText.c_str();
    m_submit.pszText = m_change.c_str();
    for (int list = 0; list < 2; ++list) {
        // The first list starts at 1000 and the second at 2000, so an id the host left alone can
        // be told by its value.
        for (int i = 0; i < kRoom; ++i) m_ids[list][i] = 1000 * (list + 1) + i;
    }
    m_idArgs.pCount1 = &m_counts[0];
    m_idArgs.pCount2 = &m_counts[1];
    m_key.pFirstList = &m_first;
    m_key.pId = &m_id;
    Mark(m_vec[0], 1);
    Mark(m_vec[1], 2);
    m_data.pScalar = &m_scalar;
    m_data.pVec1 = &m_vec[0];
    m_data.pVec2 = &m_vec[1];
    for (int i = 0; i < kRoom; ++i) {
        m_flagIds[i] = 500 + i;
        for (int k = 0; k < 2; ++k) {
            // No two vectors share a seed, and 1 and 2 are taken above: entry 1 of the second
            // array gets 3 + 2 + 1 = 6.
            Mark(m_flagVecs[k][i], 3 + 2 * i + k);
            m_flagPtrs[k][i] = &m_flagVecs[k][i];
        }
    }
    m_flags.pCount = &m_flagCount;
}

// Addresses differ between runs, so a slot is reduced to a word and a vector pointer to whether it
// still points at its own vector; the rest goes in byte by byte. A lent text is not followed,
// which lets this run after the text has gone.
std::string CPluginSide::Snapshot() const {
    std::string out;
    AppendBytes(out, m_acquire);
    for (const char* slot : {m_slot, m_otherSlot}) {
        out += slot == nullptr         ? "null "
               : slot == kForeign      ? "foreign "
               : slot == kOtherForeign ? "other-foreign "
                                       : "lent ";
    }
    AppendBytes(out, m_state);
    AppendBytes(out, m_counts);
    AppendBytes(out, m_otherCounts);
    AppendBytes(out, m_ids);
    AppendBytes(out, m_scalar);
    AppendBytes(out, m_vec);
    AppendBytes(out, m_flagCount);
    AppendBytes(out, m_otherFlagCount);
    AppendBytes(out, m_flagIds);
    AppendBytes(out, m_flagVecs);
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < kRoom; ++i) out += m_flagPtrs[k][i] == &m_flagVecs[k][i] ? "=" : "moved";
    }
    return out;
}

// With read false the pointer is noted but not followed, so a script can also note a slot whose
// text it has given back.
void CPluginSide::SeeSlot(const char* slot, bool read) {
    if (slot == nullptr || slot == kForeign || slot == kOtherForeign) {
        m_seen.push_back(slot == nullptr ? "null" : slot == kForeign ? "foreign" : "other foreign");
    } else {
        m_seen.push_back(read ? std::string("text ") + slot : "lent");
    }
}

namespace {

// Notes the value found in a record before overwriting it, so that m_read shows what the request
// carried across. The settings are held by reference and must outlive this object, and m_session
// must be set before a message is sent.
class CTestAnswers : public CHostAnswers {
public:
    explicit CTestAnswers(const CHostSettings& settings) : m_settings(settings) {}

    void Answer(const CDecodedRequest& request, std::vector<std::string>& defects) override {
        switch (request.m_kind) {
            case ERequest::kGetActionPlan:
                AnswerPlanText(request);
                break;
            case ERequest::kGetState:
                m_read.push_back("state, was " + std::to_string(*request.m_state->pState));
                *request.m_state->pState = m_settings.m_state;
                break;
            case ERequest::kGetPlayerIds:
                AnswerPlayerIds(*request.m_playerIds, request.m_countsOnly);
                break;
            case ERequest::kGetPlayer:
                AnswerPlayer(request);
                break;
            case ERequest::kGetFlags:
                AnswerFlags(*request.m_flagList, request.m_countsOnly);
                break;
            case ERequest::kLog:
                m_read.push_back("log " + std::to_string(*request.m_log->pKind) + " " +
                                 request.m_log->pszText);
                break;
            case ERequest::kSubmitPlan: {
                const std::string text = request.m_submit->pszText;
                m_read.push_back("submit " + text);
                if (!ParseChangeText(text).m_ok) defects.push_back("the change text does not parse");
                break;
            }
        }
        // The nested message leaves after the answer is written but before the callback returns.
        // The mark is set before sending, because the nested script may make the same request and
        // would otherwise nest without end.
        if (request.m_code == m_settings.m_nestAfter && !m_nested) {
            m_nested = true;
            m_session->Send(m_settings.m_nestedMessage);
        }
    }
    void MessageBegan() override { m_lent.BeginMessage(); }
    void MessageEnded() override { m_lent.EndMessage(); }

    CHostSession* m_session = nullptr;
    std::vector<std::string> m_read;

private:
    // Flag 0 gives the text back; any other flag asks for one. When no new text is handed over,
    // the one lent before is taken back, and kNull then also clears the slot.
    void AnswerPlanText(const CDecodedRequest& request) {
        m_read.push_back("plan text, flag " + std::to_string(request.m_flag));
        if (request.m_flag == 0) return m_lent.TakeBack(request);
        switch (m_settings.m_plan) {
            case EPlanAnswer::kText:
                return m_lent.HandOver(request, m_settings.m_text);
            case EPlanAnswer::kNull:
                m_lent.TakeBack(request);
                *request.m_planText->ppText = nullptr;
                return;
            case EPlanAnswer::kUnwritten:
                return m_lent.TakeBack(request);
        }
    }

    void AnswerPlayerIds(const PlayerIdsArgs& args, bool countsOnly) {
        std::int32_t* counts[2] = {args.pCount1, args.pCount2};
        std::int32_t* ids[2] = {args.pIds1, args.pIds2};
        std::string read = countsOnly ? "player counts" : "player ids";
        for (int list = 0; list < 2; ++list) {
            const std::vector<std::int32_t>& players = m_settings.m_players[list];
            read += ", was " + std::to_string(*counts[list]);
            // When only counts are asked for, the id lists may be null, so they are not touched.
            if (countsOnly) {
                *counts[list] = CountOf(players.size());
                continue;
            }
            // A negative count is raised to 0 before the cast, which would otherwise make it huge.
            // With five players, a count of 3 gets three ids and a count of -1 gets none.
            const std::size_t given =
                std::min(players.size(), static_cast<std::size_t>(std::max(*counts[list], 0)));
            for (std::size_t i = 0; i < given; ++i) ids[list][i] = players[i];
            // Changed only after the copy, which needs the count the plug-in presented.
            if (m_settings.m_countChange) *counts[list] = m_settings.m_changedPlayers[list];
        }
        m_read.push_back(read);
    }

    // The values follow from the id, so a mixed-up field shows: id 4 gives the scalar 6, then 4,
    // -4, 0.25, 104 and 8, 0.5, -0.125, 204.
    void AnswerPlayer(const CDecodedRequest& request) {
        const std::int32_t id = *request.m_playerKey->pId;
        m_read.push_back("player " + std::to_string(request.m_flag) + " " + std::to_string(id));
        *request.m_playerData->pScalar = id * 1.5;
        WriteVector(*request.m_playerData->pVec1, {1.0 * id, -1.0 * id, 0.25, id + 100});
        WriteVector(*request.m_playerData->pVec2, {2.0 * id, 0.5, -0.125, id + 200});
    }

    void AnswerFlags(const FlagListArgs& args, bool countsOnly) {
        const std::vector<std::int32_t>& flags = m_settings.m_flagIds;
        std::string read = (countsOnly ? "flag count, was " : "flags, was ") + std::to_string(*args.pCount);
        if (countsOnly) {
            *args.pCount = CountOf(flags.size());
            m_read.push_back(read);
            return;
        }
        const std::size_t given = std::min(flags.size(), static_cast<std::size_t>(std::max(*args.pCount, 0)));
        for (std::size_t i = 0; i < given; ++i) {
            args.pIds[i] = flags[i];
            IPCVector3D* vectors[2] = {args.ppVec1[i], args.ppVec2[i]};
            for (int k = 0; k < 2; ++k) {
                // A null vector is noted and skipped; the other vector of the same entry is still
                // written.
                if (vectors[k] == nullptr) {
                    read += ", vector " + std::to_string(k) + " of " + std::to_string(i) + " null";
                    continue;
                }
                // The old tag has to be read before WriteVector replaces it. Flag id 7 then gives
                // 70 as first value and tag of the first vector, and 71 in the second.
                read += ", vector " + std::to_string(k) + " of " + std::to_string(i) + " tag was " +
                        std::to_string(vectors[k]->tag);
                WriteVector(*vectors[k], {10.0 * flags[i] + k, -1.0, 3.5, flags[i] * 10 + k});
            }
        }
        if (m_settings.m_countChange) *args.pCount = m_settings.m_changedFlags;
        m_read.push_back(read);
    }

    const CHostSettings& m_settings;
    CLentPlanTexts m_lent;
    bool m_nested = false;
};

class CBreachList : public CSessionObserver {
public:
    // Breaches become plain texts, so the lists of two runs can be compared directly.
    void OnBreach(const CBreach& breach) override {
        m_breaches.push_back(breach.m_request + " in " + std::to_string(breach.m_message) + ": " +
                             breach.m_what);
    }
    std::vector<std::string> m_breaches;
};

// The run going on: the plug-in's side and, through the wire, both ends.
const CCase* g_case = nullptr;
CPluginSide* g_plugin = nullptr;
// Null in a direct run, which is how Request chooses its way. ServeFrames sets this one without
// g_texts, so each is tested by itself.
CStandIns* g_standIns = nullptr;
CPlayerTexts* g_texts = nullptr;
CRunResult* g_result = nullptr;
bool g_cutAnswers = false;
// Counts the entries now running. A script has to return normally for it to fall back to 0.
int g_depth = 0;
// Through the wire: the requests whose answers the host is writing, the
// innermost last.
std::vector<CPackedRequest*> g_inFlight;

// A message the host sends from inside an answer: what it wrote so far
// reaches the plug-in's records first, as it would in one process.
void DeliverAnswerSoFar() {
    // Needs a request in flight, which Entry checks; the innermost one is the one the host is
    // still answering.
    CWireWriter soFar;
    if (!g_standIns->PackAnswerSoFar(soFar)) {
        g_result->m_wireFailed = true;
        return;
    }
    CWireReader reader(soFar.Frame());
    if (!WriteAnswer(*g_inFlight.back(), reader, *g_texts)) g_result->m_wireFailed = true;
}

void IPC_CDECL Entry(std::int32_t msg, void* /*wparam*/, void* /*lparam*/) {
    // This comes before BeginMessage because the answer belongs to the outer message: a text
    // copied after it would end with the nested message, while the outer one may still use it.
    if (g_standIns != nullptr && !g_inFlight.empty()) DeliverAnswerSoFar();
    if (g_texts != nullptr) g_texts->BeginMessage();
    ++g_depth;
    // The outermost message runs the case's script; those sent from inside an answer run the
    // nested one, if the case has it.
    if (g_depth == 1) g_case->m_script(*g_plugin, msg);
    if (g_depth > 1 && g_case->m_nested != nullptr) g_case->m_nested(*g_plugin, msg);
    --g_depth;
    if (g_texts != nullptr) g_texts->EndMessage();
}

// Carries one request to the host and its answer back. A step that fails marks the run, and a
// failure before the answer is packed also skips the steps after it.
void ThroughTheWire(std::int32_t code, void* wparam, void* lparam) {
    CWireWriter frame;
    CPackedRequest packed;
    const bool packedWhole = PackRequest(code, wparam, lparam, *g_texts, frame, packed);
    std::int32_t rebuiltCode = 0;
    void* standInW = nullptr;
    void* standInL = nullptr;
    CWireReader reader(frame.Frame());
    // A request that does not pack, rebuild or keep its code never reaches the host.
    if (!packedWhole || !g_standIns->Rebuild(reader, rebuiltCode, standInW, standInL) ||
        rebuiltCode != code) {
        g_result->m_wireFailed = true;
        return;
    }
    // The pointer is to a local, so it is listed only while the callback runs. Requests made by a
    // nested script are pushed behind it and gone again before this pop.
    g_inFlight.push_back(&packed);
    CHostSession::Callback(rebuiltCode, standInW, standInL);
    g_inFlight.pop_back();
    CWireWriter answer;
    if (!g_standIns->PackAnswer(answer)) {
        g_result->m_wireFailed = true;
        return;
    }
    const std::string& whole = answer.Frame();
    // Every answer cut short must be refused and leave the records unchanged: five bytes give five
    // tries, with sizes 0 to 4. This runs before the whole answer is written, since afterwards a
    // wrongly written value could equal the one already there.
    for (std::size_t size = 0; g_cutAnswers && size < whole.size(); ++size) {
        const std::string before = g_plugin->Snapshot();
        CWireReader cut(whole.data(), size);
        if (WriteAnswer(packed, cut, *g_texts) || g_plugin->Snapshot() != before)
            ++g_result->m_cutAnswersTaken;
    }
    CWireReader answerReader(whole);
    if (!WriteAnswer(packed, answerReader, *g_texts)) g_result->m_wireFailed = true;
    // Nested exchanges finish first, so they stand before the outer one in the list.
    g_result->m_frames.emplace_back(frame.Frame(), answer.Frame());
}

}  // namespace

// Scripts call this in place of the host's callback, so the same script serves both ways.
void Request(std::int32_t code, void* wparam, void* lparam) {
    if (g_standIns != nullptr) return ThroughTheWire(code, wparam, lparam);
    CHostSession::Callback(code, wparam, lparam);
}

CRunResult PlayCase(const CCase& test, EWay way) {
    const bool remote = way != EWay::kDirect;
    g_cutAnswers = way == EWay::kWireCuttingAnswers;
    CRunResult result;
    CPluginSide plugin;
    CTestAnswers answers(test.m_host);
    CBreachList breaches;
    CStandIns standIns;
    CPlayerTexts texts(false, nullptr);
    g_case = &test;
    g_plugin = &plugin;
    g_result = &result;
    g_standIns = remote ? &standIns : nullptr;
    g_texts = remote ? &texts : nullptr;
    {
        // The session lives in its own block, so that it has ended before the results below are
        // gathered.
        CHostSession session(&Entry, answers, &breaches);
        answers.m_session = &session;
        for (const std::int32_t message : test.m_messages) {
            session.Send(message);
            // Between messages no request is in flight; clearing within one could take records
            // from under an answer still being written.
            if (remote) standIns.Clear();
        }
    }
    // These point at locals of this call, and Request and Entry choose their way by them.
    g_standIns = nullptr;
    g_texts = nullptr;
    result.m_breaches = breaches.m_breaches;
    result.m_host = answers.m_read;
    result.m_seen = plugin.m_seen;
    result.m_records = plugin.Snapshot();
    return result;
}

namespace {

const std::vector<std::string>* g_frames = nullptr;
CServed* g_served = nullptr;

// Plays the player's side from frames alone: an answer is packed to see whether it can be, then
// dropped, as there are no records to write it to.
void IPC_CDECL ServeEntry(std::int32_t /*msg*/, void* /*wparam*/, void* /*lparam*/) {
    // The host here sends no message from inside an answer.
    if (g_depth > 0) return;
    ++g_depth;
    for (const std::string& frame : *g_frames) {
        CWireReader reader(frame);
        std::int32_t code = 0;
        void* wparam = nullptr;
        void* lparam = nullptr;
        if (!g_standIns->Rebuild(reader, code, wparam, lparam)) continue;
        ++g_served->m_rebuilt;
        CHostSession::Callback(code, wparam, lparam);
        CWireWriter answer;
        if (!g_standIns->PackAnswer(answer)) ++g_served->m_unanswered;
    }
    --g_depth;
}

}  // namespace

// Serves all the frames within a single message, with default settings and no observer; the two
// counts are the whole result.
CServed ServeFrames(const std::vector<std::string>& frames, std::int32_t message) {
    CServed served;
    const CHostSettings settings;
    CTestAnswers answers(settings);
    CStandIns standIns;
    g_frames = &frames;
    g_served = &served;
    g_standIns = &standIns;
    {
        CHostSession session(&ServeEntry, answers, nullptr);
        answers.m_session = &session;
        session.Send(message);
    }
    g_standIns = nullptr;
    return served;
}
