#include "skills/CommandText.h"

#include <algorithm>
#include <charconv>

namespace {

// word, the index and extra bytes of room behind them, made in one block of
// its final size; out is where the room begins.
std::unique_ptr<std::string> WordAndIndex(std::string_view word, int index, std::size_t room, char*& out) {
    char digits[12];  // "-2147483648"
    char* const digitsEnd = std::to_chars(digits, digits + sizeof digits, index).ptr;
    const auto digitCount = static_cast<std::size_t>(digitsEnd - digits);

    auto command = std::make_unique<std::string>(word.size() + digitCount + room, ' ');
    out = std::copy(word.begin(), word.end(), command->data());
    out = std::copy(digits, digitsEnd, out);
    return command;
}

}  // namespace

std::unique_ptr<std::string> FormatCommand(std::string_view word, int index) {
    char* out = nullptr;
    return WordAndIndex(word, index, 0, out);
}

std::unique_ptr<std::string> FormatCommand(std::string_view word, int index, std::string_view skillText) {
    char* out = nullptr;
    auto command = WordAndIndex(word, index, 1 + skillText.size(), out);
    std::copy(skillText.begin(), skillText.end(), out + 1);  // behind the blank the block was filled with
    return command;
}
