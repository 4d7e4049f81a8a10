#include "CRecordFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <mutex>
#endif

namespace {

#if !defined(_WIN32)
// Counts the forks this process came out of. The child of a fork inherits
// the parent's file and mapping, which the parent goes on writing: a file
// made before the fork is left alone there, neither written nor cut back
// when the child ends.
std::atomic<unsigned> g_forks{0};
void CountFork() { g_forks.fetch_add(1, std::memory_order_relaxed); }
#endif

bool MadeInThisProcess(unsigned forks) {
#if defined(_WIN32)
    (void)forks;
    return true;
#else
    return forks == g_forks.load(std::memory_order_relaxed);
#endif
}

// Room kept for the cap's own line.
constexpr std::uint64_t kCapLineRoom = 64;

// What a view's offset in the file must be a multiple of.
std::uint64_t ViewAlignment() {
#if defined(_WIN32)
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwAllocationGranularity;
#else
    return static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
#endif
}

std::uint64_t RoundUp(std::uint64_t value, std::uint64_t step) { return (value + step - 1) / step * step; }

}  // namespace

bool CRecordFile::Create(const CNativePath& path, std::string& error) {
    Close();
#if defined(_WIN32)
    // Read access too: a view that is written must be readable.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = "cannot create the recording " + PathText(path) + ": error " + std::to_string(GetLastError());
        return false;
    }
    m_handle = handle;
#else
    // Read and write, and not for appending: the only file a shared view
    // may be written through.
    static std::once_flag s_watchForks;
    std::call_once(s_watchForks, [] { pthread_atfork(nullptr, nullptr, &CountFork); });
    m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        error = "cannot create the recording " + path + ": " + std::strerror(errno);
        return false;
    }
    m_forks = g_forks.load(std::memory_order_relaxed);
#endif
    m_written = 0;
    m_capped = false;
    return true;
}

bool CRecordFile::WriteLine(std::string_view line) {
    if (!IsOpen() || m_capped || line.empty()) return false;
    if (m_written + line.size() + kCapLineRoom > kMaxRecordingBytes) {
        m_capped = true;
        Append("{\"capped\":" + std::to_string(m_written) + "}\n");
        return false;
    }
    // No room (a full disk): stop rather than leave a hole.
    if (Append(line)) return true;
    m_capped = true;
    return false;
}

bool CRecordFile::Append(std::string_view line) {
    if (!MadeInThisProcess(m_forks) || !MakeRoom(line.size())) return false;
    char* at = m_view + (m_written - m_viewStart);
    std::memcpy(at, line.data(), line.size() - 1);
    // The "\n" after everything before it: a line that a kill cut short
    // ends in no "\n".
    std::atomic_signal_fence(std::memory_order_release);
    at[line.size() - 1] = line.back();
    m_written += line.size();
    return true;
}

bool CRecordFile::MakeRoom(std::uint64_t count) {
    if (m_view != nullptr && m_written + count <= m_viewStart + m_viewSize) return true;
    Unmap();
    const std::uint64_t alignment = ViewAlignment();
    const std::uint64_t start = m_written / alignment * alignment;
    const std::uint64_t needed = RoundUp(m_written + count, alignment) - start;
    // Never past the cap, which the lines themselves stay under.
    const std::uint64_t size = std::max(needed, std::min(kRecordViewBytes, kMaxRecordingBytes - start));
    if (static_cast<std::size_t>(size) != size) return false;
#if defined(_WIN32)
    // The mapping's size extends the file to the end of the view.
    const std::uint64_t end = start + size;
    HANDLE mapping = CreateFileMappingW(static_cast<HANDLE>(m_handle), nullptr, PAGE_READWRITE,
                                        static_cast<DWORD>(end >> 32), static_cast<DWORD>(end), nullptr);
    if (mapping == nullptr) return false;
    void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, static_cast<DWORD>(start >> 32), static_cast<DWORD>(start),
                               static_cast<SIZE_T>(size));
    if (view == nullptr) {
        CloseHandle(mapping);
        return false;
    }
    m_mapping = mapping;
#else
    // The disk's blocks taken now: writing a page the disk has no room for
    // would fault the host.
    if (posix_fallocate(m_fd, static_cast<off_t>(start), static_cast<off_t>(size)) != 0) return false;
    void* view = mmap(nullptr, static_cast<std::size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, m_fd,
                      static_cast<off_t>(start));
    if (view == MAP_FAILED) return false;
#if defined(MADV_POPULATE_WRITE)
    // The view's pages made writable in one call, not one fault per page;
    // a system without it faults them in as they are written.
    madvise(view, static_cast<std::size_t>(size), MADV_POPULATE_WRITE);
#endif
#endif
    m_view = static_cast<char*>(view);
    m_viewStart = start;
    m_viewSize = size;
    return true;
}

void CRecordFile::Unmap() {
    if (m_view == nullptr) return;
#if defined(_WIN32)
    UnmapViewOfFile(m_view);
    CloseHandle(static_cast<HANDLE>(m_mapping));
    m_mapping = nullptr;
#else
    munmap(m_view, static_cast<std::size_t>(m_viewSize));
#endif
    m_view = nullptr;
}

void CRecordFile::Close() {
    if (!IsOpen()) return;
    Unmap();
    // Without the room not written.
#if defined(_WIN32)
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(m_written);
    if (SetFilePointerEx(static_cast<HANDLE>(m_handle), end, nullptr, FILE_BEGIN)) {
        SetEndOfFile(static_cast<HANDLE>(m_handle));
    }
    CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
#else
    if (MadeInThisProcess(m_forks) && ftruncate(m_fd, static_cast<off_t>(m_written)) != 0) {
        // Left longer, the file ends in zeros after its lines, which a
        // reader drops.
    }
    close(m_fd);
    m_fd = -1;
#endif
}
