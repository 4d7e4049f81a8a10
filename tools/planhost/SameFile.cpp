/*
 * Decides whether two paths lead to one file, first by asking the file system and then by
 * comparing normalised spellings, and uses that to turn down a run whose outputs clash with its
 * other files.
 */
#include "planhost/SameFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

std::string Normalised(const std::string& path) {
    std::error_code code;
    // Resolves links in the part of the path that exists and tidies the rest by text, so an output
    // not yet created still compares.
    fs::path full = fs::weakly_canonical(fs::absolute(path, code), code);
    if (code) full = fs::absolute(path, code).lexically_normal();
    std::string text = full.string();
#if defined(_WIN32)
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
#endif
    return text;
}

}  // namespace

bool NameSameFile(const std::string& a, const std::string& b) {
    std::error_code code;
    // A missing file sets code, which leaves the decision to the spellings below.
    if (fs::equivalent(a, b, code) && !code) return true;
    return Normalised(a) == Normalised(b);
}

bool RefuseSharedFiles(const std::vector<CNamedFile>& inputs, const std::vector<CNamedFile>& outputs,
                       std::string& error) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const CNamedFile& output = outputs[i];
        if (output.second.empty()) continue;
        std::vector<CNamedFile> others(inputs);
        // Only later outputs are added, so each pair of outputs is tested once. Inputs are not
        // compared with one another: two may share a file.
        others.insert(others.end(), outputs.begin() + static_cast<std::ptrdiff_t>(i) + 1, outputs.end());
        for (const CNamedFile& other : others) {
            if (other.second.empty() || !NameSameFile(output.second, other.second)) continue;
            error = std::string(output.first) + " " + output.second + " and " + other.first + " " + other.second +
                    " are the same file; planhost never writes over a file it was given";
            return false;
        }
    }
    return true;
}
