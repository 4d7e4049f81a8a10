// The two ways an owner handles a CStack whose elements it owns: appending a
// new element without leaking it when the append fails, and deleting every
// element before emptying the stack.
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

// Deletes the elements in index order from 0 (null ones are passed over by
// delete itself), then frees the block: the stack ends empty, with no block.
template <typename T>
void DeleteElements(CStack<T*>& stack) {
    for (int i = 0; i < stack.GetCount(); ++i) delete stack.GetAt(i);
    stack.RemoveAll();
}

#endif  // SKILLPLANNER_CONTAINERS_OWNEDELEMENTS_H
