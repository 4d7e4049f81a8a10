// CChildRecord: the memory a supervised child shares with its parent. The
// child writes it with plain stores as it goes; the parent reads it while it
// waits and after the child ended, whichever way it ended.
#ifndef SKILLPLANNER_LIB_SUPERVISOR_CCHILDRECORD_H
#define SKILLPLANNER_LIB_SUPERVISOR_CCHILDRECORD_H

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "hostkit/CSessionProgress.h"

// How a Windows child ended that its exit code alone does not tell.
enum class EChildFault : std::int32_t { kNone, kAbort, kException };

// Bytes on their way to a file descriptor of the child's (CChildOutput).
struct CChildChannel {
    static constexpr std::uint32_t kBytes = 64 * 1024;
    std::atomic<std::uint32_t> m_length{0};
    char m_bytes[kBytes];
};

// Made zeroed by the parent before the child starts; lives as long as the
// parent's mapping. The child owns every write.
struct CChildRecord {
    // What the child wants shown should it not finish (planhost: the
    // comparison so far), or the work's result when it does (the validator).
    static constexpr std::uint32_t kNoteBytes = 256 * 1024;
    // Files the child made that must go should it not finish (planhost: the
    // temporary file of a report), each ended by a NUL.
    static constexpr std::uint32_t kLeftoverBytes = 8 * 1024;
    static constexpr std::uint32_t kFilePathBytes = 4 * 1024;

    CSessionProgress m_progress;
    // The child's standard output, and the one file it writes through the
    // record (planhost: its trace), not yet written out: kept here, not in
    // the child's own memory, so that a child that ends abruptly loses none
    // of it.
    CChildChannel m_output;
    CChildChannel m_file;
    std::atomic<std::uint32_t> m_filePathLength{0};
    std::atomic<std::uint32_t> m_noteLength{0};
    std::atomic<std::uint32_t> m_leftoverLength{0};
    std::atomic<std::int32_t> m_fault{0};          // EChildFault
    std::atomic<std::uint32_t> m_faultCode{0};     // the exception's code
    // Set by a fault handler of the work's own just before it ends the child
    // (a plain store, safe in a signal handler): the work's code for what it
    // caught, 0 for none. Unlike the exit status, no plug-in can forge it.
    std::atomic<std::int32_t> m_workFault{0};
    char m_note[kNoteBytes];
    char m_leftovers[kLeftoverBytes];
    char m_filePath[kFilePathBytes];

    // Longer notes are cut, with a mark that says so.
    void SetNote(const std::string& note);
    std::string Note() const;
    // False when there is no room left for path.
    bool AddLeftover(const std::string& path);
    std::vector<std::string> Leftovers() const;
    // The path of the file m_file goes to; false when it is too long.
    bool SetFilePath(const std::string& path);
    std::string FilePath() const;
};

// In a supervised child, its record; null in any other process.
CChildRecord* SupervisedRecord();

#endif  // SKILLPLANNER_LIB_SUPERVISOR_CCHILDRECORD_H
