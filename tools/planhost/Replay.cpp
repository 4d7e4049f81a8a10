#include "planhost/Replay.h"

#include <iostream>
#include <memory>

#include "common/ExitStatus.h"
#include "loader/CPluginLibrary.h"
#include "planhost/CReplayer.h"
#include "planhost/EscapeForTerminal.h"
#include "planhost/Options.h"
#include "planhost/RecordingEnd.h"
#include "recording/RecordingReader.h"

namespace {

std::string Prefix(const CReplayOptions& options) { return "planhost: " + EscapeForTerminal(options.m_recording) + ": "; }

}  // namespace

int ReplayInChild(const CReplayOptions& options, CChildRecord& record) {
    CRecordingReader reader;
    std::string error;
    if (!reader.Open(options.m_recording, error)) {
        std::cerr << Prefix(options) << EscapeForTerminal(error) << '\n';
        return kExitBadInput;
    }
    const std::string path = options.m_plugin.empty() ? reader.Header().m_plugin : PluginFilePath(options.m_plugin);
    CSessionProgress& progress = record.m_progress;
    progress.SetPhase(ESessionPhase::kLoading);
    std::unique_ptr<CPluginLibrary> library = CPluginLibrary::Open(path, error);
    progress.SetPhase(ESessionPhase::kRunning);
    if (!library) {
        std::cerr << "planhost: " << EscapeForTerminal(error) << '\n';
        return kExitBadInput;
    }

    CReplaySettings settings;
    settings.m_name = options.m_recording;
    settings.m_countDifferences = options.m_countDifferences;
    settings.m_record = &record;
    CReplayer replayer(library->Entry(), settings);
    // One top-level message ahead, so that the last one is played knowing
    // how the recording ends; the memory of each is kept for the next.
    CRecordedMessage held;
    CRecordedMessage incoming;
    CRecordedForeign foreign;
    bool holding = false;
    long long notReplayed = 0;
    CLastMessage last;
    const auto play = [&](const CRecordedMessage& message) {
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
        replayer.SetEnd(EndReason(reader.End()), reader.End() != ERecordingEnd::kCapped);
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
    const int status = replayer.Conclude(endText);
    progress.SetPhase(ESessionPhase::kUnloading);
    library.reset();
    progress.SetPhase(ESessionPhase::kRunning);
    return status;
}

int JudgeReplay(const CReplayOptions& options, const CChildOutcome& outcome, const CSupervision& supervision) {
    if (outcome.m_end == EChildEnd::kFinished) {
        return outcome.m_status == kExitOk || outcome.m_status == kExitBroken ? static_cast<int>(outcome.m_status)
                                                                               : kExitBadInput;
    }
    const std::string what = ChildEndText(outcome, supervision);
    // Nothing of the plug-in ran yet: the fault is planhost's own.
    if (outcome.m_end == EChildEnd::kNotStarted || outcome.m_phase == ESessionPhase::kStarting) {
        std::cerr << "planhost: " << EscapeForTerminal(what) << '\n';
        return kExitBadInput;
    }
    bool reproduces = false;
    std::string place;
    if (outcome.m_phase == ESessionPhase::kRunning && ReadReplayNote(outcome.m_note, reproduces, place)) {
        std::cerr << Prefix(options) << (reproduces ? "reproduced: " : "") << what << ", " << place << '\n';
    } else {
        std::cerr << Prefix(options) << what << '\n';
    }
    return kExitBroken;
}
