// What a plug-in keeps from one cycle to the next: nothing that grows.
#include <cstdint>
#include <string>

#include "remote/MemoryFigures.h"
#include "validator/checks/CheckHelpers.h"
#include "validator/checks/GroupChecks.h"

namespace {

constexpr int kWarmUp = 200;
constexpr int kCycles = 3000;
// The figures are read this often, so that a fast leak ends the check early
// instead of filling the machine.
constexpr int kCyclesBetweenReadings = 250;

// Above what allocators keep in reserve, below a leak of a few hundred bytes
// a cycle.
constexpr std::uint64_t kHeapTolerance = 1u << 20;
// The process's totals move in pages and in the allocator's steps, under an
// emulator in larger ones; a page a cycle is still far above.
constexpr std::uint64_t kProcessTolerance = 8u << 20;

// What grew beyond its tolerance between two readings; "" for nothing.
std::string Growth(const CMemoryFigures& start, const CMemoryFigures& now, int cycles) {
    struct CFigure {
        const char* m_name;
        std::uint64_t m_start;
        std::uint64_t m_now;
        std::uint64_t m_tolerance;
    };
    const CFigure figures[] = {
        {"the heap in use", start.m_heap, now.m_heap, kHeapTolerance},
        {"the committed memory", start.m_committed, now.m_committed, kProcessTolerance},
        {"the resident memory", start.m_resident, now.m_resident,
         ResidentFigureHolds() ? kProcessTolerance : UINT64_MAX},
    };
    std::string found;
    for (const CFigure& figure : figures) {
        if (figure.m_now <= figure.m_start || figure.m_now - figure.m_start <= figure.m_tolerance) continue;
        const std::uint64_t growth = figure.m_now - figure.m_start;
        found += (found.empty() ? "" : "; ") + std::string(figure.m_name) + " grew by " +
                 std::to_string(growth) + " bytes over " + std::to_string(cycles) + " cycles (" +
                 std::to_string(growth / cycles) + " a cycle)";
    }
    return found;
}

}  // namespace

CCheckOutcome MemoryGrowth(const std::string& path) {
    std::string missing;
    CCheckOutcome outcome = WithProbe(path, [&missing](CPluginProbe& probe) -> std::string {
        UseFixedAnswers(probe);
        probe.Start();
        probe.Doing("cycles");
        for (int i = 0; i < kWarmUp; ++i) {
            probe.Answers().m_state = i % 4;
            Cycle(probe);
        }
        CMemoryFigures start;
        if (!probe.ReadFigures(start, missing)) return std::string();
        for (int i = 1; i <= kCycles; ++i) {
            probe.Answers().m_state = i % 4;
            Cycle(probe);
            if (i % kCyclesBetweenReadings != 0) continue;
            CMemoryFigures now;
            if (!probe.ReadFigures(now, missing)) return std::string();
            const std::string growth = Growth(start, now, i);
            if (!growth.empty()) return growth;
        }
        probe.Destroy();
        return std::string();
    });
    if (!missing.empty() && outcome.m_passed)
        return CheckSkipped("this platform gives no figure of " + missing);
    return outcome;
}
