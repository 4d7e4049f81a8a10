#include "planhost/Replay.h"

#include <iostream>
#include <memory>

#include "common/ExitStatus.h"
#include "hostkit/CPluginLost.h"
#include "planhost/CReplayer.h"
#include "planhost/EscapeForTerminal.h"
#include "planhost/Options.h"
#include "planhost/RecordingEnd.h"
#include "planhost/ReplayScript.h"
#include "recording/RecordingReader.h"
#include "remote/CRemotePlugin.h"
#include "supervisor/CPlayerProcess.h"

namespace {

std::string Prefix(const CReplayOptions& options) { return "planhost: " + EscapeForTerminal(options.m_recording) + ": "; }

// The verdict on a player that ended, hung or broke its channel: placed,
// and whether it reproduces the recording's end.
int JudgeLost(const CReplayOptions& options, const CChildOutcome& outcome, const CSupervision& supervision,
              const std::string& note) {
    const std::string what = ChildEndText(outcome, supervision);
    if (outcome.m_end == EChildEnd::kNotStarted) {
        std::cerr << "planhost: " << EscapeForTerminal(what) << '\n';
        return kExitBadInput;
    }
    bool reproduces = false;
    std::string place;
    if (outcome.m_phase == ESessionPhase::kRunning && ReadReplayNote(note, reproduces, place)) {
        std::cerr << Prefix(options) << (reproduces ? "reproduced: " : "") << what << ", " << place << '\n';
    } else {
        std::cerr << Prefix(options) << what << '\n';
    }
    return kExitBroken;
}

// The replay itself, once the library loaded; CReplayOver and CPluginLost
// end it early.
int PlayRecording(const CReplayOptions& options, CRecordingReader& reader, CReplayer& replayer,
                  CRemotePlugin& remote) {
    // One top-level message ahead, so that the last one is played knowing
    // how the recording ends; the memory of each is kept for the next.
    CRecordedMessage held;
    CRecordedMessage incoming;
    CRecordedForeign foreign;
    bool holding = false;
    long long notReplayed = 0;
    CLastMessage last;
    // Each message goes to the player whole, with its recorded answers: one
    // exchange a message, not one a request, keeps a replay within a few
    // times the live cycle (a moving match's cycle makes some 30 requests).
    std::string endReason;
    bool reproducible = true;
    const auto play = [&](const CRecordedMessage& message) {
        EncodeScript(remote.BeginScript(), message, endReason, reproducible);
        replayer.PlayTopLevel(message);
        NoteLastMessage(message, replayer.Place(), last);
    };
    for (;;) {
        const CRecordingReader::ENext next = reader.Next(incoming, foreign);
        if (next == CRecordingReader::ENext::kEnd) break;
        if (holding) play(held);
        holding = next == CRecordingReader::ENext::kMessage;
        if (holding) {
            std::swap(held, incoming);
            continue;
        }
        ++notReplayed;
        std::cerr << Prefix(options) << "not replayable: " << EscapeForTerminal(ForeignText(foreign)) << ", after "
                  << replayer.Place() << '\n';
    }
    // A message that never returned is the recording's end; one that a
    // damaged or malformed record broke off is not played.
    const bool refused = reader.End() == ERecordingEnd::kDamaged || reader.End() == ERecordingEnd::kMalformed;
    if (holding && (held.m_returned || !refused)) {
        endReason = EndReason(reader.End());
        reproducible = reader.End() != ERecordingEnd::kCapped;
        replayer.SetEnd(endReason, reproducible);
        play(held);
    }

    const CRecordingEnd end = ReadEnd(reader, last);
    if (end.m_refused) {
        std::cerr << Prefix(options) << EscapeForTerminal(end.m_text) << "; the " << replayer.Messages()
                  << " messages before it were replayed, nothing after it\n";
        return kExitBadInput;
    }
    std::string endText = end.m_text;
    if (notReplayed > 0) {
        endText += "; " + std::to_string(notReplayed) + " item" + (notReplayed == 1 ? "" : "s") +
                   " of traffic from other threads " + (notReplayed == 1 ? "was" : "were") +
                   " not replayed (told above), so this is no full match";
    }
    return replayer.Conclude(endText);
}

}  // namespace

int Replay(const CReplayOptions& options, const CSupervision& supervision) {
    CRecordingReader reader;
    std::string error;
    if (!reader.Open(options.m_recording, error)) {
        std::cerr << Prefix(options) << EscapeForTerminal(error) << '\n';
        return kExitBadInput;
    }
    const std::string path = options.m_plugin.empty() ? reader.Header().m_plugin : PluginFilePath(options.m_plugin);
    CPlayerProcess player(supervision, false);
    CReplaySettings settings;
    settings.m_name = options.m_recording;
    settings.m_countDifferences = options.m_countDifferences;
    settings.m_progress = &player.Progress();
    std::string note;
    try {
        if (!player.Start(path, error)) {
            std::cerr << "planhost: " << EscapeForTerminal(error) << '\n';
            return kExitBadInput;
        }
        CRemotePlugin remote(player);
        const int threadsBefore = player.Threads();
        CReplayer replayer(&CRemotePlugin::Entry, settings);
        remote.OnForeignCall([&replayer](std::int32_t, bool) { replayer.Stray(); });
        int status = kExitOk;
        try {
            status = PlayRecording(options, reader, replayer, remote);
        } catch (const CReplayOver& over) {
            return over.m_status;
        } catch (const CPluginLost&) {
            note = replayer.Note();
            throw;
        }
        if (status == kExitBadInput) return status;
        remote.Settle();
        // The plug-in has no threads or processes of its own: one still
        // running at the end is no match, whatever the messages did.
        const std::string left = player.WhatIsLeft(threadsBefore);
        if (!left.empty()) {
            // Its code stays under what is left: the player is ended,
            // never unloaded.
            std::cerr << Prefix(options) << left << '\n';
            return kExitBroken;
        }
        player.Finish();
        return status;
    } catch (const CPluginLost&) {
        return JudgeLost(options, player.Outcome(), supervision, note);
    }
}
