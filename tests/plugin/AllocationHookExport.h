// The allocation-test variant of the plug-in library (skillplanner_alloctest,
// built only with the tests) carries the allocation hook inside itself, with
// its runtime, so that the hook sees every allocation the library makes on
// every target, Windows included. Its one export besides IPCProcessMsg hands
// the hook's controls to the test. The shipped library has neither.
#ifndef SKILLPLANNER_TESTS_PLUGIN_ALLOCATIONHOOKEXPORT_H
#define SKILLPLANNER_TESTS_PLUGIN_ALLOCATIONHOOKEXPORT_H

// The name of the export: a function without arguments returning a pointer
// to the library's CAllocationHookControls.
#define SKILLPLANNER_ALLOCATION_HOOK_EXPORT "SkillplannerAllocationHook"

// The functions of AllocationHook.h, as the library's copy of them. Owned by
// the library; valid while it is loaded.
struct CAllocationHookControls {
    long (*m_liveCount)();
    void (*m_failNth)(long k);
    bool (*m_failureDelivered)();
};

using AllocationHookExportFn = const CAllocationHookControls* (*)();

#endif  // SKILLPLANNER_TESTS_PLUGIN_ALLOCATIONHOOKEXPORT_H
