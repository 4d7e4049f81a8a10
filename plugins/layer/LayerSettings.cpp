#include "layer/LayerSettings.h"

#include <cstdlib>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#endif

namespace {

#if defined(_WIN32)
const wchar_t kSeparators[] = L"\\/";
const wchar_t kRealPlugin[] = L"skillplanner-real.dll";

// Empty when the variable is unset.
CNativePath Variable(const wchar_t* name) {
    std::vector<wchar_t> value(256);
    for (;;) {
        // Returns the length without the terminator if the value fits, else the size needed with
        // it. A value of 300 characters gives 301 at first, then 300 in a buffer of 301.
        const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) return CNativePath();
        if (length < value.size()) return CNativePath(value.data(), length);
        value.resize(length);
    }
}

CNativePath FullPath(const CNativePath& path) {
    std::vector<wchar_t> full(MAX_PATH);
    for (;;) {
        const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return path;
        if (length < full.size()) return CNativePath(full.data(), length);
        full.resize(length);
    }
}


CNativePath LayerFile() {
    HMODULE self = nullptr;
    // Found by the address of a function in the layer, since a null module would name the host's
    // executable. The reference count is left alone, so the handle needs no release.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ReadLayerSettings), &self)) {
        return CNativePath();
    }
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(self, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return CNativePath();
        // A path cut short returns the buffer's full size and not the size needed, hence the
        // doubling.
        if (length < path.size()) return CNativePath(path.data(), length);
        path.resize(path.size() * 2);
    }
}
#else
const char kSeparators[] = "/";
const char kRealPlugin[] = "libskillplanner-real.so";

CNativePath Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? CNativePath(value) : CNativePath();
}

CNativePath FullPath(const CNativePath& path) {
    if (!path.empty() && path[0] == '/') return path;
    char here[PATH_MAX];
    // Without a working directory the path stays relative.
    if (getcwd(here, sizeof here) == nullptr) return path;
    return std::string(here) + "/" + path;
}


CNativePath LayerFile() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ReadLayerSettings), &info) == 0 || info.dli_fname == nullptr) {
        return CNativePath();
    }
    return FullPath(info.dli_fname);
}
#endif

CNativePath DirectoryOf(const CNativePath& path) {
    const auto slash = path.find_last_of(kSeparators);
    // Keeps the separator, so that a file name can be appended directly. A bare file name gives an
    // empty directory.
    return slash == CNativePath::npos ? CNativePath() : path.substr(0, slash + 1);
}

#if defined(_WIN32)
#define LAYER_NAME(text) L##text
#else
#define LAYER_NAME(text) text
#endif

}  // namespace

CLayerSettings ReadLayerSettings() {
    CLayerSettings settings;
    const CNativePath plugin = Variable(LAYER_NAME("SKILLPLANNER_LAYER_PLUGIN"));
    settings.m_plugin = FullPath(plugin.empty() ? DirectoryOf(LayerFile()) + kRealPlugin : plugin);

    const CNativePath checkOnly = Variable(LAYER_NAME("SKILLPLANNER_LAYER_CHECK_ONLY"));
    settings.m_record = checkOnly.empty() || checkOnly == LAYER_NAME("0");

    const CNativePath record = Variable(LAYER_NAME("SKILLPLANNER_LAYER_RECORD"));
    settings.m_recordFolder = FullPath(record.empty() ? CNativePath(LAYER_NAME(".")) : record);
    return settings;
}

std::string PathText(const CNativePath& path) {
#if defined(_WIN32)
    if (path.empty()) return std::string();
    // The first call measures and the second fills. The length is passed explicitly, so no
    // terminator is counted or written.
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), &text[0], length, nullptr,
                            nullptr);
    }
    return text;
#else
    return path;
#endif
}
