#include "RoamCore/Support/Spread.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace roam {
namespace {

// Loaders read their files side by side and must still fail as a loop in order fails: with the
// error of the first piece that fails, whichever thread met it first.
TEST(Spread, RunsEveryIndexAndRethrowsTheFailureOfTheLowestOne) {
    constexpr std::size_t count = 64;
    std::vector<std::atomic<int>> runs(count);
    try {
        spreadInOrder(count, [&](std::size_t index) {
            ++runs[index];
            if (index % 10 == 7)
                throw std::runtime_error("piece " + std::to_string(index));
        });
        ADD_FAILURE() << "no failure came out";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "piece 7");
    }
    for (std::size_t index = 0; index < count; ++index)
        EXPECT_EQ(runs[index].load(), 1) << index;
    EXPECT_NO_THROW(spreadInOrder(0, [](std::size_t) { throw std::runtime_error("never called"); }));
}

}  // namespace
}  // namespace roam
