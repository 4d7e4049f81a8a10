/*
 * Refuses an unsuitable path before opening it, then reads the file in pieces and checks the size
 * again, because the size seen first may no longer hold. ReadInputFile calls CheckInputFile
 * itself, and both word an oversized file through TooLarge.
 */
#include "planhost/InputFile.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

// The shift divides by 1048576 and drops the remainder.
std::string Mebibytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

std::string TooLarge(const std::string& path, std::size_t limit, const char* what) {
    return path + ": the " + what + " is larger than " + Mebibytes(limit) + ", the most planhost reads";
}

bool CheckInputFile(const std::string& path, std::size_t limit, const char* what, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code code;
    const fs::file_status status = fs::status(path, code);
    if (code || !fs::exists(status)) {
        error = path + ": cannot open the " + what;
        return false;
    }
    if (fs::is_directory(status)) {
        error = path + ": the " + what + " is a directory";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        error = path + ": the " + what + " is not a regular file (a device or a pipe)";
        return false;
    }
    const std::uintmax_t size = fs::file_size(path, code);
    // A size that cannot be told passes here; ReadInputFile still stops at the limit.
    if (!code && size > limit) {
        error = TooLarge(path, limit, what);
        return false;
    }
    return true;
}

bool ReadInputFile(const std::string& path, std::size_t limit, const char* what, std::string& text,
                   std::string& error) {
    if (!CheckInputFile(path, limit, what, error)) return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot open the " + what;
        return false;
    }
    // In pieces, stopping past the limit: a file that grows while it is read
    // cannot make us read without bound either.
    text.clear();
    char piece[1 << 16];
    // The last piece is usually short and sets failbit, but its gcount() is positive, so its bytes
    // are kept. The text passes limit by at most one piece.
    while (text.size() <= limit && file.read(piece, sizeof piece).gcount() > 0) {
        text.append(piece, static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad()) {
        error = path + ": cannot read the " + what;
        return false;
    }
    if (text.size() > limit) {
        error = TooLarge(path, limit, what);
        return false;
    }
    return true;
}
