#include "containers/CStack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "tests/support/AllocationHook.h"

namespace {

// Distinct element pointers that nobody owns: the stack must never touch
// what they point to.
int g_targets[256];
// The index must stay within 0 to 255, the bounds of the array.
int* Item(int i) { return &g_targets[i]; }

std::vector<int*> Items(std::initializer_list<int> indexes) {
    std::vector<int*> items;
    for (int i : indexes) items.push_back(Item(i));
    return items;
}

// Builds a vector and so allocates: call it outside the scope of an armed allocation failure.
std::vector<int*> ElementsOf(const CStack<int*>& stack) {
    std::vector<int*> elements;
    for (int i = 0; i < stack.GetCount(); ++i) elements.push_back(stack.GetAt(i));
    return elements;
}

// Appends one element at a time, so the stack passes through each growth step on the way; element
// i ends up at index i.
void Fill(CStack<int*>& stack, int count) {
    for (int i = 0; i < count; ++i) stack.Add(Item(i));
}

TEST(CStack, NewStackHasNoBlockAndFirstAddAllocates32Slots) {
    CStack<int*> stack;
    EXPECT_EQ(stack.GetCount(), 0);
    EXPECT_EQ(stack.GetCapacity(), 0);
    stack.Add(Item(7));
    EXPECT_EQ(stack.GetCount(), 1);
    // One element plus 16 slots of slack is 17, which rounds up to 32.
    EXPECT_EQ(stack.GetCapacity(), 32);
    EXPECT_EQ(stack.GetAt(0), Item(7));
}

// Capacity is `m_capacity` from `m_count` on, until the next row.
struct CCapacityStep {
    int m_count;
    int m_capacity;
};

// The first append past a full block moves to the next row: at 33 elements, 33 + 16 = 49 rounds up
// to 64. Capacity grows by a fixed 32 slots, not by a factor.
TEST(CStack, CapacityGrowsLinearlyWhileAppending) {
    const std::vector<CCapacityStep> steps = {{1, 32},    {33, 64},   {65, 96},  {97, 128},
                                              {129, 160}, {161, 192}, {193, 224}};
    CStack<int*> stack;
    std::size_t step = 0;
    for (int count = 1; count <= 200; ++count) {
        stack.Add(Item(count - 1));
        // The next row takes over exactly when its count is reached; the size check keeps the last
        // row in force to the end of the loop.
        if (step + 1 < steps.size() && count == steps[step + 1].m_count) ++step;
        ASSERT_EQ(stack.GetCapacity(), steps[step].m_capacity) << "count " << count;
    }
    EXPECT_EQ(ElementsOf(stack).back(), Item(199));
}

// A removal gets a smaller block only when the slack passes 64. With 224 slots, 160 elements leave
// 64 empty and nothing happens; 159 leave 65, and 159 + 16 = 175 rounds up to 192. The last block
// has 64 slots, so even at count 0 the slack is just 64 and the block stays.
TEST(CStack, CapacityShrinksOnceMoreThan64SlotsStandEmptyButKeepsTheBlock) {
    // Read downwards: the capacity is `m_capacity` from `m_count` down to the next row.
    const std::vector<CCapacityStep> steps = {{200, 224}, {159, 192}, {127, 160},
                                              {95, 128},  {63, 96},   {31, 64}};
    CStack<int*> stack;
    Fill(stack, 200);
    ASSERT_EQ(stack.GetCapacity(), 224);
    std::size_t step = 0;
    for (int count = 199; count >= 0; --count) {
        // A negative index removes the last element, so the remaining ones keep their indexes.
        stack.RemoveAt(-1);
        ASSERT_EQ(stack.GetCount(), count);
        if (step + 1 < steps.size() && count == steps[step + 1].m_count) ++step;
        ASSERT_EQ(stack.GetCapacity(), steps[step].m_capacity) << "count " << count;
        // At count 0 there is no last element left to look at.
        if (count > 0) {
            ASSERT_EQ(stack.GetAt(count - 1), Item(count - 1));
        }
    }
}

// The row pairs sit on both sides of each limit: 16 + 16 = 32 still fits 32 slots, while 17 + 16 =
// 33 needs 64. Likewise 48 gives 64 and 49 gives 96.
TEST(CStack, NewCapacityLeavesAtLeastHalfAStepOfSlack) {
    const std::vector<CCapacityStep> cases = {{1, 32},    {16, 32},   {17, 64},    {47, 64},
                                              {48, 64},   {49, 96},   {80, 96},    {81, 128},
                                              {112, 128}, {113, 160}, {1000, 1024}};
    for (const CCapacityStep& c : cases) {
        CStack<int*> stack;
        // Opens all the slots in one call on an empty stack, so the capacity comes from the final
        // count alone and not from a series of appends. Only count and capacity are looked at, not
        // the contents of the slots.
        stack.ResizeAt(0, c.m_count);
        EXPECT_EQ(stack.GetCount(), c.m_count);
        EXPECT_EQ(stack.GetCapacity(), c.m_capacity) << "count " << c.m_count;
    }
}

TEST(CStack, ReallocationInTheMiddleKeepsTheOrder) {
    CStack<int*> grown;
    Fill(grown, 32);
    // The block is full, so the elements before index 10 and those from it on have to reach the
    // new block on either side of the gap.
    grown.InsertAt(10, Item(200));  // 33 elements: a new block of 64
    ASSERT_EQ(grown.GetCapacity(), 64);
    std::vector<int*> expected;
    for (int i = 0; i < 32; ++i) expected.push_back(Item(i));
    expected.insert(expected.begin() + 10, Item(200));
    EXPECT_EQ(ElementsOf(grown), expected);

    CStack<int*> shrunk;
    Fill(shrunk, 200);
    expected.clear();
    for (int i = 0; i < 200; ++i) expected.push_back(Item(i));
    while (shrunk.GetCount() > 159) {  // the removal at 159 moves into a block of 192
        // Removing at 50 rather than at the end makes the elements behind the gap move down, also
        // in the step that changes blocks.
        shrunk.RemoveAt(50);
        expected.erase(expected.begin() + 50);
    }
    ASSERT_EQ(shrunk.GetCapacity(), 192);
    EXPECT_EQ(ElementsOf(shrunk), expected);
}

struct CIndexCase {
    const char* m_name;
    bool m_insert;  // InsertAt(index, X) when set, else RemoveAt(index)
    // May be negative or past the end; how such values resolve is what the cases pin down.
    int m_index;
    std::vector<int> m_expected;  // 0, 1, 2 stand for P, Q, R and 9 for X
};

class CStackIndex : public ::testing::TestWithParam<CIndexCase> {};

TEST_P(CStackIndex, ResolvesTheIndexOnThreeElements) {
    const CIndexCase& c = GetParam();
    CStack<int*> stack;
    Fill(stack, 3);
    if (c.m_insert) {
        stack.InsertAt(c.m_index, Item(9));
    } else {
        stack.RemoveAt(c.m_index);
    }
    std::vector<int*> expected;
    for (int i : c.m_expected) expected.push_back(Item(i));
    EXPECT_EQ(ElementsOf(stack), expected);
}

// Inserting at a negative index or past the count appends. Removing at a negative index takes the
// last element, but removing at the count or beyond does nothing, so the two calls treat a large
// index differently.
INSTANTIATE_TEST_SUITE_P(CStack, CStackIndex,
                         ::testing::Values(CIndexCase{"InsertAt0", true, 0, {9, 0, 1, 2}},
                                           CIndexCase{"InsertAt1", true, 1, {0, 9, 1, 2}},
                                           CIndexCase{"InsertAt2", true, 2, {0, 1, 9, 2}},
                                           CIndexCase{"InsertAtCount", true, 3, {0, 1, 2, 9}},
                                           CIndexCase{"InsertAtPastCount", true, 4, {0, 1, 2, 9}},
                                           CIndexCase{"InsertAtMinus1", true, -1, {0, 1, 2, 9}},
                                           CIndexCase{"InsertAtMinus7", true, -7, {0, 1, 2, 9}},
                                           CIndexCase{"RemoveAt0", false, 0, {1, 2}},
                                           CIndexCase{"RemoveAt1", false, 1, {0, 2}},
                                           CIndexCase{"RemoveAt2", false, 2, {0, 1}},
                                           CIndexCase{"RemoveAtMinus1", false, -1, {0, 1}},
                                           CIndexCase{"RemoveAtMinus5", false, -5, {0, 1}},
                                           CIndexCase{"RemoveAtCount", false, 3, {0, 1, 2}},
                                           CIndexCase{"RemoveAtPastCount", false, 100, {0, 1, 2}}),
                         [](const ::testing::TestParamInfo<CIndexCase>& info) { return info.param.m_name; });

TEST(CStack, RemoveAtOnAnEmptyStackChangesNothingAndAllocatesNothing) {
    CStack<int*> stack;
    // On an empty stack -1 has no last element to resolve to, and must not drive the count below
    // zero.
    for (int index : {0, -1, 1}) {
        stack.RemoveAt(index);
        EXPECT_EQ(stack.GetCount(), 0);
        EXPECT_EQ(stack.GetCapacity(), 0);
    }
}

TEST(CStack, NullElementsAreStoredLikeAnyOther) {
    CStack<int*> stack;
    stack.Add(nullptr);
    stack.InsertAt(0, Item(1));
    EXPECT_EQ(ElementsOf(stack), (std::vector<int*>{Item(1), nullptr}));
}

// 40 elements had a block of 64, so the 32 slots after the next append show that a fresh block was
// taken.
TEST(CStack, RemoveAllFreesTheBlockAndTheStackCanBeFilledAgain) {
    CStack<int*> stack;
    Fill(stack, 40);
    stack.RemoveAll();
    EXPECT_EQ(stack.GetCount(), 0);
    EXPECT_EQ(stack.GetCapacity(), 0);
    stack.Add(Item(5));
    EXPECT_EQ(stack.GetCapacity(), 32);
    EXPECT_EQ(ElementsOf(stack), Items({5}));
}

TEST(CStack, ElementsAreNotOwned) {
    std::vector<std::string*> owned;
    owned.reserve(3);
    // Counted after the reserve, so the vector's own storage does not enter the difference.
    const long before = allocation_hook::LiveCount();
    {
        CStack<std::string*> stack;
        for (int i = 0; i < 3; ++i) {
            owned.push_back(new std::string("element"));
            stack.Add(owned.back());
        }
        stack.RemoveAt(0);
        stack.RemoveAll();
        // Gives the destructor a block with an element in it; after RemoveAll alone there would be
        // nothing to free.
        stack.Add(owned[1]);
    }  // the destructor frees the block only
    // Three live allocations remain, one for each string object: the text is short enough to sit
    // inside the object in the usual libraries.
    EXPECT_EQ(allocation_hook::LiveCount(), before + 3);
    for (std::string* s : owned) {
        EXPECT_EQ(*s, "element");
        delete s;
    }
}

// A failed reallocation leaves count, capacity and elements as they were.
struct CSnapshot {
    // Copies the elements into a vector of its own, so later changes to the stack do not alter the
    // snapshot.
    explicit CSnapshot(const CStack<int*>& stack)
        : m_count(stack.GetCount()), m_capacity(stack.GetCapacity()), m_elements(ElementsOf(stack)) {}
    bool operator==(const CSnapshot& other) const {
        return m_count == other.m_count && m_capacity == other.m_capacity && m_elements == other.m_elements;
    }
    int m_count;
    int m_capacity;
    std::vector<int*> m_elements;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print snapshots when a
// comparison fails.
void PrintTo(const CSnapshot& s, std::ostream* os) {
    *os << "count " << s.m_count << ", capacity " << s.m_capacity << ", " << s.m_elements.size() << " elements";
}

struct CFailureCase {
    const char* m_name;
    int m_filled;
    int m_trimmedTo;  // removed from the end down to this count before the failure
    // A plain function pointer, so the lambdas given for it cannot capture anything.
    void (*m_operation)(CStack<int*>&);
};

class CStackFailure : public ::testing::TestWithParam<CFailureCase> {};

TEST_P(CStackFailure, FailedAllocationLeavesTheStackAsItWas) {
    const CFailureCase& c = GetParam();
    CStack<int*> stack;
    Fill(stack, c.m_filled);
    while (stack.GetCount() > c.m_trimmedTo) stack.RemoveAt(-1);
    const CSnapshot before(stack);
    {
        // Armed only around the operation: building a snapshot allocates too and would otherwise
        // take the failure itself.
        allocation_hook::CScopedFailure failure(1);
        EXPECT_THROW(c.m_operation(stack), std::bad_alloc);
    }
    EXPECT_EQ(CSnapshot(stack), before);
}

// The cases cover each reason for a new block: the first element, a full block on append and on
// insert, and too much slack on removal. The last two ask for counts near or past the 32-bit
// limit.
INSTANTIATE_TEST_SUITE_P(
    CStack, CStackFailure,
    ::testing::Values(
        CFailureCase{"FirstAdd", 0, 0, [](CStack<int*>& s) { s.Add(Item(0)); }},
        CFailureCase{"AddToFullBlock", 32, 32, [](CStack<int*>& s) { s.Add(Item(0)); }},
        CFailureCase{"InsertAtIntoFullBlock", 64, 64, [](CStack<int*>& s) { s.InsertAt(3, Item(0)); }},
        // 160 elements in 224 slots: one more removal leaves 65 slots empty.
        CFailureCase{"ShrinkingRemoveAt", 200, 160, [](CStack<int*>& s) { s.RemoveAt(5); }},
        CFailureCase{"HugeGrowthOfEmptyStack", 0, 0,
                     [](CStack<int*>& s) { s.ResizeAt(0, std::numeric_limits<std::int32_t>::max()); }},
        // The count itself would pass 32 bits.
        CFailureCase{"HugeGrowthAtTheEnd", 40, 40,
                     [](CStack<int*>& s) { s.ResizeAt(40, std::numeric_limits<std::int32_t>::max()); }}),
    [](const ::testing::TestParamInfo<CFailureCase>& info) { return info.param.m_name; });

TEST(CStack, CapacityBeyondTheAddressSpaceOf4BytePointersFails) {
    if (sizeof(int*) != 4) GTEST_SKIP() << "only 4-byte pointers cannot represent 0x40000000 slots";
    // The amount asked for is reduced by what is already there, so both rounds reach the same
    // count, 0x40000000 - 32. Adding 16 and rounding up to 32 gives 0x40000000 slots; times 4
    // bytes that is 2^32, which wraps to 0 in a 32-bit size.
    for (int filled : {0, 20}) {
        CStack<int*> stack;
        Fill(stack, filled);
        const CSnapshot before(stack);
        // Rounds up to exactly 0x40000000 slots, 4 GiB with 4-byte pointers.
        EXPECT_THROW(stack.ResizeAt(0, 0x40000000 - 32 - filled), std::bad_alloc);
        EXPECT_EQ(CSnapshot(stack), before);
    }
}

}  // namespace
