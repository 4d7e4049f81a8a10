// CStack beside std::vector<T*>, for information: its growth in steps of 32
// slots is linear by design, so appending n elements costs O(n^2) copies.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchCounters.h"
#include "containers/CStack.h"

namespace {

void StackSizes(benchmark::internal::Benchmark* bench) {
    // Each size is ten times the last, so linear growth shows as a tenfold rise in time and
    // quadratic growth as a hundredfold one.
    WithMinimum(bench)->ArgName("elements")->Arg(100)->Arg(1000)->Arg(10000);
}

// Makes a distinct pointer value out of an index; the added 1 keeps index 0 from giving null. The
// benchmarks store these values and never dereference them.
int* Element(std::int64_t i) { return reinterpret_cast<int*>(static_cast<std::uintptr_t>(i + 1)); }

void BM_CStackAdd(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    const CAllocationWindow allocations;
    for (auto _ : state) {
        // Built anew in each iteration, so growth from empty and the release of the storage are
        // both part of the timed work.
        CStack<int*> stack;
        for (std::int64_t i = 0; i < count; ++i) stack.Add(Element(i));
        // Keeps the compiler from discarding the loop's work; index 0 exists because the smallest
        // size is 100.
        benchmark::DoNotOptimize(stack.GetAt(0));
    }
    allocations.Report(state, "element", count);
}
BENCHMARK(BM_CStackAdd)->Apply(StackSizes);

void BM_VectorPushBack(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    const CAllocationWindow allocations;
    for (auto _ : state) {
        std::vector<int*> vector;
        // No reserve beforehand, so the vector's own reallocations are measured too.
        for (std::int64_t i = 0; i < count; ++i) vector.push_back(Element(i));
        benchmark::DoNotOptimize(vector.data());
    }
    allocations.Report(state, "element", count);
}
BENCHMARK(BM_VectorPushBack)->Apply(StackSizes);

void BM_CStackInsertFront(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    const CAllocationWindow allocations;
    for (auto _ : state) {
        CStack<int*> stack;
        for (std::int64_t i = 0; i < count; ++i) stack.InsertAt(0, Element(i));
        benchmark::DoNotOptimize(stack.GetAt(0));
    }
    allocations.Report(state, "element", count);
}
BENCHMARK(BM_CStackInsertFront)->Apply(StackSizes);

void BM_VectorInsertFront(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    const CAllocationWindow allocations;
    for (auto _ : state) {
        std::vector<int*> vector;
        // Each insertion shifts the elements already there: for 1000 elements that is 0 + 1 + ...
        // + 999 = 499500 shifts, reallocations aside. begin() is taken afresh each time because an
        // insertion may invalidate it.
        for (std::int64_t i = 0; i < count; ++i) vector.insert(vector.begin(), Element(i));
        benchmark::DoNotOptimize(vector.data());
    }
    allocations.Report(state, "element", count);
}
BENCHMARK(BM_VectorInsertFront)->Apply(StackSizes);

}  // namespace
