// Built into the allocation-test variant of the plug-in library only.
#include "tests/plugin/AllocationHookExport.h"

#include "tests/support/AllocationHook.h"

#if defined(_WIN32)
#define SKILLPLANNER_TEST_EXPORT __declspec(dllexport)
#else
#define SKILLPLANNER_TEST_EXPORT __attribute__((visibility("default")))
#endif

// C linkage keeps the name unmangled, so a lookup by the plain text "SkillplannerAllocationHook"
// finds it.
extern "C" SKILLPLANNER_TEST_EXPORT const CAllocationHookControls* SkillplannerAllocationHook() {
    // Static, because the caller keeps the returned address after this function ends.
    static const CAllocationHookControls controls = {allocation_hook::LiveCount, allocation_hook::FailNth,
                                                     allocation_hook::FailureDelivered};
    return &controls;
}
