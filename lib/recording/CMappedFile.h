// CMappedFile: a recording's file, written through a shared view of it. A
// store into the view lands in the system's page cache at once, with no call
// into the system, and stays there when the process dies however it dies
// (SIGKILL, a crash, a hang ended by the user): on POSIX the view is
// MAP_SHARED, on Windows the view's pages belong to the system's mapping.
//
// The room ahead is taken in small steps, so that no cycle of the host waits
// long: on POSIX the disk's blocks are reserved (a full disk stops the
// recording instead of faulting the host) and the pages made writable 16 KiB
// at a time, and the pages written are unmapped as many at a time, in a view
// of 16 MiB; on Windows the mapping grows a 1 MiB view at a time. In the
// child of a fork the file stays the parent's: the child neither writes it
// nor cuts it back.
#ifndef SKILLPLANNER_LIB_RECORDING_CMAPPEDFILE_H
#define SKILLPLANNER_LIB_RECORDING_CMAPPEDFILE_H

#include <cstdint>
#include <string>

#if defined(_WIN32)
using CRecordingPath = std::wstring;  // UTF-16, any name the system allows

// A path given as UTF-8, for the writer's and the reader's std::string
// Open; false with the reason in error when it is not UTF-8.
bool RecordingPathFromUtf8(const std::string& utf8, CRecordingPath& path, std::string& error);
#else
using CRecordingPath = std::string;
#endif

class CMappedFile {
public:
    CMappedFile() = default;
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;
    ~CMappedFile() { Close(0, false); }

    // Creates the file; never opens one that exists.
    bool Create(const CRecordingPath& path, std::string& error);
    bool IsOpen() const;
    // Makes the bytes [from, to) writable through At; false when the disk or
    // the address space has no room, or in the child of a fork.
    bool Room(std::uint64_t from, std::uint64_t to);
    std::uint8_t* At(std::uint64_t offset) const { return m_view + (offset - m_viewStart); }
    // cut: the file is cut back to size bytes (the records), else left as it is.
    void Close(std::uint64_t size, bool cut);

private:
    bool Map(std::uint64_t from, std::uint64_t to);
    bool Reserve(std::uint64_t to);
    void Release(std::uint64_t from);
    void Unmap();

#if defined(_WIN32)
    void* m_handle = nullptr;
    void* m_mapping = nullptr;
#else
    int m_fd = -1;
#endif
    std::uint8_t* m_view = nullptr;
    std::uint64_t m_viewStart = 0;   // the view's offset in the file
    std::uint64_t m_mappedFrom = 0;  // its first byte still mapped
    std::uint64_t m_viewEnd = 0;
    std::uint64_t m_reserved = 0;  // the file's bytes ready to be written, from 0
    unsigned m_forks = 0;          // the process's forks when the file was made
};

#endif  // SKILLPLANNER_LIB_RECORDING_CMAPPEDFILE_H
