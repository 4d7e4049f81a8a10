#include "remote/CGuardedTexts.h"

#include <cstdlib>
#include <cstring>
#include <new>

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>
#endif

namespace {

// What a fault in a guarded text was, from 1: the number stored in the mark,
// and the exit status less kGuardFaultStatus.
enum EFault : int {
    kReadAfterGiveBack = 1,
    kWroteAfterGiveBack,
    kWroteInto,
    kReadPast,
    kWrotePast,
    kFaultsEnd,
};

const char* const kFaultTexts[kFaultsEnd] = {
    nullptr,
    "the plug-in read the plan text after giving it back",
    "the plug-in wrote into the plan text after giving it back",
    "the plug-in wrote into the plan text",
    "the plug-in read past the end of the plan text",
    "the plug-in wrote past the end of the plan text",
};

// The table the fault handler reads: plain atomics, so that a signal
// handler may read them.
struct CGuardSlot {
    std::atomic<std::uintptr_t> m_begin{0};  // 0: free
    std::atomic<std::uintptr_t> m_guard{0};  // the no-access page after the NUL
    std::atomic<std::uintptr_t> m_end{0};
    std::atomic<bool> m_givenBack{false};
};

// Far more than the texts held at once (one per nested planning step) and
// those kept given back.
constexpr int kSlots = 64;
// How many given-back texts stay no-access, and how much address space they
// may take, before the oldest is freed.
constexpr std::size_t kGivenBackKept = 16;
constexpr std::size_t kGivenBackBytes = 64u << 20;

CGuardSlot g_slots[kSlots];

std::atomic<std::atomic<std::int32_t>*> g_faultMark{nullptr};

int TakeSlot(const char* base, std::size_t textBytes, std::size_t bytes) {
    for (int i = 0; i < kSlots; ++i) {
        if (g_slots[i].m_begin.load() != 0) continue;
        const auto begin = reinterpret_cast<std::uintptr_t>(base);
        g_slots[i].m_givenBack = false;
        g_slots[i].m_guard = begin + textBytes;
        g_slots[i].m_end = begin + bytes;
        g_slots[i].m_begin = begin;
        return i;
    }
    return -1;
}

// The fault at address, or -1 when it is none of the guard's. write is 1
// for a write, 0 for a read, -1 when the platform does not tell.
int Classify(std::uintptr_t address, int write) {
    for (const CGuardSlot& slot : g_slots) {
        const std::uintptr_t begin = slot.m_begin.load();
        if (begin == 0 || address < begin || address >= slot.m_end.load()) continue;
        if (slot.m_givenBack.load()) return write == 1 ? kWroteAfterGiveBack : kReadAfterGiveBack;
        if (address < slot.m_guard.load()) return kWroteInto;  // the text is readable
        return write == 0 ? kReadPast : kWrotePast;
    }
    return -1;
}

// Runs in the fault handler: a plain store, then the end.
[[noreturn]] void EndWithFault(int fault) {
    std::atomic<std::int32_t>* mark = g_faultMark.load();
    if (mark != nullptr) mark->store(fault, std::memory_order_release);
#if defined(_WIN32)
    // Not ExitProcess: the plug-in's DLL would be told to detach.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(kGuardFaultStatus + fault));
#endif
    std::_Exit(kGuardFaultStatus + fault);
}

#if defined(_WIN32)

std::size_t PageSize() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
}

LONG WINAPI OnAccessViolation(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD& record = *info->ExceptionRecord;
    if (record.ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record.NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    const int write = record.ExceptionInformation[0] == 1 ? 1 : record.ExceptionInformation[0] == 0 ? 0 : -1;
    const int fault = Classify(static_cast<std::uintptr_t>(record.ExceptionInformation[1]), write);
    if (fault < 0) return EXCEPTION_CONTINUE_SEARCH;
    EndWithFault(fault);
}

void InstallHandler() {
    static const PVOID handler = AddVectoredExceptionHandler(1, OnAccessViolation);
    (void)handler;
}

char* MapPages(std::size_t bytes) {
    return static_cast<char*>(VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
}

void Protect(char* base, std::size_t textBytes, std::size_t bytes) {
    DWORD old = 0;
    VirtualProtect(base, textBytes, PAGE_READONLY, &old);
    VirtualProtect(base + textBytes, bytes - textBytes, PAGE_NOACCESS, &old);
}

// Decommitted pages are no-access and cost no memory.
void Retire(char* base, std::size_t textBytes) { VirtualFree(base, textBytes, MEM_DECOMMIT); }

void Unmap(char* base, std::size_t /*bytes*/) { VirtualFree(base, 0, MEM_RELEASE); }

#else

std::size_t PageSize() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

struct sigaction g_previous;

void OnSegv(int signal, siginfo_t* info, void* context) {
    int write = -1;
#if defined(__x86_64__) || defined(__i386__)
    // The page-fault error code: bit 1 is set for a write.
    write = (static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_ERR] & 2) != 0 ? 1 : 0;
#else
    (void)context;
#endif
    const int fault = Classify(reinterpret_cast<std::uintptr_t>(info->si_addr), write);
    if (fault >= 0) EndWithFault(fault);
    // Not the guard's: the fault happens again under the handler before
    // this one (a sanitizer's, or the default crash).
    sigaction(signal, &g_previous, nullptr);
}

void InstallHandler() {
    static const bool installed = [] {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_sigaction = OnSegv;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGSEGV, &action, &g_previous) == 0;
    }();
    (void)installed;
}

char* MapPages(std::size_t bytes) {
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : static_cast<char*>(pages);
}

void Protect(char* base, std::size_t textBytes, std::size_t bytes) {
    mprotect(base, textBytes, PROT_READ);
    mprotect(base + textBytes, bytes - textBytes, PROT_NONE);
}

// No access, and the pages' memory handed back to the system.
void Retire(char* base, std::size_t textBytes) {
    madvise(base, textBytes, MADV_DONTNEED);
    mprotect(base, textBytes, PROT_NONE);
}

void Unmap(char* base, std::size_t bytes) { munmap(base, bytes); }

#endif

}  // namespace

void MarkGuardFaultsIn(std::atomic<std::int32_t>* mark) { g_faultMark = mark; }

CGuardedTexts::CGuardedTexts() { InstallHandler(); }

CGuardedTexts::~CGuardedTexts() {
    for (auto& held : m_held) Free(held.second);
    for (CRegion& region : m_givenBack) Free(region);
}

const char* CGuardedTexts::Hand(const void* key, const std::string& text) {
    Drop(key);
    static const std::size_t page = PageSize();
    const std::size_t size = text.size() + 1;
    CRegion region;
    region.m_textBytes = (size + page - 1) / page * page;
    region.m_bytes = region.m_textBytes + page;
    region.m_base = MapPages(region.m_bytes);
    if (region.m_base == nullptr) throw std::bad_alloc();
    char* copy = region.m_base + region.m_textBytes - size;
    std::memcpy(copy, text.c_str(), size);
    if (m_held.size() + m_givenBack.size() >= kSlots && !m_givenBack.empty()) FreeOldestGivenBack();
    region.m_slot = TakeSlot(region.m_base, region.m_textBytes, region.m_bytes);
    Protect(region.m_base, region.m_textBytes, region.m_bytes);
    m_held[key] = region;
    return copy;
}

void CGuardedTexts::GiveBack(const void* key) {
    const auto held = m_held.find(key);
    if (held == m_held.end()) return;
    CRegion region = held->second;
    m_held.erase(held);
    Retire(region.m_base, region.m_textBytes);
    if (region.m_slot >= 0) g_slots[region.m_slot].m_givenBack = true;
    m_givenBack.push_back(region);
    m_givenBackBytes += region.m_bytes;
    while (m_givenBack.size() > kGivenBackKept || m_givenBackBytes > kGivenBackBytes) FreeOldestGivenBack();
}

void CGuardedTexts::Drop(const void* key) {
    const auto held = m_held.find(key);
    if (held == m_held.end()) return;
    Free(held->second);
    m_held.erase(held);
}

void CGuardedTexts::FreeOldestGivenBack() {
    m_givenBackBytes -= m_givenBack.front().m_bytes;
    Free(m_givenBack.front());
    m_givenBack.pop_front();
}

void CGuardedTexts::Free(CRegion& region) {
    // Out of the table first: the address range may be mapped again.
    if (region.m_slot >= 0) g_slots[region.m_slot].m_begin = 0;
    Unmap(region.m_base, region.m_bytes);
    region.m_slot = -1;
}

const char* GuardFaultText(int fault) { return fault > 0 && fault < kFaultsEnd ? kFaultTexts[fault] : nullptr; }
