// CStack: the growable array of pointers behind every list of the plug-in.
//
// The block grows and shrinks linearly, in steps of m_growBy slots, and keeps
// 16 to 47 slots of slack after each reallocation so that adding and removing
// around a step boundary does not reallocate every time. The stack never owns
// what its elements point to: owners delete elements before dropping them.
#ifndef SKILLPLANNER_CONTAINERS_CSTACK_H
#define SKILLPLANNER_CONTAINERS_CSTACK_H

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

template <typename T>
class CStack {
public:
    CStack() : m_items(nullptr), m_count(0), m_capacity(0), m_growBy(32) {}
    virtual ~CStack() { RemoveAll(); }

    CStack(const CStack&) = delete;
    CStack& operator=(const CStack&) = delete;

    int GetCount() const { return m_count; }
    // Slots in the block; 0 exactly when the stack holds no block.
    int GetCapacity() const { return m_capacity; }

    // The caller guarantees 0 <= index < GetCount().
    T GetAt(int index) const { return m_items[index]; }

    void Add(T item) {
        // With a free slot and no more than the allowed slack after the add,
        // ResizeAt would keep the block: take the slot directly.
        if (m_count < m_capacity && m_capacity - m_count <= 2 * m_growBy + 1) {
            m_items[m_count++] = item;
            return;
        }
        const int i = m_count;
        ResizeAt(i, 1);
        m_items[i] = item;
    }

    // An index below 0 or above the count appends.
    void InsertAt(int index, T item) {
        const int i = (index >= 0 && index <= m_count) ? index : m_count;
        ResizeAt(i, 1);
        m_items[i] = item;
    }

    // An index at or past the count removes nothing; a negative one removes
    // the last element.
    void RemoveAt(int index) {
        if (m_count == 0 || index >= m_count) return;
        ResizeAt(index >= 0 ? index : m_count - 1, -1);
    }

    void RemoveAll() {
        delete[] m_items;
        m_items = nullptr;
        m_count = 0;
        m_capacity = 0;
    }

    // Opens a gap of delta slots at index (delta > 0) or closes the -delta
    // slots starting there (delta < 0). The caller guarantees
    // 0 <= index <= count and, for delta < 0, index - delta <= count.
    // Throws std::bad_alloc, leaving the stack untouched, when the new block
    // cannot be had.
    void ResizeAt(int index, int delta);

private:
    // Slot count of a new block for newCount elements: rounded up to a
    // multiple of m_growBy, plus one step when that leaves less than half a
    // step of slack.
    std::int64_t NewCapacity(std::int64_t newCount) const;

    T* m_items;
    std::int32_t m_count;
    std::int32_t m_capacity;
    std::int32_t m_growBy;
};

template <typename T>
std::int64_t CStack<T>::NewCapacity(std::int64_t newCount) const {
    // newCount is never negative and fits 32 unsigned bits, and the step is
    // positive: one 32-bit division gives quotient and remainder, the sums
    // stay 64-bit so that they cannot wrap.
    const auto count = static_cast<std::uint32_t>(newCount);
    const auto step = static_cast<std::uint32_t>(m_growBy);
    std::int64_t capacity = std::int64_t{count / step} * step;
    if (count % step != 0) capacity += m_growBy;
    if (capacity - newCount < m_growBy / 2) capacity += m_growBy;
    return capacity;
}

template <typename T>
void CStack<T>::ResizeAt(int index, int delta) {
    // 64-bit arithmetic so that a count or capacity beyond 32 bits is seen as
    // such instead of wrapping.
    const std::int64_t newCount = std::int64_t{m_count} + delta;
    const std::int64_t slack = std::int64_t{m_capacity} - newCount;

    T* target = m_items;
    std::int64_t newCapacity = m_capacity;
    if (slack < 0 || slack > 2 * std::int64_t{m_growBy}) {
        newCapacity = NewCapacity(newCount);
        if (newCapacity > std::numeric_limits<std::int32_t>::max() ||
            static_cast<std::uint64_t>(newCapacity) > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
            throw std::bad_alloc();
        }
        target = new T[static_cast<std::size_t>(newCapacity)];
        for (int j = 0; j < index; ++j) target[j] = m_items[j];
    }

    if (delta > 0) {
        for (int j = m_count - 1; j >= index; --j) target[j + delta] = m_items[j];
    } else if (delta < 0) {
        for (int j = index - delta; j < m_count; ++j) target[j + delta] = m_items[j];
    }

    if (target != m_items) {
        delete[] m_items;
        m_items = target;
        m_capacity = static_cast<std::int32_t>(newCapacity);
    }
    m_count = static_cast<std::int32_t>(newCount);
}

#endif  // SKILLPLANNER_CONTAINERS_CSTACK_H
