#include "recording/CMappedFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "recording/RecordingFormat.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <mutex>
#endif

#if defined(_WIN32)
bool RecordingPathFromUtf8(const std::string& utf8, CRecordingPath& path, std::string& error) {
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                           static_cast<int>(utf8.size()), nullptr, 0);
    if (length <= 0 && !utf8.empty()) {
        error = "the recording's path is not UTF-8";
        return false;
    }
    path.assign(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), path.data(), length);
    return true;
}
#endif

namespace {

#if defined(_WIN32)
// Each view a mapping of its own that extends the file to the view's end.
constexpr std::uint64_t kViewBytes = std::uint64_t{1} << 20;
#else
// A view lasts ~16,000 cycles of a moving world; the remapping between two
// views is then far rarer than the slowest 0.1% of cycles.
constexpr std::uint64_t kViewBytes = std::uint64_t{16} << 20;
// Reserved on the disk and made writable at a time, and unmapped behind the
// writer: ~18 cycles of a moving world, a few tens of microseconds, where
// 1 MiB at once stalled the host's cycle for about a millisecond.
constexpr std::uint64_t kReserveBytes = std::uint64_t{16} << 10;

// Counts the forks this process came out of: a file made before a fork is
// the parent's, which goes on writing it.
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

bool CMappedFile::IsOpen() const {
#if defined(_WIN32)
    return m_handle != nullptr;
#else
    return m_fd >= 0;
#endif
}

bool CMappedFile::Create(const CRecordingPath& path, std::string& error) {
    Close(0, false);
#if defined(_WIN32)
    // Read access too: a view that is written must be readable.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = "error " + std::to_string(GetLastError());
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
        error = std::strerror(errno);
        return false;
    }
    m_forks = g_forks.load(std::memory_order_relaxed);
#endif
    m_reserved = 0;
    return true;
}

bool CMappedFile::Room(std::uint64_t from, std::uint64_t to) {
    if (!IsOpen() || !MadeInThisProcess(m_forks)) return false;
    if (m_view == nullptr || from < m_mappedFrom || to > m_viewEnd) {
        if (!Map(from, to)) return false;
    }
    if (to > m_reserved && !Reserve(to)) return false;
    Release(from);
    return true;
}

#if defined(_WIN32)

bool CMappedFile::Map(std::uint64_t from, std::uint64_t to) {
    Unmap();
    const std::uint64_t alignment = ViewAlignment();
    const std::uint64_t start = from / alignment * alignment;
    const std::uint64_t size = std::max(RoundUp(to, alignment) - start, kViewBytes);
    if (static_cast<SIZE_T>(size) != size) return false;
    // The mapping's size extends the file to the end of the view.
    const std::uint64_t end = start + size;
    HANDLE mapping = CreateFileMappingW(static_cast<HANDLE>(m_handle), nullptr, PAGE_READWRITE,
                                        static_cast<DWORD>(end >> 32), static_cast<DWORD>(end), nullptr);
    if (mapping == nullptr) return false;
    void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, static_cast<DWORD>(start >> 32),
                               static_cast<DWORD>(start), static_cast<SIZE_T>(size));
    if (view == nullptr) {
        CloseHandle(mapping);
        return false;
    }
    m_mapping = mapping;
    m_view = static_cast<std::uint8_t*>(view);
    m_viewStart = start;
    m_mappedFrom = start;
    m_viewEnd = end;
    m_reserved = std::max(m_reserved, end);
    return true;
}

bool CMappedFile::Reserve(std::uint64_t to) { return to <= m_reserved; }

// A view is unmapped whole: a 1 MiB view at a time.
void CMappedFile::Release(std::uint64_t) {}

void CMappedFile::Unmap() {
    if (m_view == nullptr) return;
    UnmapViewOfFile(m_view);
    CloseHandle(static_cast<HANDLE>(m_mapping));
    m_mapping = nullptr;
    m_view = nullptr;
}

void CMappedFile::Close(std::uint64_t size, bool cut) {
    if (!IsOpen()) return;
    Unmap();
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    if (cut && SetFilePointerEx(static_cast<HANDLE>(m_handle), end, nullptr, FILE_BEGIN)) {
        SetEndOfFile(static_cast<HANDLE>(m_handle));
    }
    CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
}

#else

bool CMappedFile::Map(std::uint64_t from, std::uint64_t to) {
    Unmap();
    const std::uint64_t alignment = ViewAlignment();
    const std::uint64_t start = from / alignment * alignment;
    // Never past the cap, which the records stay under.
    const std::uint64_t size =
        std::max(RoundUp(to, alignment) - start, std::min(kViewBytes, recording::kMaxRecordingBytes - start));
    if (static_cast<std::size_t>(size) != size || static_cast<off_t>(start) < 0) return false;
    void* view = mmap(nullptr, static_cast<std::size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, m_fd,
                      static_cast<off_t>(start));
    if (view == MAP_FAILED) return false;
    m_view = static_cast<std::uint8_t*>(view);
    m_viewStart = start;
    m_mappedFrom = start;
    m_viewEnd = start + size;
    return true;
}

// The pages before from, which the writer is done with, unmapped a few at a
// time: unmapping a view's 4,096 written pages at once took 2.3 ms.
void CMappedFile::Release(std::uint64_t from) {
    const std::uint64_t page = ViewAlignment();
    const std::uint64_t to = from / page * page;
    if (to < m_mappedFrom + kReserveBytes) return;
    munmap(At(m_mappedFrom), static_cast<std::size_t>(to - m_mappedFrom));
    m_mappedFrom = to;
}

bool CMappedFile::Reserve(std::uint64_t to) {
    const std::uint64_t end =
        std::min(m_viewEnd, std::max(RoundUp(to, kReserveBytes), m_reserved + kReserveBytes));
    if (end < to) return false;
    // Zeros written, not fallocated: the system takes the disk's room for
    // them now (a full disk stops the recording instead of faulting the
    // host) and puts the pages in its cache at once, where a fallocated
    // range would be read in page by page, about 9 us each, as the view
    // first touches them.
    static const std::uint8_t s_zeros[kReserveBytes] = {};
    for (std::uint64_t at = m_reserved; at < end;) {
        const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(end - at, kReserveBytes));
        const ssize_t written = pwrite(m_fd, s_zeros, size, static_cast<off_t>(at));
        if (written <= 0) return false;
        at += static_cast<std::uint64_t>(written);
    }
#if defined(MADV_POPULATE_WRITE)
    // The pages mapped in one call, not one fault each; a system without
    // it faults them in as they are written.
    const std::uint64_t page = ViewAlignment();
    const std::uint64_t first = std::max(m_reserved, m_viewStart) / page * page;
    madvise(At(first), static_cast<std::size_t>(end - first), MADV_POPULATE_WRITE);
#endif
    m_reserved = end;
    return true;
}

void CMappedFile::Unmap() {
    if (m_view == nullptr) return;
    munmap(At(m_mappedFrom), static_cast<std::size_t>(m_viewEnd - m_mappedFrom));
    m_view = nullptr;
}

void CMappedFile::Close(std::uint64_t size, bool cut) {
    if (!IsOpen()) return;
    Unmap();
    if (cut && MadeInThisProcess(m_forks) && ftruncate(m_fd, static_cast<off_t>(size)) != 0) {
        // Left longer, the file ends in zeros after its records, which a
        // reader takes as their end.
    }
    close(m_fd);
    m_fd = -1;
}

#endif
