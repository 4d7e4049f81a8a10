// The conversation rules' copy of a list of ids: lists that fit inside and
// lists that do not, one after the other as refreshes and repeated id calls
// give them, read back as they were given.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "hostkit/CGivenIds.h"

namespace {

std::vector<std::int32_t> Ids(std::size_t count, std::int32_t first) {
    std::vector<std::int32_t> ids(count);
    std::iota(ids.begin(), ids.end(), first);
    return ids;
}

TEST(GivenIds, ReadsBackEachListAsGiven) {
    // Around the room inside, and from a long list back to a short one.
    const std::size_t counts[] = {0, 3, 32, 33, 200, 5, 32, 1000, 0, 40};
    CGivenIds given;
    std::int32_t first = 1;
    for (const std::size_t count : counts) {
        const std::vector<std::int32_t> ids = Ids(count, first);
        first += 7;
        given.Assign(ids.data(), ids.size());
        ASSERT_EQ(given.size(), count);
        EXPECT_EQ(std::vector<std::int32_t>(given.begin(), given.end()), ids) << count << " ids";
        if (count != 0) {
            EXPECT_EQ(given[count - 1], ids.back()) << count << " ids";
        }
    }
    given.Forget();
    EXPECT_EQ(given.size(), 0u);
    EXPECT_EQ(given.begin(), given.end());
}

}  // namespace
