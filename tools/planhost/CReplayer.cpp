/*
 * Replays recorded messages through the plug-in's entry and checks that it behaves as recorded.
 * PlayTopLevel starts a message and PlayMessage sends it; meanwhile the plug-in's requests arrive
 * through Callback at OnRequest, which compares each with the next recorded one, replays nested
 * messages and serves the recorded answer. The top of m_frames tells which message is running and
 * how many of its requests are used up. A mismatch goes to Differs, which abandons the top-level
 * message; a plug-in that outruns the recording goes to PastTheEnd, which ends the replay.
 * Conclude turns the counts into the exit status.
 */
#include "planhost/CReplayer.h"

#include <atomic>
#include <iostream>
#include <utility>

#include "common/ExitStatus.h"
#include "hostkit/ExceptionText.h"
#include "hostkit/LosslessText.h"
#include "hostkit/ProtocolNames.h"
#include "planhost/EscapeForTerminal.h"
#include "planhost/RecordingEnd.h"
#include "hostkit/CPluginLost.h"

namespace {

// Stands in for a request where one side has none; Differs recognises it by its text and then
// looks for no column.
const char kEndOfMessage[] = "(end of message)";

// The note's first character: where the replay is, before the recording's
// end; where the recording ends, which a crash or hang there reproduces;
// where it stops at its size cap, which tells nothing of what came next.
constexpr char kPlaceMark = 'P';
constexpr char kEndMark = 'E';
constexpr char kStopMark = 'S';

// The replayer the callback serves: the callback carries no context. A
// plug-in's own thread may call it at any time, also after the replay.
std::atomic<CReplayer*> g_pCurrent{nullptr};

std::string MessageText(std::int32_t msg) {
    const char* name = MessageName(msg);
    return name != nullptr ? name : "message " + std::to_string(msg);
}

}  // namespace

bool ReadReplayNote(const std::string& note, bool& reproduces, std::string& place) {
    if (note.empty() || (note[0] != kPlaceMark && note[0] != kEndMark && note[0] != kStopMark)) return false;
    // Only the end mark counts as reproducing: "Eat message 5" gives true and "at message 5",
    // while the same text after P or S gives false.
    reproduces = note[0] == kEndMark;
    place = note.substr(1);
    return true;
}

// The constructing thread becomes the only one whose requests are served, so PlayTopLevel must run
// on it. A second replayer would take over the callback from the first.
CReplayer::CReplayer(IPCProcessMsgFn entry, const CReplaySettings& settings)
    : m_entry(entry), m_settings(settings), m_thread(std::this_thread::get_id()) {
    g_pCurrent = this;
}

CReplayer::~CReplayer() { g_pCurrent = nullptr; }

std::string CReplayer::Place() const { return MessagePlace(m_message, m_lastCode, m_cycles.Current()); }

void CReplayer::PlayTopLevel(const CRecordedMessage& message) {
    ++m_message;
    m_request = 0;
    // A difference in the previous message must not silence this one when differences are being
    // counted.
    m_abandoned = false;
    m_lastCode = message.m_code;
    const long long cycle = m_cycles.Next(message.m_code);
    if (m_settings.m_progress != nullptr) m_settings.m_progress->m_cycle.store(cycle, std::memory_order_relaxed);
    // A message's cost next to a cycle's: a short text per message.
    m_note = kPlaceMark + ("in " + Place()) + ", before the recording's end: the recording goes on";
    PlayMessage(message);
    // Only after the outermost message has returned, since the plug-in may read a served text
    // until then, nested messages included.
    m_texts.Release();
}

void IPC_CDECL CReplayer::Callback(std::int32_t code, void* wparam, void* lparam) {
    CReplayer* replayer = g_pCurrent.load(std::memory_order_acquire);
    if (replayer == nullptr) return;
    // Nothing may unwind through the plug-in's frames; the replay's end and
    // a lost player come through the stand-in entry, which has none.
    try {
        replayer->OnRequest(code, wparam, lparam);
    } catch (const CReplayOver&) {
        throw;
    } catch (const CPluginLost&) {
        throw;
    } catch (...) {
    }
}

void CReplayer::Publish(std::int32_t msg, int step) {
    if (m_settings.m_progress == nullptr) return;
    CSessionProgress& progress = *m_settings.m_progress;
    if (step > 0) {
        progress.MessageBegan(msg);
    } else {
        // PlayMessage pops its frame before this call, so the back is the outer message that now
        // resumes, and 0 means that none is running.
        progress.MessageReturned(m_frames.empty() ? 0 : m_frames.back().m_message->m_code);
    }
}

void CReplayer::PlayMessage(const CRecordedMessage& message) {
    const std::int32_t msg = message.m_code;
    const int args = message.m_args;
    std::int32_t reply = 0;
    // The recorded argument count is rebuilt here: 0 passes a null argument, 1 a structure whose
    // own pointer is null, and 2 a complete one.
    CreateArgs create{args == 2 ? &reply : nullptr};
    SetCallbackArgs callback{args == 2 ? &CReplayer::Callback : nullptr};
    void* wparam = nullptr;
    void* lparam = nullptr;
    if (msg == IPC_CREATE && args > 0) lparam = &create;
    if (msg == IPC_SET_CALLBACK && args > 0) wparam = &callback;

    // Sent from inside an answer: the interrupted conversation waits aside.
    CConversation interrupted;
    const bool nested = !m_frames.empty();
    if (nested) interrupted = std::exchange(m_rules, CConversation());
    m_rules.BeginMessage(msg);
    m_frames.push_back(CFrame{&message});
    // With no recorded requests the recording ends as soon as the message starts, so the note must
    // be set before the entry runs and possibly crashes.
    if (!message.m_returned && message.m_requests.empty()) AtTheEnd();
    Publish(msg, 1);
    std::vector<std::string> breaches;
    try {
        m_entry(msg, wparam, lparam);
    } catch (const CReplayOver&) {
        throw;
    } catch (const CPluginLost&) {
        throw;
    } catch (...) {
        // Kept as a breach and not reported at once, because the recorded run may have thrown the
        // same exception, which then counts as a match.
        breaches.push_back("an exception left IPCProcessMsg" + ExceptionText());
    }
    // A copy, because m_next is still read after the pop.
    const CFrame frame = m_frames.back();
    m_frames.pop_back();
    Publish(msg, -1);
    m_rules.EndMessage(breaches);
    if (nested) m_rules = std::move(interrupted);
    // The difference is already reported, and a plug-in left without answers has nothing more
    // worth comparing.
    if (m_abandoned) return;

    if (frame.m_next < message.m_requests.size()) {
        // The request that differs is the one the recording has next.
        ++m_request;
        return Differs(PluginSideText(message.m_requests[frame.m_next].m_in), kEndOfMessage);
    }
    // PastTheEnd does not return, so the checks below see only messages that returned in the
    // recording too.
    if (!message.m_returned) PastTheEnd(m_request, "it returned from " + MessageText(msg));
    const bool hasReply = msg == IPC_CREATE && args == 2;
    // Added after the other breaches; ComparesReturn compares the lists in order, so moving this
    // line could turn a match into a difference.
    if (hasReply && reply != 3) breaches.push_back("the reply is " + std::to_string(reply) + ", not 3");
    if (!ComparesReturn(message, hasReply, reply, breaches)) return;
}

bool CReplayer::ComparesReturn(const CRecordedMessage& message, bool hasReply, std::int32_t reply,
                               const std::vector<std::string>& breaches) {
    if (message.m_hasReply == hasReply && (!hasReply || message.m_reply == reply) && message.m_breaches == breaches) {
        return true;
    }
    // Builds the text for the report, such as returned {"reply":3} or, with neither reply nor
    // breaches, returned {}.
    const auto returned = [](bool withReply, std::int32_t value, const std::vector<std::string>& texts) {
        std::string text = "returned {";
        if (withReply) text += "\"reply\":" + std::to_string(value);
        if (!texts.empty()) {
            text += withReply ? ",\"breaches\":[" : "\"breaches\":[";
            for (std::size_t i = 0; i < texts.size(); ++i) {
                if (i != 0) text += ',';
                AppendLosslessText(text, texts[i]);
            }
            text += ']';
        }
        return text + "}";
    };
    Differs(returned(message.m_hasReply, message.m_reply, message.m_breaches), returned(hasReply, reply, breaches));
    return false;
}

void CReplayer::OnRequest(std::int32_t code, void* wparam, void* lparam) {
    // The protocol has requests only on the thread that sent the message,
    // and only during one: any other is not served, and told at the end.
    if (std::this_thread::get_id() != m_thread || m_frames.empty()) {
        m_stray.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    if (m_abandoned) return;
    ++m_request;
    ++m_requests;
    CFrame& frame = m_frames.back();
    const CRecordedMessage& message = *frame.m_message;

    // Most requests are a refresh's players in the order the host gave them.
    const int flag = code == IPC_GET_PLAYER ? WellFormedPlayerFlag(wparam, lparam) : -1;
    // The shortcut for the expected next player skips JudgePluginSide and so fills m_live and
    // m_decoded itself; fast also keeps the later Answered call to requests that were judged in
    // full.
    bool admitted = false;
    bool fast = false;
    if (flag >= 0 && m_rules.AdmitNextPlayer(static_cast<std::uint8_t>(flag),
                                             *static_cast<const PlayerKeyArgs*>(wparam)->pId, m_thread)) {
        fast = true;
        admitted = true;
        PlayerPluginSide(static_cast<std::uint8_t>(flag), *static_cast<const PlayerKeyArgs*>(wparam)->pId, m_live);
        m_decoded.m_kind = ERequest::kGetPlayer;
        m_decoded.m_code = code;
        m_decoded.m_playerData = static_cast<PlayerDataArgs*>(lparam);
    } else {
        admitted = JudgePluginSide(m_rules, code, wparam, lparam, m_decoded, m_live);
    }

    // An extra request is a difference if the recorded message returned, but goes past the end if
    // the recording stops inside it. This request is already counted, hence the minus one: making
    // request 5 means the recording ended after 4.
    if (frame.m_next >= message.m_requests.size()) {
        if (!message.m_returned) {
            PastTheEnd(m_request - 1, "it made request " + std::to_string(m_request) + ", " + PluginSideText(m_live));
        }
        return Differs(kEndOfMessage, PluginSideText(m_live));
    }
    const CRecordedRequest& recorded = message.m_requests[frame.m_next++];
    if (!SamePluginSide(recorded.m_in, m_live)) return Differs(PluginSideText(recorded.m_in), PluginSideText(m_live));

    // Sent before the answer is served, as the host did. A difference inside one abandons the
    // outer request too, which then gets no answer.
    for (const CRecordedMessage& inner : recorded.m_nested) {
        PlayMessage(inner);
        if (m_abandoned) return;
    }
    if (!recorded.m_answered) {
        PastTheEnd(m_request - 1, "it made request " + std::to_string(m_request) +
                                      " as recorded, which the host never answered: the recording goes no further");
    }
    if (m_live.m_readable && recorded.m_out.m_present) ServeHostSide(m_decoded, m_live, recorded.m_out, m_texts);
    if (admitted && m_live.m_readable && !fast) m_rules.Answered(m_decoded);
    if (!message.m_returned && frame.m_next == message.m_requests.size()) AtTheEnd();
}

void CReplayer::Over(int status) {
    // The quiet copy is expected to end inside m_over; the throw serves a replay without one.
    if (m_settings.m_over) m_settings.m_over(status);
    throw CReplayOver{status};
}

void CReplayer::AtTheEnd() {
    // The parentheses make this a char plus a std::string; a char plus a literal would move a
    // pointer instead. The note is complete before m_reached tells anyone of it.
    m_note = (m_endReproducible ? kEndMark : kStopMark) + ("at " + Place()) + ", after request " +
             std::to_string(m_request) + " of it, where the recording ends (" + m_endReason + ")";
    if (m_settings.m_reached) m_settings.m_reached();
}

void CReplayer::PastTheEnd(long long after, const std::string& how) {
    const std::string end = "the recording ends in " + Place() + ", after request " + std::to_string(after) +
                            " of it (" + m_endReason + "); this plug-in went past it: " + how;
    // Outrunning the recording is no failure in itself: Conclude still returns kExitOk when
    // nothing differed and no request was stray.
    Over(m_settings.m_quiet ? kExitBroken : Conclude(end));
}

void CReplayer::Differs(const std::string& expected, const std::string& actual) {
    m_abandoned = true;
    // Runs at most once per top-level message, because callers stop once m_abandoned is set; the
    // count is therefore of messages, not requests.
    ++m_differing;
    if (m_settings.m_reached) m_settings.m_reached();
    if (m_differing > 1 || m_settings.m_quiet) return;
    std::size_t column = 0;
    if (expected != kEndOfMessage && actual != kEndOfMessage) {
        while (column < expected.size() && column < actual.size() && expected[column] == actual[column]) ++column;
    }
    // Both labels are 12 characters wide, so a first difference at index 4 puts the marker after
    // 16 spaces and is shown as column 5.
    std::cerr << "planhost: " << EscapeForTerminal(m_settings.m_name) << ": " << Place() << ", request " << m_request
              << " differs\n"
              << "  expected: " << expected << "\n"
              << "  actual:   " << actual << "\n"
              << std::string(12 + column, ' ') << "^ column " << column + 1 << "\n";
    if (!m_settings.m_countDifferences) {
        std::cerr << "planhost: nothing more was served or sent\n";
        Over(kExitBroken);
    }
    std::cerr << "planhost: nothing more of message " << m_message << " was served; the replay goes on to count"
              << " the messages that differ\n";
}

int CReplayer::Conclude(const std::string& endText) {
    const std::string name = "planhost: " + EscapeForTerminal(m_settings.m_name) + ": ";
    const long long stray = m_stray.load();
    if (stray > 0) {
        std::cerr << name << "the plug-in made " << stray << " request" << (stray == 1 ? "" : "s")
                  << " from another thread or outside any message, which the replay did not serve\n";
    }
    if (m_differing > 0) {
        // Differs has already printed the first one, so 3 differing messages of 10 read as 2
        // further messages (3 of 10 in all).
        std::cerr << name << m_differing - 1 << " further message" << (m_differing == 2 ? "" : "s")
                  << " differ" << (m_differing == 2 ? "s" : "") << " (" << m_differing << " of " << m_message
                  << " in all); " << endText << '\n';
        return kExitBroken;
    }
    std::cerr << name << m_message << " messages and " << m_requests << " requests match; " << endText << '\n';
    // Stray requests fail the replay even when everything compared matches, since the plug-in
    // broke the protocol by making them.
    return stray > 0 ? kExitBroken : kExitOk;
}
