/*
 * Runs supervised work in a second process of the same executable and reports how it ended.
 * Supervise places a CChildRecord in an inheritable file mapping, passes the handle's number and
 * the task on the command line, and polls the record until the child ends or must be killed. In
 * the child, TakeChildRole maps the same record and RunAsChild installs the fault handlers before
 * the work starts. The parent then works out the end from its own verdict, the child's fault mark,
 * the exit code and the last phase, in that order.
 */
#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>

#include "supervisor/CChildOutput.h"
#include "supervisor/CStepWatch.h"
#include "supervisor/ChildSide.h"
#include "supervisor/ReadOutcome.h"
#include "supervisor/Supervise.h"

namespace {

// The first argument of a re-started child, then the mapping's handle and
// the task.
const char kChildArgument[] = "--supervised-child";
// The longest time between two looks at the progress; the child's end wakes the wait at once.
constexpr DWORD kPollMilliseconds = 10;

// Null in the parent; in the child, TakeChildRole points it at the shared record.
CChildRecord* g_pChildRecord = nullptr;

std::string LastErrorText() { return "error " + std::to_string(GetLastError()); }

// One argument as the C runtime's command-line parser reads it back.
std::string Quoted(const std::string& argument) {
    // An empty argument is quoted too, or the ones after it would move up one place.
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled and one more escapes the quote: two of them
        // become five.
        if (c == '"') backslashes = backslashes * 2 + 1;
        out.append(backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    // A path ending in one backslash gets two here, so that the closing quote still closes.
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

// Runs in the aborting thread: the C runtime is shared with the plug-in's
// library, so its abort arrives here too.
extern "C" void OnChildAbort(int) {
    if (g_pChildRecord != nullptr) g_pChildRecord->m_fault.store(static_cast<std::int32_t>(EChildFault::kAbort));
    // Ends the process here, without returning into abort; the mark, not the 3, tells the parent
    // what happened.
    TerminateProcess(GetCurrentProcess(), 3);
}

// Stores the code first and the mark second: whoever sees kException can rely on the code.
LONG WINAPI OnChildCrash(EXCEPTION_POINTERS* info) {
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    if (g_pChildRecord != nullptr) {
        g_pChildRecord->m_faultCode.store(code);
        g_pChildRecord->m_fault.store(static_cast<std::int32_t>(EChildFault::kException));
    }
    TerminateProcess(GetCurrentProcess(), code);
    return EXCEPTION_EXECUTE_HANDLER;
}

// The loader runs a library's initialisation under a handler of its own and
// turns a crash there into a failed load; seen first, it is the crash it is.
LONG WINAPI OnCrashWhileLoading(EXCEPTION_POINTERS* info) {
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    const bool error = (code & 0xC0000000UL) == 0xC0000000UL;
    // Outside loading, an exception may still be handled by the code that raised it, so only the
    // loading phase is cut short here.
    if (error && g_pChildRecord != nullptr && g_pChildRecord->m_progress.Phase() == ESessionPhase::kLoading) {
        OnChildCrash(info);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

CChildOutcome Supervise(const CSupervisedWork& work, const CSupervision& supervision) {
    CChildOutcome outcome;
    // TRUE makes the mapping's handle inheritable; an inherited handle keeps its value, so its
    // number means the same in the child.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE mapping =
        CreateFileMappingA(INVALID_HANDLE_VALUE, &inherit, PAGE_READWRITE, 0, sizeof(CChildRecord), nullptr);
    if (mapping == nullptr) {
        outcome.m_error = "cannot make a file mapping: " + LastErrorText();
        return outcome;
    }
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(CChildRecord));
    if (view == nullptr) {
        outcome.m_error = "cannot map the file mapping: " + LastErrorText();
        CloseHandle(mapping);
        return outcome;
    }
    // Constructed before the child starts; the child only casts its view to the type and must not
    // construct it again.
    CChildRecord* record = new (view) CChildRecord();

    char program[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
    // The order is the one TakeChildRole expects: marker, handle, task, then the caller's own
    // arguments.
    std::string commandLine = Quoted(std::string(program, length)) + " " + kChildArgument + " " +
                              std::to_string(reinterpret_cast<std::uintptr_t>(mapping)) + " " + Quoted(work.m_task);
    for (const std::string& argument : supervision.m_arguments) commandLine += " " + Quoted(argument);

    // What the parent has buffered goes out before anything the child writes.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    // The child gets these three streams only if they are inheritable.
    for (HANDLE stream : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
        if (stream != nullptr && stream != INVALID_HANDLE_VALUE) {
            SetHandleInformation(stream, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
        }
    }
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        outcome.m_error = "cannot start " + std::string(program) + ": " + LastErrorText();
        UnmapViewOfFile(view);
        CloseHandle(mapping);
        return outcome;
    }
    CloseHandle(process.hThread);

    CStepWatch watch(record->m_progress, supervision);
    // Stays kGoing when the child ends by itself, which sends the choice below on to the fault
    // mark and the exit code.
    EStepLook end = EStepLook::kGoing;
    while (WaitForSingleObject(process.hProcess, kPollMilliseconds) == WAIT_TIMEOUT) {
        end = watch.Look();
        if (end == EStepLook::kGoing) continue;
        TerminateProcess(process.hProcess, 1);
        // TerminateProcess only starts the ending; the wait makes sure that the child no longer
        // writes to the record when it is read.
        WaitForSingleObject(process.hProcess, INFINITE);
        break;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    // Writes out what the child left in the record's output, which must happen while the view is
    // still mapped.
    WriteOutChildOutput(*record);

    ReadOutcome(*record, outcome);
    const auto fault = static_cast<EChildFault>(record->m_fault.load());
    // The parent's verdict comes first: a child it killed has exit code 1, which would otherwise
    // read as an exit of its own.
    if (end == EStepLook::kHung) {
        outcome.m_end = EChildEnd::kHung;
    } else if (end == EStepLook::kHungAgain) {
        outcome.m_end = EChildEnd::kHungAgain;
    } else if (fault == EChildFault::kAbort) {
        outcome.m_end = EChildEnd::kAborted;
    } else if (fault == EChildFault::kException || code >= 0xC0000000UL) {
        outcome.m_end = EChildEnd::kCrashed;
        // The marked code is preferred; the exit code serves for a crash that no handler marked.
        outcome.m_status = fault == EChildFault::kException ? record->m_faultCode.load() : code;
    } else {
        outcome.m_status = code;
        // The phase decides, not the code: a plug-in that calls exit(0) amid the work gives
        // kExited with status 0.
        outcome.m_end = outcome.m_phase == ESessionPhase::kFinished ? EChildEnd::kFinished : EChildEnd::kExited;
    }
    // The record was built by placement new, so its destructor is called by hand, before its
    // memory is unmapped.
    record->~CChildRecord();
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    return outcome;
}

bool TakeChildRole(int& argc, char** argv, std::string& task) {
    // Needs the program, the marker, the handle and the task; otherwise argc and argv stay as they
    // are.
    if (argc < 4 || std::string(argv[1]) != kChildArgument) return false;
    HANDLE mapping = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::strtoull(argv[2], nullptr, 10)));
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(CChildRecord));
    if (view == nullptr) return false;
    g_pChildRecord = static_cast<CChildRecord*>(view);
    // Mapped: a program the plug-in starts need not inherit the handle.
    SetHandleInformation(mapping, HANDLE_FLAG_INHERIT, 0);
    task = argv[3];
    // Moves the caller's arguments over the three hidden ones, the closing null at argv[argc]
    // included. With argc 6, entries 4, 5 and 6 go to 1, 2 and 3, and argc becomes 3.
    for (int i = 4; i <= argc; ++i) argv[i - 3] = argv[i];
    argc -= 3;
    return true;
}

void RunAsChild(const CSupervisedWork& work) {
    // Only valid after TakeChildRole returned true.
    if (g_pChildRecord == nullptr) std::abort();
    // No dialog box for a crash: the parent reports it.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    // This filter sees what no other handler took. The vectored one is put first in its list,
    // ahead of the loader's own handler, and the signal handler catches abort.
    SetUnhandledExceptionFilter(OnChildCrash);
    AddVectoredExceptionHandler(1, OnCrashWhileLoading);
    std::signal(SIGABRT, OnChildAbort);
    RunWorkInChild(*g_pChildRecord, work);
}
