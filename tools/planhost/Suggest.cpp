/*
 * Finds the known name nearest to a mistyped word by edit distance, or returns an empty string
 * when none is within kMaxEdits. The other overloads convert their list and pass it to the one
 * taking C strings.
 */
#include "planhost/Suggest.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t kMaxEdits = 2;

std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // One row serves as the whole table: diagonal saves the upper-left value before it is
        // overwritten. For "ab" and "b" the row goes 0 1, then 1 1, then 2 1, so the distance is
        // 1.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string ClosestName(const std::string& word, std::initializer_list<const char*> known) {
    return ClosestName(word, std::vector<const char*>(known));
}

std::string ClosestName(const std::string& word, const std::vector<std::string>& known) {
    std::vector<const char*> names;
    for (const std::string& name : known) names.push_back(name.c_str());
    return ClosestName(word, names);
}

std::string ClosestName(const std::string& word, const std::vector<const char*>& known) {
    // Names far longer than any known one cannot be close; skip the work.
    if (word.size() > 64) return std::string();
    std::string best;
    std::size_t bestDistance = kMaxEdits + 1;
    for (const char* name : known) {
        const std::size_t distance = EditDistance(word, name);
        // Strictly less, so among equally close names the first listed wins.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = name;
        }
    }
    return best;
}
