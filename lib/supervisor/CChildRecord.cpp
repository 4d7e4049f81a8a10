/*
 * Stores the note, the leftover paths and the file path in fixed arrays. Each setter copies the
 * bytes first and then stores the length with release; each getter loads it with acquire and caps
 * it at the array's size, so a reader that sees a length also sees its bytes.
 */
#include "supervisor/CChildRecord.h"

#include <algorithm>
#include <cstring>

void CChildRecord::SetNote(const std::string& note) {
    static const char kCut[] = "\n(cut here)";
    std::size_t length = note.size();
    // The mark takes 11 bytes, so a cut note keeps its first 262133 and fills the array exactly.
    if (length > kNoteBytes) length = kNoteBytes - (sizeof kCut - 1);
    std::memcpy(m_note, note.data(), length);
    if (length < note.size()) {
        std::memcpy(m_note + length, kCut, sizeof kCut - 1);
        length += sizeof kCut - 1;
    }
    m_noteLength.store(static_cast<std::uint32_t>(length), std::memory_order_release);
}

std::string CChildRecord::Note() const {
    const std::uint32_t length = std::min(m_noteLength.load(std::memory_order_acquire), kNoteBytes);
    return std::string(m_note, length);
}

bool CChildRecord::AddLeftover(const std::string& path) {
    const std::uint32_t length = m_leftoverLength.load(std::memory_order_relaxed);
    // The 1 is for the NUL: with 2 bytes left a one-letter path fits, a two-letter one does not.
    if (path.size() + 1 > kLeftoverBytes - length) return false;
    std::memcpy(m_leftovers + length, path.c_str(), path.size() + 1);
    m_leftoverLength.store(static_cast<std::uint32_t>(length + path.size() + 1), std::memory_order_release);
    return true;
}

std::vector<std::string> CChildRecord::Leftovers() const {
    const std::uint32_t length = std::min(m_leftoverLength.load(std::memory_order_acquire), kLeftoverBytes);
    std::vector<std::string> paths;
    for (std::uint32_t at = 0; at < length;) {
        paths.emplace_back(m_leftovers + at);
        // Steps over the NUL: "a" and "bc" take 5 bytes and start at 0 and 2.
        at += static_cast<std::uint32_t>(paths.back().size()) + 1;
    }
    return paths;
}

bool CChildRecord::SetFilePath(const std::string& path) {
    // An empty path passes and sets the length to 0, which withdraws the file.
    if (path.size() > kFilePathBytes) return false;
    std::memcpy(m_filePath, path.data(), path.size());
    m_filePathLength.store(static_cast<std::uint32_t>(path.size()), std::memory_order_release);
    return true;
}

std::string CChildRecord::FilePath() const {
    const std::uint32_t length = std::min(m_filePathLength.load(std::memory_order_acquire), kFilePathBytes);
    return std::string(m_filePath, length);
}
