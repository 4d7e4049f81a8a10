// The frames of the channel between the judge and the player, by their first
// byte. The judge sends a setup, then messages, answers, questions and the
// end; the player answers each in turn. docs/architecture.md ("The judge and
// the player") tells the order.
#ifndef SKILLPLANNER_LIB_REMOTE_REMOTEFRAMES_H
#define SKILLPLANNER_LIB_REMOTE_REMOTEFRAMES_H

#include <cstdint>

enum EFrame : std::uint8_t {
    // The judge's
    kSetupFrame = 'S',    // guarded texts: bool; the library's path: text
    kMessageFrame = 'M',  // code: i32; wparam, lparam shapes: u8 each; sent from inside an answer: bool,
                          // then the answer so far (RequestWire)
    kAnswerFrame = 'A',   // the host's answer to the request last sent (RequestWire)
    kFiguresFrame = 'F',  // a question: the process's figures
    kForeignFrame = 'W',  // a question: the calls made since, outside any message (answered by a return)
    kScriptFrame = 'C',   // a top-level message the player plays alone (CScriptHost): the script, text
    kAckFrame = 'K',      // the log handed over so far is judged: go on
    kQuitFrame = 'Q',     // unload the library and end
    // The player's
    kLoadedFrame = 'L',      // the library is loaded
    kLoadFailedFrame = 'E',  // why it could not be: text
    kRequestFrame = 'R',     // the request (RequestWire)
    kReturnedFrame = 'D',    // IPC_CREATE's reply: i32; written through a kept reply pointer since: bool;
                             // an exception left the entry: bool, its text (ExceptionText's);
                             // the foreign calls: count, then code: i32, outside: bool each
    kLogFrame = 'O',         // a scripted message's frames: the last: bool; count, then each as text
    kFigureFrame = 'G',      // heap, committed, resident: u64 each; the figures the platform does not give: text
    kUnloadedFrame = 'U',    // the library is unloaded
};

// How a message's record travels: none, a record whose member is null, a
// full record (IPC_CREATE's lparam, IPC_SET_CALLBACK's wparam); for any
// other record, none or a record of zeroes of the player's own.
enum EShape : std::uint8_t { kNoRecord = 0, kNullMember = 1, kFullRecord = 2 };

// The foreign calls one message's return carries at most; more are not
// told (the first already fails the run).
constexpr std::uint32_t kMaxForeignCalls = 64;

#endif  // SKILLPLANNER_LIB_REMOTE_REMOTEFRAMES_H
