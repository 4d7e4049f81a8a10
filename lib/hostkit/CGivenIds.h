// CGivenIds: the ids the host gave in one list of a refresh, as the
// conversation rules keep them until the message ends. A list of up to a
// team's size lives inside the object, so that the usual refresh allocates
// nothing (the rules run beside a plug-in whose allocations a host counts); a
// longer one goes to the heap until Forget.
#ifndef SKILLPLANNER_LIB_HOSTKIT_CGIVENIDS_H
#define SKILLPLANNER_LIB_HOSTKIT_CGIVENIDS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class CGivenIds {
public:
    void Assign(const std::int32_t* ids, std::size_t count) {
        m_size = count;
        if (count <= kInline) {
            std::copy(ids, ids + count, m_inline);
        } else {
            m_heap.assign(ids, ids + count);
        }
    }
    // Empty, and holding no memory.
    void Forget() {
        m_size = 0;
        if (m_heap.capacity() != 0) std::vector<std::int32_t>().swap(m_heap);
    }

    std::size_t size() const { return m_size; }
    const std::int32_t* begin() const { return m_size <= kInline ? m_inline : m_heap.data(); }
    const std::int32_t* end() const { return begin() + m_size; }
    std::int32_t operator[](std::size_t i) const { return begin()[i]; }

private:
    static constexpr std::size_t kInline = 32;

    std::int32_t m_inline[kInline] = {};
    std::vector<std::int32_t> m_heap;  // only for a list longer than kInline
    std::size_t m_size = 0;
};

#endif  // SKILLPLANNER_LIB_HOSTKIT_CGIVENIDS_H
