/*
 * Wraps the terminal test, the stdout mode and the search for the executable's directory, with the
 * Windows or POSIX calls chosen at compile time.
 */
#include "planhost/Platform.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>

#include <climits>
#endif

namespace {

std::string DirectoryOf(const std::string& path) {
    const std::string::size_type slash = path.find_last_of("/\\");
    // The separator is kept so that a file name can be appended: "/opt/bin/planhost" gives
    // "/opt/bin/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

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
    // readlink adds no terminating null, and a length that fills the buffer may mean a cut path,
    // so that case falls back to argv0.
    if (length > 0 && static_cast<std::size_t>(length) < sizeof path) {
        return DirectoryOf(std::string(path, static_cast<std::size_t>(length)));
    }
#endif
    return argv0 != nullptr ? DirectoryOf(argv0) : std::string();
}
