// CRecordFile: the file of one recording, written through a mapped view of
// it. A line is copied into the file's own pages, with no call into the
// system, and its "\n" is stored last, so that a host killed at any moment
// leaves whole lines behind: at most one cut last line, then the zero bytes
// of the room not yet written, both of which a reader drops. Room is taken a
// view at a time and reserved on the disk before it is mapped, so that a
// full disk stops the recording instead of faulting the host; Close cuts the
// file back to its lines. In the child of a fork the file stays the
// parent's: the child neither writes it nor cuts it back.
//
// Writing through memory is what lets the recording stay switched on: one
// system call per line would cost more than the rest of the recording.
#ifndef SKILLPLANNER_PLUGINS_LAYER_CRECORDFILE_H
#define SKILLPLANNER_PLUGINS_LAYER_CRECORDFILE_H

#include <cstdint>
#include <string>
#include <string_view>

#include "LayerSettings.h"

// The most a recording grows to. The line that would pass it is replaced by
// {"capped":BYTES}, and nothing more is written.
constexpr std::uint64_t kMaxRecordingBytes = std::uint64_t{1} << 30;

// The room mapped at a time, unless a line needs more.
constexpr std::uint64_t kRecordViewBytes = std::uint64_t{1} << 20;

class CRecordFile {
public:
    CRecordFile() = default;
    CRecordFile(const CRecordFile&) = delete;
    CRecordFile& operator=(const CRecordFile&) = delete;
    ~CRecordFile() { Close(); }

    // Creates the file; never opens one that exists.
    bool Create(const CNativePath& path, std::string& error);
    // line ends in its "\n". False when it could not be written: no room
    // on the disk or in the address space, or the cap passed.
    bool WriteLine(std::string_view line);
    void Close();

    bool IsOpen() const {
#if defined(_WIN32)
        return m_handle != nullptr;
#else
        return m_fd >= 0;
#endif
    }

private:
    bool Append(std::string_view line);
    // Maps room for count more bytes after the lines; false when the disk
    // or the address space has none.
    bool MakeRoom(std::uint64_t count);
    void Unmap();

#if defined(_WIN32)
    void* m_handle = nullptr;
    void* m_mapping = nullptr;
#else
    int m_fd = -1;
#endif
    char* m_view = nullptr;
    std::uint64_t m_viewStart = 0;  // the view's offset in the file
    std::uint64_t m_viewSize = 0;
    std::uint64_t m_written = 0;
    bool m_capped = false;
    unsigned m_forks = 0;  // the process's forks when the file was made
};

#endif  // SKILLPLANNER_PLUGINS_LAYER_CRECORDFILE_H
