/*
 * Starts the player by running the same executable again, with a marker and the channel's handles
 * on its command line. In the new process TakePlayerRole recognises the marker, joins the channel,
 * installs the crash and abort handlers and runs the player. Those handlers mark the fault in the
 * channel's head before they end the process, and the judge's ReadEnd combines that mark with the
 * exit code.
 */
#include <windows.h>
#include <tlhelp32.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "remote/CPlayer.h"
#include "supervisor/CPlayerProcess.h"
#include "supervisor/PlayerSpawn.h"

namespace {

// The first argument of a re-started planhost in the player's role, then the
// channel's handles.
const char kPlayerArgument[] = "--skillplanner-player";

// Set only in the player, by TakePlayerRole; the handlers below write their marks through it.
CChannelHead* g_pHead = nullptr;

std::string LastErrorText() { return "error " + std::to_string(GetLastError()); }

// Quotes one argument so that the C runtime's parser reads it back unchanged. Backslashes are held
// back until the next character is known, since they are special only before a quote.
std::string Quoted(const std::string& argument) {
    // An empty argument still needs its quotes, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // One backslash before a quote becomes 1 * 2 + 1 = 3: two read back as the backslash, the
        // third escapes the quote.
        if (c == '"') backslashes = backslashes * 2 + 1;
        out.append(backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    // Trailing backslashes are doubled, or the last would escape the closing quote.
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

// Runs in the aborting thread: the C runtime is shared with the plug-in's
// library, so its abort arrives here too.
extern "C" void OnPlayerAbort(int) {
    if (g_pHead != nullptr) g_pHead->m_fault.store(static_cast<std::int32_t>(EPlayerFault::kAbort));
    TerminateProcess(GetCurrentProcess(), 3);
}

// The code is stored before the mark, so a reader that finds kException also finds its code.
LONG WINAPI OnPlayerCrash(EXCEPTION_POINTERS* info) {
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    if (g_pHead != nullptr) {
        g_pHead->m_faultCode.store(code);
        g_pHead->m_fault.store(static_cast<std::int32_t>(EPlayerFault::kException));
    }
    TerminateProcess(GetCurrentProcess(), code);
    return EXCEPTION_EXECUTE_HANDLER;
}

// The loader runs a library's initialisation under a handler of its own and
// turns a crash there into a failed load; seen first, it is the crash it is.
LONG WINAPI OnCrashWhileLoading(EXCEPTION_POINTERS* info) {
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    // Both top bits set means error severity: an access violation, 0xC0000005, passes, while a
    // breakpoint, 0x80000003, does not.
    const bool error = (code & 0xC0000000UL) == 0xC0000000UL;
    if (error && PlayerIsLoading()) OnPlayerCrash(info);
    // Reached for whatever is not a crash during loading; the search for a handler goes on as
    // usual.
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

bool SpawnPlayer(CChannelEnd& channel, CPlayerProcesses& processes, std::intptr_t& player, long long& id,
                 std::string& error) {
    char program[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
    // The handles as three plain arguments.
    std::string commandLine = Quoted(std::string(program, length)) + " " + kPlayerArgument + " " + channel.Handles();

    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    // The child can use only handles marked inheritable, and the standard ones need not be.
    for (HANDLE stream : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
        if (stream != nullptr && stream != INVALID_HANDLE_VALUE) {
            SetHandleInformation(stream, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
        }
    }
    PROCESS_INFORMATION process{};
    // Started suspended, so that processes holds the player before it has run one instruction. The
    // command line is passed as a writable buffer, as the call's signature asks.
    if (!CreateProcessA(program, &commandLine[0], nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                        &process)) {
        error = "cannot start " + std::string(program) + ": " + LastErrorText();
        return false;
    }
    player = reinterpret_cast<std::intptr_t>(process.hProcess);
    id = static_cast<long long>(process.dwProcessId);
    // Not held, the still suspended player is ended without ever having run.
    if (!processes.Hold(player, error)) {
        TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hThread);
        return false;
    }
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    return true;
}

bool PlayerHasEnded(std::intptr_t player, long long& rawStatus) {
    HANDLE process = reinterpret_cast<HANDLE>(player);
    // A timeout of 0 only looks and does not wait.
    if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0) return false;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    rawStatus = code;
    return true;
}

void ReleasePlayer(std::intptr_t player) { CloseHandle(reinterpret_cast<HANDLE>(player)); }

void ReadEnd(long long rawStatus, const CChannelHead& head, CChildOutcome& outcome) {
    const auto code = static_cast<unsigned long>(rawStatus);
    // The player's own mark is asked before the exit code: an abort ends with code 3, which alone
    // would read as an ordinary exit.
    const auto fault = static_cast<EPlayerFault>(head.m_fault.load());
    if (fault == EPlayerFault::kAbort) {
        outcome.m_end = EChildEnd::kAborted;
    } else if (fault == EPlayerFault::kException || code >= 0xC0000000UL) {
        outcome.m_end = EChildEnd::kCrashed;
        // Without a mark, a code from 0xC0000000 up still counts as a crash and is itself the
        // status.
        outcome.m_status = fault == EPlayerFault::kException ? head.m_faultCode.load() : code;
    } else {
        outcome.m_end = EChildEnd::kExited;
        outcome.m_status = code;
    }
}

int CountThreadsOf(long long id) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    int count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (static_cast<long long>(entry.th32OwnerProcessID) == id) ++count;
    }
    CloseHandle(snapshot);
    return count;
}

void TakePlayerRole(int argc, char** argv) {
    // Needs the program, the marker and three handles, 5 in all; any other start returns to main
    // unchanged.
    if (argc < 5 || std::strcmp(argv[1], kPlayerArgument) != 0) return;
    std::string error;
    CChannelEnd channel = CChannelEnd::Join(std::string(argv[2]) + " " + argv[3] + " " + argv[4], error);
    if (!channel.Valid()) {
        std::fprintf(stderr, "planhost: %s\n", error.c_str());
        std::exit(3);
    }
    // Set before the handlers are installed, so that they have somewhere to leave their mark.
    g_pHead = &channel.Head();
    // No dialog box for a crash: the judge reports it.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(OnPlayerCrash);
    AddVectoredExceptionHandler(1, OnCrashWhileLoading);
    std::signal(SIGABRT, OnPlayerAbort);
    std::string why;
    if (!ConfinePlayer(why)) RefusePlayer(channel, why);
    RunPlayer(channel);
}
