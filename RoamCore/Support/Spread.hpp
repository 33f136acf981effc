#pragma once

// Independent pieces of one job run side by side on a few threads, the job's result kept as a loop in
// order would leave it: each piece writes only its own slot.
//
//     std::vector<Parsed> parsed(files.size());
//     spreadInOrder(files.size(), [&](std::size_t index) { parsed[index] = parse(files[index]); });

#include <cstddef>
#include <functional>

namespace roam {

// Calls `work` with every index below `count`, on the calling thread and up to three helpers that take
// the next index as they finish one. `work` must not throw. Without helpers it runs in order here.
void spread(std::size_t count, const std::function<void(std::size_t)>& work);

// As spread, for work that may throw: every index runs, then the failure of the lowest index is
// rethrown, the one a loop in index order would have stopped at.
void spreadInOrder(std::size_t count, const std::function<void(std::size_t)>& work);

}  // namespace roam
