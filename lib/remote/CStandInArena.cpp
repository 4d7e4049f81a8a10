#include "remote/CStandInArena.h"

#include <cstring>

namespace {

// Most requests take a few dozen bytes: a chunk serves many of them.
constexpr std::size_t kChunk = 4096;
constexpr std::size_t kAlign = 16;

}  // namespace

void* CStandInArena::Take(std::size_t bytes) {
    const std::size_t size = (bytes + kAlign - 1) / kAlign * kAlign;
    if (size > m_left) {
        // A block larger than a chunk gets one of its own.
        const std::size_t chunk = size > kChunk ? size : kChunk;
        m_chunks.emplace_back(new unsigned char[chunk]);
        m_next = m_chunks.back().get();
        m_left = chunk;
        m_bytes += chunk;
    }
    void* block = m_next;
    std::memset(block, 0, size);
    m_next += size;
    m_left -= size;
    return block;
}

void CStandInArena::Clear() {
    m_chunks.clear();
    m_next = nullptr;
    m_left = 0;
    m_bytes = 0;
}
