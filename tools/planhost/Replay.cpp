/*
 * Replays a recording by calling the plug-in's entry with the recorded messages and checking its
 * callbacks against the recorded requests. Replay opens the recording and the library, and
 * PlayTopLevel takes one message at a time. PlayMessage enters the plug-in, which calls back into
 * OnRequest; that compares the request, plays nested messages through PlayMessage again, then
 * writes the recorded answer. m_frames holds one entry per message in progress, and m_rules the
 * conversation state of the innermost. The first mismatch goes through Differs, which sets
 * m_stopped; PlayMessage and OnRequest check that flag before going on.
 */
#include "Replay.h"

#include <deque>
#include <exception>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

#include "CConversation.h"
#include "CJsonLineWriter.h"
#include "CPluginLibrary.h"
#include "CRecording.h"
#include "LosslessText.h"
#include "Options.h"
#include "ProtocolNames.h"
#include "RequestRecord.h"

namespace {

using json = nlohmann::ordered_json;

// Stands in a report for the side that has no request. It is not JSON, so it cannot equal a dumped
// value, and Differs recognises it by content.
const char kEndOfMessage[] = "(end of message)";

constexpr int kExitOk = 0;
constexpr int kExitDiffers = 1;
constexpr int kExitBadInput = 2;

// One line with non-ASCII characters escaped, so a byte offset in the text is also its column on
// the screen, which the caret in Differs relies on.
std::string Shown(const json& value) { return value.dump(-1, ' ', true); }

// The writer's text as the same canonical JSON as the recording's values, so
// that the two compare byte for byte.
std::string Canonical(const CJsonLineWriter& writer) { return Shown(json::parse(writer.Buffer())); }

std::int32_t Int(const json& value) { return value.is_number_integer() ? value.get<std::int32_t>() : 0; }

// Straight into the record's member: on 32-bit x86 a double returned by
// value may pass through the x87 registers, which quiet a signalling NaN.
void WriteDouble(const json& value, double& out) {
    if (!value.is_string() || !DoubleFromBits(value.get_ref<const std::string&>(), out)) out = 0.0;
}

void WriteVector(const json& value, IPCVector3D* vector) {
    // The recorded form is [x, y, z, tag], with the three doubles as bit strings. A null target or
    // another shape leaves the plug-in's vector untouched.
    if (vector == nullptr || !value.is_array() || value.size() != 4) return;
    WriteDouble(value[0], vector->x);
    WriteDouble(value[1], vector->y);
    WriteDouble(value[2], vector->z);
    vector->tag = Int(value[3]);
}

void WriteInts(const json& values, std::int32_t* out, std::int32_t room) {
    if (!values.is_array()) return;
    // room bounds the writes, not the recording: five values with a room of 3 write three, and a
    // room of zero or less writes nothing, so out is not touched.
    for (std::size_t i = 0; i < values.size() && static_cast<std::int32_t>(i) < room; ++i) out[i] = Int(values[i]);
}

class CReplayer;
// The replayer the callback serves: the callback carries no context.
CReplayer* g_pCurrent = nullptr;

class CReplayer {
public:
    // The callback finds its replayer through g_pCurrent, so one replayer may live at a time; a
    // second would take over the first one's callbacks and clear the pointer when it goes.
    CReplayer(IPCProcessMsgFn entry, std::string name) : m_entry(entry), m_name(std::move(name)) { g_pCurrent = this; }
    ~CReplayer() { g_pCurrent = nullptr; }

    // False once a difference was found.
    bool PlayTopLevel(const json& message) {
        ++m_message;
        PlayMessage(message);
        m_texts.clear();
        return !m_stopped;
    }

    long long Requests() const { return m_requests; }

private:
    // A message in progress: its recorded requests and the index of the next one expected. The
    // pointer leads into the recording's JSON, which has to outlive the frame.
    struct CFrame {
        const json* m_requests;
        std::size_t m_next = 0;
    };

    static void IPC_CDECL Callback(std::int32_t code, void* wparam, void* lparam) {
        if (g_pCurrent == nullptr) return;
        try {
            g_pCurrent->OnRequest(code, wparam, lparam);
        } catch (...) {
        }
    }

    void PlayMessage(const json& message) {
        const std::int32_t msg = Int(message["msg"]);
        // 2 passes an argument record with its pointer filled in, 1 passes the record with a null
        // pointer inside, and 0 or a missing member passes no record, so the plug-in meets the
        // same nulls as when recorded.
        const int args = message.contains("args") ? Int(message["args"]) : -1;
        std::int32_t reply = 0;
        CreateArgs create{args == 2 ? &reply : nullptr};
        SetCallbackArgs callback{args == 2 ? &CReplayer::Callback : nullptr};
        void* wparam = nullptr;
        void* lparam = nullptr;
        if (msg == IPC_CREATE && args > 0) lparam = &create;
        if (msg == IPC_SET_CALLBACK && args > 0) wparam = &callback;

        // Static because the frame keeps a pointer to the list: a message without requests needs
        // an empty array that outlives this expression.
        static const json kNone = json::array();
        const json& requests = message.contains("requests") ? message["requests"] : kNone;
        CConversation interrupted;
        const bool nested = !m_frames.empty();
        // A nested message is judged from a fresh conversation, while the interrupted one is set
        // aside and put back after EndMessage, so that the outer message goes on where it stopped.
        // Top-level messages share one conversation.
        if (nested) interrupted = std::exchange(m_rules, CConversation());
        m_rules.BeginMessage(msg);
        m_frames.push_back(CFrame{&requests});
        std::vector<std::string> defects;
        try {
            m_entry(msg, wparam, lparam);
        } catch (const std::exception& e) {
            defects.push_back(std::string("an exception left IPCProcessMsg: ") + e.what());
        } catch (...) {
            defects.push_back("an exception left IPCProcessMsg");
        }
        // Copied before the pop because m_next is needed below, to see whether the plug-in
        // returned with recorded requests still unasked.
        const CFrame frame = m_frames.back();
        m_frames.pop_back();
        m_rules.EndMessage(defects);
        if (nested) m_rules = std::move(interrupted);
        // The difference was found in a callback or a nested message and is already reported;
        // comparing further would print a second report.
        if (m_stopped) return;

        if (frame.m_next < requests.size()) {
            return Differs(Shown(requests[frame.m_next]["in"]), kEndOfMessage, msg);
        }
        // What the plug-in left: the reply and the message's own breaches.
        CJsonLineWriter returned;
        returned.BeginObject();
        if (msg == IPC_CREATE && args == 2) {
            returned.Key("reply");
            returned.Int(reply);
            // A reply of 5 yields both the "reply" member and a breach text, so it matches only a
            // recording that holds the same two.
            if (reply != 3) defects.push_back("the reply is " + std::to_string(reply) + ", not 3");
        }
        if (!defects.empty()) {
            returned.Key("breaches");
            returned.BeginArray();
            for (const std::string& what : defects) returned.Text(what);
            returned.EndArray();
        }
        returned.EndObject();
        // A message recorded without "returned" counts as an empty object, which equals what is
        // built here when there is no reply and no breach.
        const std::string expected = Shown(message.value("returned", json::object()));
        const std::string actual = Canonical(returned);
        if (expected != actual) Differs("returned " + expected, "returned " + actual, msg);
    }

    void OnRequest(std::int32_t code, void* wparam, void* lparam) {
        if (m_stopped || m_frames.empty()) return;
        ++m_requests;
        CDecodedRequest request;
        const CJudgedRequest judged = JudgePluginSide(m_rules, code, wparam, lparam, request);
        const bool admitted = judged.m_admitted;
        const bool readable = judged.m_readable;
        const CPresentedCounts& presented = judged.m_presented;
        CJsonLineWriter live;
        AppendPluginSide(live, request, readable, presented, judged.m_defects);

        // This reference holds only until a nested message is played: PlayMessage pushes onto
        // m_frames, which may move its elements. The index is therefore advanced first, and
        // recorded refers to the recording itself, which stays put.
        CFrame& frame = m_frames.back();
        const std::int32_t msg = m_rules.Message();
        if (frame.m_next >= frame.m_requests->size()) return Differs(kEndOfMessage, Canonical(live), msg);
        const json& recorded = (*frame.m_requests)[frame.m_next++];
        const std::string expected = Shown(recorded["in"]);
        const std::string actual = Canonical(live);
        if (expected != actual) return Differs(expected, actual, msg);

        // Nested messages run after the comparison and before the answer is written, so the
        // plug-in is re-entered while its own request is still open.
        if (recorded.contains("nested")) {
            for (const json& message : recorded["nested"]) {
                PlayMessage(message);
                if (m_stopped) return;
            }
        }
        // An unreadable request is compared but not answered, since its pointers cannot be written
        // through. The rules learn of an answer only if they also admitted the request.
        if (readable && recorded.contains("out")) Answer(request, recorded["out"], presented);
        if (admitted && readable) m_rules.Answered(request);
    }

    void Answer(const CDecodedRequest& request, const json& out, const CPresentedCounts& presented) {
        switch (request.m_kind) {
            case ERequest::kGetActionPlan: {
                if (request.m_flag != 1 || !out.contains("text")) return;
                std::string text;
                std::string error;
                const json& given = out["text"];
                // An empty object records a null text pointer, as distinct from an empty text.
                if (given.is_object() && given.empty()) {
                    *request.m_planText->ppText = nullptr;
                } else if (ReadLosslessText(given, text, error)) {
                    // A deque keeps its elements in place when it grows at the end, so pointers
                    // given out earlier stay valid. In a vector, short texts held inside the
                    // string objects would move.
                    m_texts.push_back(std::move(text));
                    *request.m_planText->ppText = m_texts.back().c_str();
                }
                return;
            }
            case ERequest::kGetState:
                *request.m_state->pState = Int(out.value("state", json(0)));
                return;
            case ERequest::kGetPlayerIds: {
                PlayerIdsArgs& args = *request.m_playerIds;
                *args.pCount1 = Int(out.value("count1", json(0)));
                *args.pCount2 = Int(out.value("count2", json(0)));
                if (request.m_countsOnly) return;
                // The room is the count the plug-in presented, taken before the lines above
                // overwrote it; a larger recorded count does not widen the writes.
                WriteInts(out.value("ids1", json::array()), args.pIds1, presented.m_first);
                WriteInts(out.value("ids2", json::array()), args.pIds2, presented.m_second);
                return;
            }
            case ERequest::kGetPlayer: {
                // [scalar, vec1, vec2]
                const bool whole = out.is_array() && out.size() == 3;
                // An answer that is not a triple still sets the scalar, to 0.0, because
                // WriteDouble turns the null value into zero; the vectors are then left alone.
                WriteDouble(whole ? out[0] : json(), *request.m_playerData->pScalar);
                if (!whole) return;
                WriteVector(out[1], request.m_playerData->pVec1);
                WriteVector(out[2], request.m_playerData->pVec2);
                return;
            }
            case ERequest::kGetFlags: {
                FlagListArgs& args = *request.m_flagList;
                *args.pCount = Int(out.value("count", json(0)));
                if (request.m_countsOnly) return;
                WriteInts(out.value("ids", json::array()), args.pIds, presented.m_first);
                // Both arrays hold pointers to vectors, and WriteVector skips a null entry.
                IPCVector3D* const* vectors[2] = {args.ppVec1, args.ppVec2};
                for (int side = 0; side < 2; ++side) {
                    const json values = out.value(side == 0 ? "vec1" : "vec2", json::array());
                    for (std::size_t k = 0; k < values.size() && static_cast<std::int32_t>(k) < presented.m_first;
                         ++k) {
                        WriteVector(values[k], vectors[side][k]);
                    }
                }
                return;
            }
            case ERequest::kLog:
            case ERequest::kSubmitPlan:
                return;
        }
    }

    // The report --expect gives, for the first difference only: nothing is
    // served or sent after it.
    void Differs(const std::string& expected, const std::string& actual, std::int32_t msg) {
        m_stopped = true;
        // For {"a":1} against {"a":2} the first five characters agree, so column is 5 and the
        // report says column 6. The 12 is the width of the "  expected: " label, which puts the
        // caret under the differing character. With an end of message on either side it stays at
        // column 1.
        std::size_t column = 0;
        if (expected != kEndOfMessage && actual != kEndOfMessage) {
            while (column < expected.size() && column < actual.size() && expected[column] == actual[column]) ++column;
        }
        const char* name = MessageName(msg);
        std::cerr << "planhost: " << m_name << ": message " << m_message << " ("
                  << (name != nullptr ? name : "message " + std::to_string(msg)) << "), request " << m_requests
                  << " differs\n"
                  << "  expected: " << expected << "\n"
                  << "  actual:   " << actual << "\n"
                  << std::string(12 + column, ' ') << "^ column " << column + 1 << "\n"
                  << "planhost: nothing more was served or sent\n";
    }

    IPCProcessMsgFn m_entry;
    std::string m_name;
    CConversation m_rules;
    std::vector<CFrame> m_frames;
    // The plan texts handed over, kept until the top-level message returns.
    std::deque<std::string> m_texts;
    // Counts top-level messages only, whereas m_requests runs on through nested messages and from
    // one message to the next.
    long long m_message = 0;
    long long m_requests = 0;
    bool m_stopped = false;
};

}  // namespace

int Replay(const std::string& recordingPath, const std::string& plugin) {
    CRecording recording;
    std::string error;
    if (!ReadRecording(recordingPath, recording, error)) {
        std::cerr << "planhost: " << error << '\n';
        return kExitBadInput;
    }
    const std::string path = plugin.empty() ? recording.m_plugin : PluginFilePath(plugin);
    const std::unique_ptr<CPluginLibrary> library = CPluginLibrary::Open(path, error);
    if (!library) {
        std::cerr << "planhost: " << error << '\n';
        return kExitBadInput;
    }
    // Declared after library, so it is destroyed first and g_pCurrent is cleared while the plug-in
    // is still loaded.
    CReplayer replayer(library->Entry(), recordingPath);
    for (const json& message : recording.m_messages) {
        if (!replayer.PlayTopLevel(message)) return kExitDiffers;
    }
    std::cerr << "planhost: " << recordingPath << ": " << recording.m_messages.size() << " messages and "
              << replayer.Requests() << " requests match"
              << (recording.m_cut ? " (its last line was cut short and is left out)" : "")
              << (recording.m_capped ? " (it stops at its size cap)" : "") << '\n';
    return kExitOk;
}
