// How an owner handles a CStack whose elements it owns: adding a new element
// without leaking it when the stack cannot grow, removing one element and
// deleting it, and deleting every element before emptying the stack.
#ifndef SKILLPLANNER_CONTAINERS_OWNEDELEMENTS_H
#define SKILLPLANNER_CONTAINERS_OWNEDELEMENTS_H

#include <memory>

#include "containers/CStack.h"

// Appends element and returns it, now the stack owner's. If the append cannot
// get its block, the element is freed and std::bad_alloc passes on.
template <typename T, typename U>
U* AddOwned(CStack<T*>& stack, std::unique_ptr<U> element) {
    stack.Add(element.get());
    return element.release();
}

// Inserts element at index, as InsertAt resolves it, and returns it, now the
// stack owner's; the same guarantee as AddOwned.
template <typename T, typename U>
U* InsertOwned(CStack<T*>& stack, int index, std::unique_ptr<U> element) {
    stack.InsertAt(index, element.get());
    return element.release();
}

// Removes the element that index names, as RemoveAt resolves it (a negative
// index names the last one, one at or past the count none), and deletes it.
// Removing may shrink the block and so fail: the element is deleted only once
// it is out, so that a failure leaves no dangling pointer behind.
template <typename T>
void RemoveOwned(CStack<T*>& stack, int index) {
    const int count = stack.GetCount();
    if (count == 0 || index >= count) return;
    const int position = index >= 0 ? index : count - 1;
    T* element = stack.GetAt(position);
    stack.RemoveAt(position);
    delete element;
}

// Deletes the elements in index order from 0 (null ones are passed over by
// delete itself), then frees the block: the stack ends empty, with no block.
template <typename T>
void DeleteElements(CStack<T*>& stack) {
    for (int i = 0; i < stack.GetCount(); ++i) delete stack.GetAt(i);
    stack.RemoveAll();
}

#endif  // SKILLPLANNER_CONTAINERS_OWNEDELEMENTS_H
