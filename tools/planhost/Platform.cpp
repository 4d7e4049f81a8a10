#include "Platform.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <windows.h>

#include <csignal>
#include <iostream>
#else
#include <unistd.h>

#include <climits>
#endif

namespace {

std::string DirectoryOf(const std::string& path) {
    const std::string::size_type slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

#if defined(_WIN32)
// Runs in the aborting thread, as a plain call: the process ends here anyway,
// so keep what was printed and say why.
extern "C" void OnAbort(int) {
    std::cout.flush();
    static const char kText[] =
        "  !! problem: request=IPCProcessMsg what: the plug-in aborted the process inside IPCProcessMsg "
        "(an exception left it, which its own runtime cannot hand to the host, or it called abort)\n"
        "planhost: the plug-in broke the protocol 1 time(s)\n";
    _write(2, kText, sizeof kText - 1);
    _exit(1);
}
#endif

}  // namespace

void EndRunAsBreachOnAbort() {
#if defined(_WIN32)
    std::signal(SIGABRT, OnAbort);
#endif
}

bool IsTerminal(std::FILE* stream) {
#if defined(_WIN32)
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

void UseBinaryStdout() {
#if defined(_WIN32)
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

std::string ExecutableDirectory(const char* argv0) {
#if defined(_WIN32)
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length != 0 && length < MAX_PATH) return DirectoryOf(std::string(path, length));
#else
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof path) {
        return DirectoryOf(std::string(path, static_cast<std::size_t>(length)));
    }
#endif
    return argv0 != nullptr ? DirectoryOf(argv0) : std::string();
}
