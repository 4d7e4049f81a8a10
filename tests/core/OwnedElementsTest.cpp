/*
 * Checks the helpers through which a CStack of raw pointers owns its elements: AddOwned,
 * RemoveOwned and DeleteElements. CTracked elements write their id into a vector when destroyed,
 * which shows what was deleted and in what order. The allocation hook makes a chosen allocation
 * fail, to check that an element is neither leaked nor lost when the stack cannot get its memory.
 */
#include "containers/OwnedElements.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

#include "tests/support/AllocationHook.h"

namespace {

// Records the order in which elements are deleted.
struct CTracked {
    explicit CTracked(int id, std::vector<int>& deleted) : m_id(id), m_deleted(deleted) {}
    ~CTracked() { m_deleted.push_back(m_id); }
    int m_id;
    // Held by reference and written to in the destructor, so the vector has to outlive the
    // elements.
    std::vector<int>& m_deleted;
};

TEST(OwnedElements, DeleteElementsDeletesInIndexOrderPassingOverNullAndFreesTheBlock) {
    std::vector<int> deleted;
    CStack<CTracked*> stack;
    // The stack becomes 3, null, 1, null, 2, null. The ids are unsorted so that index order
    // differs from sorted and from reverse order.
    for (int id : {3, 1, 2}) {
        stack.Add(new CTracked(id, deleted));
        stack.Add(nullptr);
    }
    DeleteElements(stack);
    EXPECT_EQ(deleted, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(stack.GetCount(), 0);
    EXPECT_EQ(stack.GetCapacity(), 0);

    DeleteElements(stack);  // an empty stack: nothing to do
    EXPECT_EQ(deleted.size(), 3u);
}

TEST(OwnedElements, AddOwnedHandsTheElementOverOrFreesIt) {
    std::vector<int> deleted;
    CStack<CTracked*> stack;
    CTracked* added = AddOwned(stack, std::make_unique<CTracked>(1, deleted));
    ASSERT_EQ(stack.GetCount(), 1);
    EXPECT_EQ(stack.GetAt(0), added);
    EXPECT_TRUE(deleted.empty());
    DeleteElements(stack);

    // The empty stack has no block: the append allocates, and that fails.
    deleted.reserve(4);
    // Taken after the reserve, so that recording the deletion allocates nothing, and before the
    // element is made, so that the count comes back to this value only if the element is freed.
    const long before = allocation_hook::LiveCount();
    auto element = std::make_unique<CTracked>(2, deleted);
    {
        allocation_hook::CScopedFailure failNext(1);
        EXPECT_THROW(AddOwned(stack, std::move(element)), std::bad_alloc);
        EXPECT_TRUE(allocation_hook::FailureDelivered());
    }
    EXPECT_EQ(deleted, (std::vector<int>{1, 2}));
    EXPECT_EQ(stack.GetCount(), 0);
    EXPECT_EQ(allocation_hook::LiveCount(), before);
}

TEST(OwnedElements, RemoveOwnedResolvesTheIndexAndDeletesOnlyWhatItRemoves) {
    struct CCase {
        int m_index;
        std::vector<int> m_deleted;
        std::vector<int> m_left;
    };
    // Indexes resolve as for skill parameters: -1 and -5 both take the last element, and 3, one
    // past the end, takes none.
    const std::vector<CCase> cases = {
        {1, {2}, {1, 3}}, {-1, {3}, {1, 2}}, {-5, {3}, {1, 2}}, {3, {}, {1, 2, 3}}, {0, {1}, {2, 3}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_index);
        std::vector<int> deleted;
        CStack<CTracked*> stack;
        for (int id : {1, 2, 3}) AddOwned(stack, std::make_unique<CTracked>(id, deleted));
        RemoveOwned(stack, c.m_index);
        EXPECT_EQ(deleted, c.m_deleted);
        std::vector<int> left;
        for (int i = 0; i < stack.GetCount(); ++i) left.push_back(stack.GetAt(i)->m_id);
        EXPECT_EQ(left, c.m_left);
        // Comes after the comparisons, because it adds the remaining ids to the deleted list.
        DeleteElements(stack);
    }

    CStack<CTracked*> empty;
    RemoveOwned(empty, -1);
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST(OwnedElements, RemoveOwnedThatCannotShrinkKeepsTheElement) {
    std::vector<int> deleted;
    // Room for all 80 ids, so a destructor's push_back never allocates and cannot use up the
    // failure meant for the stack.
    deleted.reserve(80);
    CStack<CTracked*> stack;
    // 80 elements hold a block of 112 slots; down to 63 the slack passes 64
    // and the block must be replaced by a smaller one.
    for (int id = 0; id < 80; ++id) AddOwned(stack, std::make_unique<CTracked>(id, deleted));
    while (stack.GetCapacity() - (stack.GetCount() - 1) <= 64) RemoveOwned(stack, -1);
    // The loop stopped just before the removal that would leave more than 64 free slots, so the
    // next RemoveOwned is the one that has to allocate.
    const int count = stack.GetCount();
    const std::size_t deletedBefore = deleted.size();
    {
        allocation_hook::CScopedFailure failNext(1);
        // Index 0 still holds id 0, since the loop removed from the end. The element must not be
        // deleted before the stack has managed to shrink, or a dangling pointer would stay behind.
        EXPECT_THROW(RemoveOwned(stack, 0), std::bad_alloc);
        EXPECT_TRUE(allocation_hook::FailureDelivered());
    }
    EXPECT_EQ(stack.GetCount(), count);
    EXPECT_EQ(deleted.size(), deletedBefore) << "the element stays whole where it was";
    EXPECT_EQ(stack.GetAt(0)->m_id, 0);
    DeleteElements(stack);
}

}  // namespace
