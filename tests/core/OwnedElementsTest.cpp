#include "containers/OwnedElements.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

#include "AllocationHook.h"

namespace {

// Records the order in which elements are deleted.
struct CTracked {
    explicit CTracked(int id, std::vector<int>& deleted) : m_id(id), m_deleted(deleted) {}
    ~CTracked() { m_deleted.push_back(m_id); }
    int m_id;
    std::vector<int>& m_deleted;
};

TEST(OwnedElements, DeleteElementsDeletesInIndexOrderPassingOverNullAndFreesTheBlock) {
    std::vector<int> deleted;
    CStack<CTracked*> stack;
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
    const long before = allocation_hook::LiveCount();
    auto element = std::make_unique<CTracked>(2, deleted);
    {
        allocation_hook::ScopedFailure failNext(1);
        EXPECT_THROW(AddOwned(stack, std::move(element)), std::bad_alloc);
        EXPECT_TRUE(allocation_hook::FailureDelivered());
    }
    EXPECT_EQ(deleted, (std::vector<int>{1, 2}));
    EXPECT_EQ(stack.GetCount(), 0);
    EXPECT_EQ(allocation_hook::LiveCount(), before);
}

}  // namespace
