#include "CChildRecord.h"

#include <algorithm>
#include <cstring>

void CChildRecord::SetNote(const std::string& note) {
    static const char kCut[] = "\n(cut here)";
    std::size_t length = note.size();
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
