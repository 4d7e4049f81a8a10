// CRecordFile: the file of one recording. Each line goes out in a single
// write, straight to the system with no buffer of ours, so that a host killed
// at any moment leaves whole lines behind (and at most one cut last line,
// which a reader drops).
#ifndef SKILLPLANNER_PLUGINS_LAYER_CRECORDFILE_H
#define SKILLPLANNER_PLUGINS_LAYER_CRECORDFILE_H

#include <cstdint>
#include <string>
#include <string_view>

#include "LayerSettings.h"

// The most a recording grows to. The line that would pass it is replaced by
// {"capped":BYTES}, and nothing more is written.
constexpr std::uint64_t kMaxRecordingBytes = std::uint64_t{1} << 30;

class CRecordFile {
public:
    CRecordFile() = default;
    CRecordFile(const CRecordFile&) = delete;
    CRecordFile& operator=(const CRecordFile&) = delete;
    ~CRecordFile() { Close(); }

    // Creates the file; never opens one that exists.
    bool Create(const CNativePath& path, std::string& error);
    // line ends in its "\n".
    void WriteLine(std::string_view line);
    void Close();

    bool IsOpen() const {
#if defined(_WIN32)
        return m_handle != nullptr;
#else
        return m_fd >= 0;
#endif
    }

private:
    bool WriteAll(std::string_view bytes);

#if defined(_WIN32)
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
    std::uint64_t m_written = 0;
    bool m_capped = false;
};

#endif  // SKILLPLANNER_PLUGINS_LAYER_CRECORDFILE_H
