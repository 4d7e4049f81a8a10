#include "planhost/report/ReplayReport.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <iostream>
#include <vector>

#include "common/ExitStatus.h"
#include "hostkit/ApplyChanges.h"
#include "hostkit/ChangeText.h"
#include "hostkit/ProtocolNames.h"
#include "planhost/CReplacedFile.h"
#include "planhost/EscapeForTerminal.h"
#include "planhost/RecordedCycles.h"
#include "planhost/RecordingEnd.h"
#include "planhost/SameFile.h"
#include "planhost/report/CReportWriter.h"
#include "recording/RecordingReader.h"

namespace {

CTraceEvent Double(std::uint64_t bits) {
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    // As the trace writes them: JSON has no NaN or infinity.
    return std::isfinite(value) ? CTraceEvent(value) : CTraceEvent();
}

CTraceEvent Vector(const CRecordedVector& vector) {
    if (vector.m_null) return CTraceEvent();
    CTraceEvent out = CTraceEvent::object();
    out["x"] = Double(vector.m_bits[0]);
    out["y"] = Double(vector.m_bits[1]);
    out["z"] = Double(vector.m_bits[2]);
    out["tag"] = vector.m_tag;
    return out;
}

std::string Name(const char* name, std::int32_t code) {
    return name != nullptr ? name : "code " + std::to_string(code);
}

// The plan the host held after a planning step: the text it handed over with
// the plug-in's change applied (as the host kit applies it); the text as it
// was when either does not read.
std::string PlanAfter(const std::string& handed, const std::string& change) {
    const CPlanParse plan = ParsePlanText(handed);
    const CChangeParse commands = ParseChangeText(change);
    if (!plan.m_ok || !commands.m_ok) return handed;
    CHostPlan held;
    for (const CHostSkill& skill : plan.m_skills) held.Insert(-1, skill);
    std::string error;
    ApplyChanges(held, commands.m_commands, error);
    return held.ToText();
}

// The recording's messages as the events of a planhost trace, for the
// report's model: a cycle's events are kept until the cycle is over, so
// that its state and plans go first. The page draws the first and the last
// cycles (a field session's end is where it matters) and counts the rest
// with their problems and plan changes: the last cycles' messages wait in a
// window until it is known that they are the last.
class CRecordingPage {
public:
    CRecordingPage(const std::string& title, const std::string& description) : m_writer(title, description) {}

    void AddTopLevel(const CRecordedMessage& message) {
        const long long cycle = m_cycles.Next(message.m_code);
        if (cycle <= kFirstCycles) return Process(message, cycle, true);
        m_window.push_back({message, CTraceEvent(), cycle});
        Slide();
    }

    void AddEvent(const CTraceEvent& event) {
        if (m_cycles.Current() <= kFirstCycles) return Note(event);
        m_window.push_back({CRecordedMessage(), event, m_cycles.Current()});
    }

    void Finish(const CRecordingEnd& end) {
        for (const CWaiting& waiting : m_window) Release(waiting, true);
        m_window.clear();
        CloseCycle();
        CTraceEvent event = CTraceEvent::object();
        event["event"] = "recording_end";
        event["end"] = end.m_kind;
        event["what"] = end.m_text;
        m_writer.Add(event);
    }

    void Write(std::ostream& out) const { m_writer.Write(out); }

private:
    // A message (or, with m_event set, another event) not yet given to the page.
    struct CWaiting {
        CRecordedMessage m_message;
        CTraceEvent m_event;
        long long m_cycle;
    };

    // Messages of cycles that can no longer be among the last go, undrawn.
    void Slide() {
        while (!m_window.empty() && m_window.back().m_cycle - m_window.front().m_cycle >= kLastCycles) {
            Release(m_window.front(), false);
            m_window.pop_front();
        }
    }

    void Release(const CWaiting& waiting, bool drawn) {
        if (!waiting.m_event.is_null()) return Note(waiting.m_event);
        Process(waiting.m_message, waiting.m_cycle, drawn);
    }

    void Process(const CRecordedMessage& message, long long cycle, bool drawn) {
        if (cycle != m_cycle) {
            CloseCycle();
            m_cycle = cycle;
            m_inCycle = cycle > 0;
            m_detailed = drawn;
        }
        AddMessage(message);
    }

    void Note(const CTraceEvent& event) {
        if (m_inCycle) {
            if (m_detailed || TextOf(event, "event") == "problem") m_events.push_back(event);
        } else {
            m_writer.Add(event);
        }
    }

    void AddMessage(const CRecordedMessage& message) {
        CTraceEvent event = CTraceEvent::object();
        event["event"] = Name(MessageName(message.m_code), message.m_code);
        event["code"] = message.m_code;
        if (message.m_hasReply) event["reply"] = message.m_reply;
        if (!message.m_returned) event["returned"] = false;
        if (m_detailed || !m_inCycle) Note(event);
        for (const CRecordedRequest& request : message.m_requests) AddRequest(request);
        for (const std::string& what : message.m_breaches) AddProblem(message.m_code, MessageName(message.m_code), what);
    }

    void AddRequest(const CRecordedRequest& request) {
        const CRecordedPluginSide& in = request.m_in;
        const CRecordedHostSide& out = request.m_out;
        if (in.m_readable && in.m_code == IPC_GET_ACTION_PLAN && in.m_flag == 1 && out.m_present && !m_handedSeen) {
            m_handedSeen = true;
            m_handed = out.m_textNull ? std::string() : out.m_text;
        }
        if (in.m_readable && in.m_code == IPC_SUBMIT_PLAN) {
            m_submitted = true;
            m_change = in.m_text;
        }
        if (in.m_code == IPC_GET_STATE && out.m_present) m_state = out.m_state;
        if (m_detailed || !m_inCycle) Note(RequestEvent(in, out));
        for (const std::string& what : in.m_breaches) AddProblem(in.m_code, RequestName(in.m_code), what);
        for (const CRecordedMessage& nested : request.m_nested) AddMessage(nested);
    }

    static CTraceEvent RequestEvent(const CRecordedPluginSide& in, const CRecordedHostSide& out) {
        CTraceEvent event = CTraceEvent::object();
        event["event"] = Name(RequestName(in.m_code), in.m_code);
        event["code"] = in.m_code;
        if (!in.m_readable) return event;
        switch (in.m_code) {
            case IPC_GET_ACTION_PLAN:
                event["acquire"] = in.m_flag;
                if (in.m_flag == 1 && out.m_present && !out.m_textNull) event["text"] = out.m_text;
                break;
            case IPC_GET_STATE:
                if (out.m_present) event["state"] = out.m_state;
                break;
            case IPC_GET_PLAYER_IDS:
                if (!out.m_present) break;
                if (in.m_countsOnly) {
                    event["count1"] = out.m_counts[0];
                    event["count2"] = out.m_counts[1];
                } else {
                    event["ids1"] = out.m_ids[0];
                    event["ids2"] = out.m_ids[1];
                }
                break;
            case IPC_GET_PLAYER:
                event["list"] = in.m_flag == 1 ? 1 : 2;
                event["id"] = in.m_id;
                if (!out.m_present) break;
                event["scalar"] = Double(out.m_scalar);
                event["vec1"] = Vector(out.m_vectors[0]);
                event["vec2"] = Vector(out.m_vectors[1]);
                break;
            case IPC_GET_FLAGS:
                if (!out.m_present) break;
                if (in.m_countsOnly) {
                    event["count"] = out.m_counts[0];
                    break;
                }
                event["flags"] = CTraceEvent::array();
                for (std::size_t k = 0; k < out.m_ids[0].size(); ++k) {
                    CTraceEvent flag = CTraceEvent::object();
                    flag["id"] = out.m_ids[0][k];
                    if (k < out.m_flagVectors[0].size()) flag["vec1"] = Vector(out.m_flagVectors[0][k]);
                    if (k < out.m_flagVectors[1].size()) flag["vec2"] = Vector(out.m_flagVectors[1][k]);
                    event["flags"].push_back(std::move(flag));
                }
                break;
            case IPC_LOG:
                event["kind"] = in.m_kind;
                event["text"] = in.m_text;
                break;
            case IPC_SUBMIT_PLAN:
                event["text"] = in.m_text;
                break;
            default:
                break;
        }
        return event;
    }

    void AddProblem(std::int32_t code, const char* name, const std::string& what) {
        CTraceEvent event = CTraceEvent::object();
        event["event"] = "problem";
        event["request"] = Name(name, code);
        event["code"] = code;
        event["what"] = what;
        Note(event);
    }

    // The cycle's events go to the page after its start, with the plan the
    // host handed over before them and the plan after the change.
    void CloseCycle() {
        if (!m_inCycle) return;
        CTraceEvent plan = CTraceEvent::object();
        plan["event"] = "plan";
        plan["cycle"] = m_cycle;
        if (m_handedSeen) {
            plan["text"] = m_handed;
            m_writer.Add(plan);  // before the cycle: its plan before
        }
        CTraceEvent start = CTraceEvent::object();
        start["event"] = "cycle";
        start["cycle"] = m_cycle;
        start["state"] = m_state;
        if (m_detailed) {
            m_writer.Add(start);
        } else {
            m_writer.AddUndrawnCycle(start);
        }
        for (const CTraceEvent& event : m_events) m_writer.Add(event);
        if (m_handedSeen) {
            plan["text"] = m_submitted ? PlanAfter(m_handed, m_change) : m_handed;
            m_writer.Add(plan);
        }
        m_events.clear();
        m_inCycle = false;
        m_handedSeen = false;
        m_submitted = false;
        m_state = 0;
    }

    static constexpr long long kFirstCycles = CRunModel::kShownCycles / 2;
    static constexpr long long kLastCycles = CRunModel::kShownCycles - kFirstCycles;

    CReportWriter m_writer;
    CRecordedCycles m_cycles;
    std::deque<CWaiting> m_window;
    long long m_cycle = 0;
    bool m_inCycle = false;
    bool m_detailed = true;
    std::vector<CTraceEvent> m_events;
    bool m_handedSeen = false;
    std::string m_handed;
    bool m_submitted = false;
    std::string m_change;
    std::int32_t m_state = 0;
};

std::string FileName(const std::string& path) {
    const std::string::size_type slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool WriteRecordingPage(const std::string& path, std::ostream& out, std::string& error) {
    CRecordingReader reader;
    if (!reader.Open(path, error)) {
        error = path + ": " + error;
        return false;
    }
    const CRecordingHeader& header = reader.Header();
    CRecordingPage page(FileName(path), "A session recorded by skillplanner-layer: the plug-in " + header.m_plugin +
                                            " in process " + std::to_string(header.m_pid) + ", from " +
                                            header.m_time + ".");
    CRecordedMessage message;
    CRecordedForeign foreign;
    long long number = 0;
    CLastMessage last;
    CRecordedCycles cycles;
    for (;;) {
        const CRecordingReader::ENext next = reader.Next(message, foreign);
        if (next == CRecordingReader::ENext::kEnd) break;
        if (next == CRecordingReader::ENext::kMessage) {
            const long long cycle = cycles.Next(message.m_code);
            page.AddTopLevel(message);
            NoteLastMessage(message, MessagePlace(++number, message.m_code, cycle), last);
            continue;
        }
        CTraceEvent event = CTraceEvent::object();
        event["event"] = "not_replayable";
        event["what"] = ForeignText(foreign);
        page.AddEvent(event);
    }
    page.Finish(ReadEnd(reader, last));
    page.Write(out);
    return true;
}

int ReplayWithReport(const CReplayOptions& replay, const std::string& page, const std::function<int()>& run) {
    if (page.empty()) return run();
    std::string error;
    if (!RefuseSharedFiles({{"--replay", replay.m_recording}, {"--plugin", replay.m_plugin}}, {{"--report", page}},
                           error)) {
        std::cerr << "planhost: " << EscapeForTerminal(error) << '\n';
        return kExitBadInput;
    }
    CReplacedFile file;
    if (!file.Open(page)) {
        std::cerr << "planhost: " << EscapeForTerminal(page) << ": cannot write the report\n";
        return kExitBadInput;
    }
    if (!WriteRecordingPage(replay.m_recording, file.Stream(), error)) {
        std::cerr << "planhost: " << EscapeForTerminal(error) << '\n';
        return kExitBadInput;
    }
    const int status = run();
    if (status == kExitBadInput) return status;
    if (!file.Commit()) {
        std::cerr << "planhost: " << EscapeForTerminal(page) << ": cannot write the report\n";
        return kExitBadInput;
    }
    return status;
}
