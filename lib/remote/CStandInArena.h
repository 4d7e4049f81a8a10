// The memory of the judge's stand-ins: zeroed blocks that never move until
// the arena is cleared, so that a stand-in the host holds, or a key that
// comes again, stays where it was however many follow.
#ifndef SKILLPLANNER_LIB_REMOTE_CSTANDINARENA_H
#define SKILLPLANNER_LIB_REMOTE_CSTANDINARENA_H

#include <cstddef>
#include <memory>
#include <vector>

class CStandInArena {
public:
    // bytes zeroed, aligned for any of the protocol's values. Throws
    // std::bad_alloc when there is no memory.
    void* Take(std::size_t bytes);
    // Every block taken goes.
    void Clear();
    // What the blocks taken hold.
    std::size_t Bytes() const { return m_bytes; }

private:
    std::vector<std::unique_ptr<unsigned char[]>> m_chunks;
    unsigned char* m_next = nullptr;
    std::size_t m_left = 0;  // in the last chunk
    std::size_t m_bytes = 0;
};

#endif  // SKILLPLANNER_LIB_REMOTE_CSTANDINARENA_H
