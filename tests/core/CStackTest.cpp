#include "containers/CStack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "AllocationHook.h"

namespace {

// Distinct element pointers that nobody owns: the stack must never touch
// what they point to.
int g_targets[256];
int* Item(int i) { return &g_targets[i]; }

std::vector<int*> Items(std::initializer_list<int> indexes) {
    std::vector<int*> items;
    for (int i : indexes) items.push_back(Item(i));
    return items;
}

std::vector<int*> ElementsOf(const CStack<int*>& stack) {
    std::vector<int*> elements;
    for (int i = 0; i < stack.GetCount(); ++i) elements.push_back(stack.GetAt(i));
    return elements;
}

void Fill(CStack<int*>& stack, int count) {
    for (int i = 0; i < count; ++i) stack.Add(Item(i));
}

TEST(CStack, NewStackHasNoBlockAndFirstAddAllocates32Slots) {
    CStack<int*> stack;
    EXPECT_EQ(stack.GetCount(), 0);
    EXPECT_EQ(stack.GetCapacity(), 0);
    stack.Add(Item(7));
    EXPECT_EQ(stack.GetCount(), 1);
    EXPECT_EQ(stack.GetCapacity(), 32);
    EXPECT_EQ(stack.GetAt(0), Item(7));
}

// Capacity is `capacity` from `count` on, until the next row.
struct CapacityStep {
    int count;
    int capacity;
};

TEST(CStack, CapacityGrowsLinearlyWhileAppending) {
    const std::vector<CapacityStep> steps = {{1, 32},    {33, 64},   {65, 96},  {97, 128},
                                             {129, 160}, {161, 192}, {193, 224}};
    CStack<int*> stack;
    std::size_t step = 0;
    for (int count = 1; count <= 200; ++count) {
        stack.Add(Item(count - 1));
        if (step + 1 < steps.size() && count == steps[step + 1].count) ++step;
        ASSERT_EQ(stack.GetCapacity(), steps[step].capacity) << "count " << count;
    }
    EXPECT_EQ(ElementsOf(stack).back(), Item(199));
}

TEST(CStack, CapacityShrinksOnceMoreThan64SlotsStandEmptyButKeepsTheBlock) {
    // Read downwards: the capacity is `capacity` from `count` down to the next row.
    const std::vector<CapacityStep> steps = {{200, 224}, {159, 192}, {127, 160},
                                             {95, 128},  {63, 96},   {31, 64}};
    CStack<int*> stack;
    Fill(stack, 200);
    ASSERT_EQ(stack.GetCapacity(), 224);
    std::size_t step = 0;
    for (int count = 199; count >= 0; --count) {
        stack.RemoveAt(-1);
        ASSERT_EQ(stack.GetCount(), count);
        if (step + 1 < steps.size() && count == steps[step + 1].count) ++step;
        ASSERT_EQ(stack.GetCapacity(), steps[step].capacity) << "count " << count;
        if (count > 0) {
            ASSERT_EQ(stack.GetAt(count - 1), Item(count - 1));
        }
    }
}

TEST(CStack, NewCapacityLeavesAtLeastHalfAStepOfSlack) {
    const std::vector<CapacityStep> cases = {{1, 32},    {16, 32},   {17, 64},    {47, 64},
                                             {48, 64},   {49, 96},   {80, 96},    {81, 128},
                                             {112, 128}, {113, 160}, {1000, 1024}};
    for (const CapacityStep& c : cases) {
        CStack<int*> stack;
        stack.ResizeAt(0, c.count);
        EXPECT_EQ(stack.GetCount(), c.count);
        EXPECT_EQ(stack.GetCapacity(), c.capacity) << "count " << c.count;
    }
}

TEST(CStack, ReallocationInTheMiddleKeepsTheOrder) {
    CStack<int*> grown;
    Fill(grown, 32);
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
        shrunk.RemoveAt(50);
        expected.erase(expected.begin() + 50);
    }
    ASSERT_EQ(shrunk.GetCapacity(), 192);
    EXPECT_EQ(ElementsOf(shrunk), expected);
}

struct IndexCase {
    const char* name;
    bool insert;  // InsertAt(index, X) when set, else RemoveAt(index)
    int index;
    std::vector<int> expected;  // 0, 1, 2 stand for P, Q, R and 9 for X
};

class CStackIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(CStackIndex, ResolvesTheIndexOnThreeElements) {
    const IndexCase& c = GetParam();
    CStack<int*> stack;
    Fill(stack, 3);
    if (c.insert) {
        stack.InsertAt(c.index, Item(9));
    } else {
        stack.RemoveAt(c.index);
    }
    std::vector<int*> expected;
    for (int i : c.expected) expected.push_back(Item(i));
    EXPECT_EQ(ElementsOf(stack), expected);
}

INSTANTIATE_TEST_SUITE_P(CStack, CStackIndex,
                         ::testing::Values(IndexCase{"InsertAt0", true, 0, {9, 0, 1, 2}},
                                           IndexCase{"InsertAt1", true, 1, {0, 9, 1, 2}},
                                           IndexCase{"InsertAt2", true, 2, {0, 1, 9, 2}},
                                           IndexCase{"InsertAtCount", true, 3, {0, 1, 2, 9}},
                                           IndexCase{"InsertAtPastCount", true, 4, {0, 1, 2, 9}},
                                           IndexCase{"InsertAtMinus1", true, -1, {0, 1, 2, 9}},
                                           IndexCase{"InsertAtMinus7", true, -7, {0, 1, 2, 9}},
                                           IndexCase{"RemoveAt0", false, 0, {1, 2}},
                                           IndexCase{"RemoveAt1", false, 1, {0, 2}},
                                           IndexCase{"RemoveAt2", false, 2, {0, 1}},
                                           IndexCase{"RemoveAtMinus1", false, -1, {0, 1}},
                                           IndexCase{"RemoveAtMinus5", false, -5, {0, 1}},
                                           IndexCase{"RemoveAtCount", false, 3, {0, 1, 2}},
                                           IndexCase{"RemoveAtPastCount", false, 100, {0, 1, 2}}),
                         [](const ::testing::TestParamInfo<IndexCase>& info) { return info.param.name; });

TEST(CStack, RemoveAtOnAnEmptyStackChangesNothingAndAllocatesNothing) {
    CStack<int*> stack;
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
    const long before = allocation_hook::LiveCount();
    {
        CStack<std::string*> stack;
        for (int i = 0; i < 3; ++i) {
            owned.push_back(new std::string("element"));
            stack.Add(owned.back());
        }
        stack.RemoveAt(0);
        stack.RemoveAll();
        stack.Add(owned[1]);
    }  // the destructor frees the block only
    EXPECT_EQ(allocation_hook::LiveCount(), before + 3);
    for (std::string* s : owned) {
        EXPECT_EQ(*s, "element");
        delete s;
    }
}

// A failed reallocation leaves count, capacity and elements as they were.
struct Snapshot {
    explicit Snapshot(const CStack<int*>& stack)
        : count(stack.GetCount()), capacity(stack.GetCapacity()), elements(ElementsOf(stack)) {}
    bool operator==(const Snapshot& other) const {
        return count == other.count && capacity == other.capacity && elements == other.elements;
    }
    int count;
    int capacity;
    std::vector<int*> elements;
};

void PrintTo(const Snapshot& s, std::ostream* os) {
    *os << "count " << s.count << ", capacity " << s.capacity << ", " << s.elements.size() << " elements";
}

struct FailureCase {
    const char* name;
    int filled;
    int trimmedTo;  // removed from the end down to this count before the failure
    void (*operation)(CStack<int*>&);
};

class CStackFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CStackFailure, FailedAllocationLeavesTheStackAsItWas) {
    const FailureCase& c = GetParam();
    CStack<int*> stack;
    Fill(stack, c.filled);
    while (stack.GetCount() > c.trimmedTo) stack.RemoveAt(-1);
    const Snapshot before(stack);
    {
        allocation_hook::ScopedFailure failure(1);
        EXPECT_THROW(c.operation(stack), std::bad_alloc);
    }
    EXPECT_EQ(Snapshot(stack), before);
}

INSTANTIATE_TEST_SUITE_P(
    CStack, CStackFailure,
    ::testing::Values(
        FailureCase{"FirstAdd", 0, 0, [](CStack<int*>& s) { s.Add(Item(0)); }},
        FailureCase{"AddToFullBlock", 32, 32, [](CStack<int*>& s) { s.Add(Item(0)); }},
        FailureCase{"InsertAtIntoFullBlock", 64, 64, [](CStack<int*>& s) { s.InsertAt(3, Item(0)); }},
        // 160 elements in 224 slots: one more removal leaves 65 slots empty.
        FailureCase{"ShrinkingRemoveAt", 200, 160, [](CStack<int*>& s) { s.RemoveAt(5); }},
        FailureCase{"HugeGrowthOfEmptyStack", 0, 0,
                    [](CStack<int*>& s) { s.ResizeAt(0, std::numeric_limits<std::int32_t>::max()); }},
        // The count itself would pass 32 bits.
        FailureCase{"HugeGrowthAtTheEnd", 40, 40,
                    [](CStack<int*>& s) { s.ResizeAt(40, std::numeric_limits<std::int32_t>::max()); }}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(CStack, CapacityBeyondTheAddressSpaceOf4BytePointersFails) {
    if (sizeof(int*) != 4) GTEST_SKIP() << "only 4-byte pointers cannot represent 0x40000000 slots";
    for (int filled : {0, 20}) {
        CStack<int*> stack;
        Fill(stack, filled);
        const Snapshot before(stack);
        // Rounds up to exactly 0x40000000 slots, 4 GiB with 4-byte pointers.
        EXPECT_THROW(stack.ResizeAt(0, 0x40000000 - 32 - filled), std::bad_alloc);
        EXPECT_EQ(Snapshot(stack), before);
    }
}

}  // namespace
